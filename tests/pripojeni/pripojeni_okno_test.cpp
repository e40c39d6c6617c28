// "připojit k fakturám" on the real main window offscreen, against the test database and the real
// page joiner: the menu entry's three outcomes, the confirmed, declined and refused runs, a failure
// that changes nothing, and an e-mail batch moving on to its next document.
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "core/common/soubory.h"
#include "core/register/pripojeni.h"
#include "tests/okno/pristup_okna.h"
#include "tests/pripojeni/pomoc.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

// Since QString lives in the global namespace, gtest finds this overload by argument-dependent
// lookup and uses it to print the strings of a failed comparison. The declaration has to be
// visible in a test file that compares QStrings.
void PrintTo(const QString& s, std::ostream* os);

namespace {

// Caption expected on the confirmation and on both refusals of the menu entry.
const QString titulek = u"Zásobník PDF dokladů"_s;

// Fixture for runs through the real window. SetUp prepares the schema, the settings and the
// folders but opens no window; a test calls spust() for that, then usually dokument() and nacti()
// to load a document, vyber() to select invoices and pripojit() to run the entry. `db` is the
// test's own connection, used to arrange rows beforehand and to read the outcome afterwards.
class PripojeniOkno : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        // The settings file has to be in the program folder before spust() opens the window,
        // because spust_okno() is handed neither the settings nor this fixture's connection.
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        db.nastavTrace(QString());
        db.nastav(nastaveni_testdb());
        soubory = soubory_pripojeni();
        QDir().mkpath(slozka.cesta(u"davka"_s));
        QDir().mkpath(soubory.slozka);
        QDir().mkpath(slozka.cesta(u"vyber_dat"_s)); // the QR search works there
    }

    // Invoices A (1 page), B (2 pages), C (1 page), then the window; the overview lists them newest first.
    void spust() {
        a = vloz_fakturu(db, 2024000001, u"A "_s, 1, slozka);
        b = vloz_fakturu(db, 2024000002, u"B "_s, 2, slozka);
        c = vloz_fakturu(db, 2024000003, u"C "_s, 1, slozka);
        // The window comes after the inserts, so the three invoices are already stored when it
        // opens. Listed newest first, C is on row 0, B on row 1 and A on row 2.
        w = spust_okno();
    }

    // A document of the e-mail batch folder, loaded as the intake routes load it: its copy in
    // "propojeni", then the loading pipeline; then the type "jiný doklad k faktuře".
    QString dokument(const QString& nazev, const QString& predpona, int stran) {
        const QString pdf = slozka.cesta(u"davka/"_s + nazev);
        jednoduche_pdf(pdf, stran, predpona);
        return pdf;
    }
    // Returns void because the ASSERT macros leave the function with a plain return. Such a
    // failure ends this helper, not the test that called it. `messId` ties the document to its
    // queue row, so a test passes the same id here and to fronta_zprav().
    void nacti(const QString& pdf, const QString& messId, bool jiny = true) {
        // QFile::copy does not overwrite an existing file, so the copy of a previously loaded
        // document has to go first.
        QFile::remove(soubory.doklad);
        ASSERT_TRUE(QFile::copy(pdf, soubory.doklad));
        ASSERT_TRUE(hlidej([&] { w->nactiDoklad(pdf, u"05.03.2024"_s, messId); }))
            << (dialogy.zobrazene.isEmpty() ? std::string() : dialogy.zobrazene.last().text.toStdString());
        if (jiny)
            prvek<QCheckBox>("CheckBox4")->setChecked(true);
    }

    // Turns a record id into its current row in the overview, so that tests don't depend on the
    // sort order. An id that is not listed records a failure and gives -1.
    int radek(quint32 id) {
        for (int i = 0; i < PristupKOknu::prehled(*w).rowCount(); ++i)
            if (quint32(PristupKOknu::prehled(*w).radek(i).cele(u"id"_s)) == id)
                return i;
        ADD_FAILURE() << "invoice " << id << " not in the overview";
        return -1;
    }
    // Adds rows to the selection: the Select flag keeps what is already selected, and Rows widens
    // the index in column 0 to the whole row. A test that needs exactly these invoices must
    // therefore start with nothing selected.
    void vyber(const QList<quint32>& id) {
        auto* grid = prvek<QTableView>("DBGrid1");
        for (quint32 i : id)
            grid->selectionModel()->select(PristupKOknu::prehled(*w).index(radek(i), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Runs the menu entry directly, without the event loop, so the answers to its dialogs must be
    // queued with odpovez() before this call.
    void pripojit() { prvek<QAction>("novpipojenPDFfaktury1")->trigger(); }

    // Finds a control by its object name and its type, at any depth below the window. T may be a
    // base class of the real control, as QWidget is for "JvCaptionPanel7". A wrong name or type
    // records a failure and gives null.
    template <typename T> T* prvek(const char* nazev) {
        T* p = w->findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }
    // The dialogs shown, but the viewer's notice that no viewer can be embedded offscreen.
    QVector<Dialog> dialogyBezProhlizece() const { return bez_prohlizece(dialogy.zobrazene); }
    QStringList strany(quint32 id) { return strany_zaznamu(db, id, slozka.cesta(u"kontrola.pdf"_s)); }

    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    DbSpojeni db;
    SouboryPripojeni soubory;
    std::unique_ptr<TForm1> w;
    quint32 a = 0, b = 0, c = 0;
};

TEST_F(PripojeniOkno, ConfirmedRunAttachesToTheSelectedInvoicesAndClears) {
    spust();
    fronta_zprav(db, u"<m1>"_s, {u"dodak.pdf"_s});
    nacti(dokument(u"dodak.pdf"_s, u"Doklad "_s, 2), u"<m1>"_s);
    ASSERT_TRUE(w->vicenasobnyVyber());
    vyber({a, b});
    const QByteArray cPred = ulozene_pdf(db, c);
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrOk);

    pripojit();

    const QVector<Dialog> d = dialogyBezProhlizece();
    ASSERT_EQ(d.size(), 1) << d.last().text.toStdString();
    EXPECT_EQ(d[0].caption, titulek);
    EXPECT_EQ(d[0].text, u"Opravdu připojit doklad k vybraným fakturám?"_s);
    EXPECT_EQ(d[0].druh, DruhDialogu::Potvrzeni);
    EXPECT_EQ(d[0].captions, (QStringList{u"připojit"_s, u"zpět"_s}));
    EXPECT_EQ(strany(a), (QStringList{u"A 1"_s, u"Doklad 1"_s, u"Doklad 2"_s}));
    EXPECT_EQ(strany(b), (QStringList{u"B 1"_s, u"B 2"_s, u"Doklad 1"_s, u"Doklad 2"_s}));
    EXPECT_EQ(ulozene_pdf(db, c), cPred);
    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"dodak.pdf"_s), u"zpracován"_s);
    // cleared, the overview on its first row with its display on, still in multi-selection
    EXPECT_TRUE(w->doklad().pdf().isEmpty());
    EXPECT_TRUE(w->messId().isEmpty());
    EXPECT_FALSE(prvek<QPushButton>("Button4")->isEnabled());
    EXPECT_EQ(w->aktualniRadek(), 0);
    EXPECT_TRUE(prvek<QTableView>("DBGrid1")->updatesEnabled());
    EXPECT_TRUE(w->vybraneRadky().isEmpty());
    EXPECT_FALSE(w->zaneprazdneno());
    // no batch: nothing moves on, and "další z emailu" keeps its caption
    EXPECT_TRUE(prvek<QWidget>("JvCaptionPanel7")->isHidden());
    EXPECT_EQ(prvek<QPushButton>("Button9")->text(), u"další z emailu"_s);
}

TEST_F(PripojeniOkno, DecliningWritesTheDocumentBackAsWaitingAndClears) {
    spust();
    fronta_zprav(db, u"<m1>"_s, {u"dodak.pdf"_s});
    nacti(dokument(u"dodak.pdf"_s, u"Doklad "_s, 2), u"<m1>"_s);
    vyber({a});
    const QByteArray aPred = ulozene_pdf(db, a);
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrCancel);

    pripojit();

    EXPECT_EQ(dialogyBezProhlizece().size(), 1);
    EXPECT_EQ(ulozene_pdf(db, a), aPred);
    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"dodak.pdf"_s), QString());
    EXPECT_TRUE(w->doklad().pdf().isEmpty());
    EXPECT_FALSE(prvek<QPushButton>("Button4")->isEnabled());
}

TEST_F(PripojeniOkno, AnEmptySelectionIsRefusedAndTheDocumentStays) {
    spust();
    fronta_zprav(db, u"<m1>"_s, {u"dodak.pdf"_s});
    const QString pdf = dokument(u"dodak.pdf"_s, u"Doklad "_s, 2);
    nacti(pdf, u"<m1>"_s);
    ASSERT_TRUE(w->vybraneRadky().isEmpty());
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrOk);

    pripojit();

    // Refused at once: no "Opravdu připojit…?" about no invoice first.
    const QVector<Dialog> d = dialogyBezProhlizece();
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].text, u"Vyberte faktury pro připojení dokladu!"_s);
    EXPECT_EQ(d[0].caption, titulek);
    EXPECT_EQ(d[0].druh, DruhDialogu::Chyba);
    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"dodak.pdf"_s), u"<není>"_s);
    EXPECT_EQ(w->doklad().pdf(), pdf);
    EXPECT_EQ(w->messId(), u"<m1>"_s);
    EXPECT_TRUE(prvek<QPushButton>("Button4")->isEnabled());
    EXPECT_TRUE(prvek<QCheckBox>("CheckBox4")->isChecked());
}

TEST_F(PripojeniOkno, AFailingInvoiceChangesNoneAndKeepsTheDocument) {
    spust();
    db.prikaz(u"update vorna_pdf_zasobnik set pdf = 'poškozené' where id = ?"_s, {DbHodnota::cele(a)});
    fronta_zprav(db, u"<m1>"_s, {u"dodak.pdf"_s});
    const QString pdf = dokument(u"dodak.pdf"_s, u"Doklad "_s, 2);
    nacti(pdf, u"<m1>"_s);
    vyber({a, b, c});
    const QByteArray bPred = ulozene_pdf(db, b), cPred = ulozene_pdf(db, c);
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrOk);

    pripojit();

    const QVector<Dialog> d = dialogyBezProhlizece();
    ASSERT_EQ(d.size(), 2);
    EXPECT_TRUE(d[1].obecnaChyba);
    EXPECT_TRUE(d[1].text.contains(u"2024000001"_s)) << d[1].text.toStdString();
    EXPECT_TRUE(d[1].text.contains(u"Žádná faktura nebyla změněna."_s)) << d[1].text.toStdString();
    EXPECT_EQ(ulozene_pdf(db, b), bPred);
    EXPECT_EQ(ulozene_pdf(db, c), cPred);
    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"dodak.pdf"_s), u"<není>"_s);
    EXPECT_EQ(w->doklad().pdf(), pdf);
    EXPECT_EQ(w->aktualniRadek(), 0);
    EXPECT_TRUE(prvek<QTableView>("DBGrid1")->updatesEnabled());
    EXPECT_FALSE(w->zaneprazdneno());
}

TEST_F(PripojeniOkno, WithARecordOpenTheEntryOnlyRefusesAnInvoiceToAnInvoice) {
    spust();
    w->nastavAktualniRadek(radek(b));
    w->DBGrid1DblClick();
    ASSERT_FALSE(w->doklad().zaznam().isEmpty());
    ASSERT_TRUE(prvek<QCheckBox>("CheckBox3")->isChecked());
    const QByteArray bPred = ulozene_pdf(db, b);
    dialogy.zobrazene.clear();

    pripojit();

    const QVector<Dialog> d = dialogyBezProhlizece();
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].text, u"Nelze připojovat fakturu k faktuře!"_s);
    EXPECT_EQ(d[0].caption, titulek);
    EXPECT_EQ(d[0].druh, DruhDialogu::Chyba);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000002"_s);
    EXPECT_FALSE(w->doklad().nahradaPdf());
    EXPECT_EQ(ulozene_pdf(db, b), bPred);
}

TEST_F(PripojeniOkno, OnAnEmptyWindowTheEntryOpensTheRowForAReplacementPdf) {
    spust();
    w->nastavAktualniRadek(radek(c));
    dialogy.zobrazene.clear();

    pripojit();

    EXPECT_TRUE(dialogyBezProhlizece().isEmpty()) << dialogyBezProhlizece().first().text.toStdString();
    EXPECT_TRUE(w->doklad().nahradaPdf());
    EXPECT_EQ(w->doklad().zaznam(), u"2024000003"_s);
    EXPECT_TRUE(prvek<QCheckBox>("CheckBox3")->isChecked());
    // record opening disables them; the mode enables them again for the replacement PDF
    EXPECT_TRUE(prvek<QPushButton>("Button1")->isEnabled());
    EXPECT_TRUE(prvek<QPushButton>("Button2")->isEnabled());
    // clearing ends the mode
    w->Button3Click();
    EXPECT_FALSE(w->doklad().nahradaPdf());
}

// An action as the window gets it from the user: queued, then run by the event loop.
void im_udalosti(QObject* prvek, const char* akce) {
    // The slot is looked up by name, and an unknown name returns false. True means just that the
    // call was queued; it runs in processEvents(). The second pass is for events the action itself
    // leaves behind.
    ASSERT_TRUE(QMetaObject::invokeMethod(prvek, akce, Qt::QueuedConnection));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The whole replacement: the entry on an empty window opens the record and says what comes next,
// "ze složky" loads the chosen PDF into the opened record without asking or clearing, and "uložit"
// stores its stamped pages as the record's PDF; the other records and the record's data stay.
TEST_F(PripojeniOkno, AReplacementPdfFromAFolderBecomesTheRecordsPdfOnSave) {
    spust();
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
    QFile::setPermissions(slozka.cesta(u"razitko"_s), QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
    const QString nova = slozka.cesta(u"doklady/nova.pdf"_s);
    QDir().mkpath(slozka.cesta(u"doklady"_s));
    jednoduche_pdf(nova, 3, u"Nova "_s);
    const QByteArray aPred = ulozene_pdf(db, a), cPred = ulozene_pdf(db, c);
    const QString dotazZaznamu =
        u"select porsken, rada, ico, varsymbol, firma, doslodne, komplet from vorna_pdf_zasobnik where id = ?"_s;
    const DbVysledek pred = db.dotaz(dotazZaznamu, {DbHodnota::cele(b)});
    ASSERT_EQ(pred.pocet(), 1);
    w->nastavAktualniRadek(radek(b));
    dialogy.zobrazene.clear();

    im_udalosti(prvek<QAction>("novpipojenPDFfaktury1"), "trigger");
    ASSERT_TRUE(w->doklad().nahradaPdf());
    ASSERT_EQ(w->doklad().zaznam(), u"2024000002"_s);
    EXPECT_EQ(prvek<QLabel>("Panel2")->text(), u"Náhrada PDF záznamu 2024000002: vyberte nový doklad"_s);

    // "ze skenu" would end the replacement: it says so (it used to ask "Načtený doklad, pokračovat?"
    // or nothing at all); "zpět" keeps the replacement going.
    dialogy.odpovez(mrCancel);
    im_udalosti(prvek<QPushButton>("Button2"), "click");
    ASSERT_EQ(dialogyBezProhlizece().size(), 1);
    EXPECT_EQ(dialogyBezProhlizece()[0].text,
              u"Náhrada PDF záznamu 2024000002 skončí bez uložení, záznam zůstane beze změny. "
              u"Pokračovat novým dokladem?"_s);
    EXPECT_EQ(dialogyBezProhlizece()[0].captions, (QStringList{u"pokračuj"_s, u"zpět"_s}));
    EXPECT_TRUE(w->doklad().nahradaPdf());
    EXPECT_EQ(w->doklad().zaznam(), u"2024000002"_s);
    dialogy.zobrazene.clear();

    dialogy.vyberSoubor(nova);
    im_udalosti(prvek<QPushButton>("Button1"), "click");
    EXPECT_TRUE(dialogyBezProhlizece().isEmpty()) << dialogyBezProhlizece().first().text.toStdString();
    EXPECT_TRUE(w->doklad().nahradaPdf());
    EXPECT_EQ(w->doklad().zaznam(), u"2024000002"_s);
    EXPECT_EQ(w->doklad().pdf(), nova);
    EXPECT_EQ(prvek<QLabel>("Panel2")->text(), u"Náhrada PDF záznamu 2024000002: nova.pdf"_s);
    EXPECT_EQ(prvek<QLineEdit>("Edit1")->text(), u"2"_s) << "the form keeps the record's values";
    EXPECT_EQ(prvek<QLineEdit>("Edit5")->text(), u"Dodavatel 2024000002"_s);
    ASSERT_TRUE(prvek<QPushButton>("Button4")->isEnabled());

    im_udalosti(prvek<QPushButton>("Button4"), "click");
    EXPECT_TRUE(dialogyBezProhlizece().isEmpty()) << dialogyBezProhlizece().first().text.toStdString();
    EXPECT_EQ(strany(b), (QStringList{u"Nova 1"_s, u"Nova 2"_s, u"Nova 3"_s}));
    EXPECT_FALSE(modre_pixely(vykresli(slozka.cesta(u"kontrola.pdf"_s), 1)).isNull()) << "not stamped";
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 3) << "no new record";
    const DbVysledek po = db.dotaz(dotazZaznamu, {DbHodnota::cele(b)});
    ASSERT_EQ(po.pocet(), 1);
    for (const QString& sloupec : pred.sloupce)
        EXPECT_EQ(po[0].text(sloupec), pred[0].text(sloupec)) << sloupec.toStdString();
    EXPECT_EQ(ulozene_pdf(db, a), aPred);
    EXPECT_EQ(ulozene_pdf(db, c), cPred);
    // the chosen file moved into "archiv"; the window is cleared and the mode over
    EXPECT_FALSE(QFileInfo::exists(nova));
    EXPECT_TRUE(QFileInfo::exists(slozka.cesta(u"archiv/12345678_nova.pdf"_s)));
    EXPECT_FALSE(w->doklad().nahradaPdf());
    EXPECT_TRUE(w->doklad().zaznam().isEmpty());
    EXPECT_TRUE(w->doklad().pdf().isEmpty());
    // The emptied window says what was stored, and keeps no page count of the gone document.
    EXPECT_EQ(prvek<QLabel>("Panel2")->text(), u"PDF záznamu 2024000002 je nahrazeno dokladem nova.pdf."_s);
    EXPECT_EQ(prvek<QLabel>("Panel9")->text(), QString());
}

TEST_F(PripojeniOkno, InsideABatchOfThreeTheNextDocumentIsLoaded) {
    spust();
    const QStringList nazvy{u"prvni.pdf"_s, u"druhy.pdf"_s, u"treti.pdf"_s};
    fronta_zprav(db, u"<m1>"_s, nazvy);
    DavkaEmailu& s = PristupKOknu::davka(*w);
    QStringList pdf;
    QStringList radky;
    for (int i = 0; i < 3; ++i) {
        pdf << dokument(nazvy[i], u"Doklad%1 "_s.arg(i + 1), 1);
        radky << u"%1|0%2.03.2024|<m1>|odesilatel@posta.cz"_s.arg(pdf[i]).arg(i + 1);
    }
    // the batch's first document, opened as the queue opens it
    s.nastav(radky);
    prvek<QLabel>("Label17")->setText(u"1 / 3"_s);
    prvek<QWidget>("JvCaptionPanel7")->show();
    nacti(pdf[0], u"<m1>"_s);
    vyber({a});
    dialogy.odpovez(mrOk);

    pripojit();

    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"prvni.pdf"_s), u"zpracován"_s);
    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"druhy.pdf"_s), u"<není>"_s);
    EXPECT_EQ(strany(a), (QStringList{u"A 1"_s, u"Doklad1 1"_s}));
    EXPECT_EQ(prvek<QLabel>("Label17")->text(), u"2 / 3"_s);
    EXPECT_EQ(prvek<QLabel>("Label16")->text(), u"odesilatel@posta.cz druhy.pdf"_s);
    EXPECT_FALSE(prvek<QWidget>("JvCaptionPanel7")->isHidden());
    EXPECT_EQ(s.pozice(), 1);
    EXPECT_EQ(w->doklad().pdf(), pdf[1]);
    EXPECT_EQ(w->messId(), u"<m1>"_s);
    EXPECT_TRUE(prvek<QPushButton>("Button4")->isEnabled());
    EXPECT_EQ(pocet_stran(soubory.doklad), 1);
    EXPECT_EQ(text_strany(soubory.doklad, 1), u"Doklad2 1"_s);

    // the second to B, the third to C: the batch is done
    prvek<QCheckBox>("CheckBox4")->setChecked(true);
    vyber({b});
    dialogy.odpovez(mrOk);
    pripojit();
    EXPECT_EQ(prvek<QLabel>("Label17")->text(), u"3 / 3"_s);
    EXPECT_EQ(strany(b), (QStringList{u"B 1"_s, u"B 2"_s, u"Doklad2 1"_s}));
    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"druhy.pdf"_s), u"zpracován"_s);

    prvek<QCheckBox>("CheckBox4")->setChecked(true);
    vyber({c});
    dialogy.odpovez(mrOk);
    pripojit();
    EXPECT_EQ(stav_ve_fronte(db, u"<m1>"_s, u"treti.pdf"_s), u"zpracován"_s);
    EXPECT_EQ(prvek<QPushButton>("Button9")->text(), u"hotovo"_s);
    EXPECT_TRUE(s.prazdna());
    EXPECT_EQ(s.pozice(), 0);
    EXPECT_TRUE(w->doklad().pdf().isEmpty());
}

} // namespace
