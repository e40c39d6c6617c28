// "uložit" on the real main window, offscreen against the test database with the real QR tools and
// the real stamping program: a document loaded from a folder is saved, archived and listed; a
// refused save names its field and changes nothing; an opened record is corrected.
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "core/common/texty.h"
#include "core/register/prehled_model.h"
#include "core/document/doklad.h"
#include "flows/davka/davka_dokladu.h"
#include "flows/nacitani/tok_dokladu.h"
#include "tests/intake/doklady.h"
#include "tests/okno/pristup_okna.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh schema, program folder and window, so record numbers start again and
// nothing saved by one test is seen by the next. The tests work the controls by their object names
// and then compare the window, the folder and the database.
class UlozeniOkna : public ::testing::Test {
  protected:
    // The window comes last because it reads its overview from the database as it starts: the
    // schema and the settings file naming the server have to be there by then, and so do the
    // folders and the stamping program that the saves use.
    void SetUp() override {
        obnov_schema();
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"doklady"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
        QFile::setPermissions(slozka.cesta(u"razitko"_s), QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
        db.nastavTrace(QString());
        // The fixture's own connection: queries through it show what a save left on the server,
        // whatever the window displays.
        db.nastav(nastaveni_testdb());
        w = spust_okno();
    }
    // Closes the window while the folder, the dialogs and the connection still exist. When an
    // ASSERT in SetUp stopped before the window was made, w is null and this does nothing.
    void TearDown() override { w.reset(); }

    // The search goes by object name and by type, so a control that exists under the name but is
    // of another type counts as missing.
    template <typename T = QWidget> T* prvek(const char* nazev) const {
        T* p = w->findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }
    // An invoice with its ISDOC companion, loaded through "ze složky".
    QString nacti(const QString& jmeno, const QString& vs) {
        const QString pdf = slozka.cesta(u"doklady/"_s + jmeno);
        pdf_bez_qr(pdf);
        zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(vs));
        // The answer to the file dialog is set before the click, since the click is what asks for
        // it. The companion is written by then too, so that loading finds it beside the PDF.
        dialogy.vyberSoubor(pdf);
        prvek<QPushButton>("Button1")->click();
        cekej_na_nacteni(*w);
        return pdf;
    }
    // A click on a disabled button does nothing in Qt, so a save expected to happen needs a loaded
    // document first; the tests check the button where that matters.
    void ulozit() {
        prvek<QPushButton>("Button4")->click();
        QCoreApplication::processEvents();
    }
    // Notices about the made-up PDFs are left out, so the counts and indexes in the tests cover
    // only the program's other messages, from the start of the test on.
    QVector<Dialog> zpravy() const { return bez_prohlizece(dialogy.zobrazene); }
    // The porsken values the overview lists.
    QList<qint64> vypsane() const {
        QList<qint64> c;
        const PrehledModel& m = PristupKOknu::prehled(*w);
        for (int i = 0; i < m.rowCount(); ++i)
            c << m.radek(i).cele(u"porsken"_s);
        return c;
    }

    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    std::unique_ptr<TForm1> w;
    DbSpojeni db;
};

TEST_F(UlozeniOkna, LoadedDocumentIsSavedArchivedAndListed) {
    const QString pdf = nacti(u"faktura.pdf"_s, u"4711"_s);
    ASSERT_TRUE(prvek<QPushButton>("Button4")->isEnabled());
    ASSERT_TRUE(prvek<QCheckBox>("CheckBox3")->isChecked());
    EXPECT_EQ(prvek<QLineEdit>("Edit1")->text(), u"4711"_s);

    // no series yet: refused, the focus on "Řada", nothing written, the document still loaded
    ulozit();
    ASSERT_EQ(zpravy().size(), 1);
    EXPECT_EQ(zpravy()[0].text, u"Řada musí být vyplněna!"_s);
    EXPECT_EQ(zpravy()[0].caption, u"Zásobník PDF dokladů"_s);
    EXPECT_EQ(zpravy()[0].druh, DruhDialogu::Chyba);
    EXPECT_EQ(w->focusWidget(), prvek("Edit10"));
    EXPECT_TRUE(prvek<QPushButton>("Button4")->isEnabled());
    EXPECT_EQ(w->doklad().pdf(), pdf);

    prvek<QComboBox>("Edit10")->setEditText(u"1"_s);
    ulozit();
    // Still the one message from the refused attempt: the second save raised none.
    EXPECT_EQ(zpravy().size(), 1) << zpravy().last().text.toStdString();
    // The year times a million plus the order within the year: the first record of 2024 would be
    // 2024000001. The 1 holds because the schema was recreated in SetUp.
    const qint64 porsken = QDate::currentDate().year() * 1000000LL + 1;
    EXPECT_TRUE(vypsane().contains(porsken)) << "the new record is not listed";
    // the window is cleared and "uložit" disabled
    EXPECT_FALSE(prvek<QPushButton>("Button4")->isEnabled());
    EXPECT_EQ(prvek<QLineEdit>("Edit1")->text(), QString());
    EXPECT_TRUE(w->doklad().pdf().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(QDir(slozka.cesta(u"archiv"_s)).entryList({u"*_faktura.pdf"_s}, QDir::Files).size(), 1);

    const DbVysledek r = db.dotaz(u"select rada, varsymbol, ico, doslodne, length(pdf) > 0 as p from vorna_pdf_zasobnik"_s);
    ASSERT_EQ(r.pocet(), 1);
    EXPECT_EQ(r[0].text(u"rada"_s), u"1"_s);
    EXPECT_EQ(r[0].text(u"varsymbol"_s), u"4711"_s);
    // The test typed only the series, so the IČ and VS in the record show that the values read at
    // loading reached the database.
    EXPECT_EQ(r[0].text(u"ico"_s), u"12345678"_s);
    EXPECT_EQ(r[0].datum(u"doslodne"_s), QDate::currentDate());
    EXPECT_EQ(r[0].cele(u"p"_s), 1);

    // the same invoice once more (the same e-invoice in another PDF) is told at loading already,
    // and refused as a duplicate
    nacti(u"znovu.pdf"_s, u"4711"_s);
    ASSERT_EQ(zpravy().size(), 2);
    EXPECT_EQ(zpravy()[1].text, u"Pozor: Tento doklad je již v zásobníku jako záznam %1."_s.arg(porsken));
    EXPECT_TRUE(prvek<QLabel>("Panel2")->text().contains(u"Tento doklad je již v zásobníku jako záznam %1."_s.arg(porsken)))
        << prvek<QLabel>("Panel2")->text().toStdString();
    prvek<QComboBox>("Edit10")->setEditText(u"1"_s);
    ulozit();
    ASSERT_EQ(zpravy().size(), 3);
    EXPECT_EQ(zpravy()[2].text, u"Faktura s stejným IČ a VS již připojena (id: %1)!"_s.arg(porsken));
}

// A batch open or not as the test says; what it is told by the save.
class DavkaTestu : public DavkaDokladu {
  public:
    explicit DavkaTestu(const Doklad& d) : m_d(d) {}
    bool otevrena() const override { return otevrena_; }
    void ulozeno() override {
        ++ulozeni;
        // Taken at the moment of the call: true only if the window had already let go of the saved
        // document. Checking after the save would not show whether the clearing came before or
        // after the batch was told.
        prazdny = !m_d.nacten() && !m_d.neulozen();
    }
    void dalsi() override {}
    void dalsiDoklad() override { ++jinak; }
    void ponech() override {}
    void odmitni(const QString&) override {}
    bool otevrena_ = true;
    int ulozeni = 0, jinak = 0;
    bool prazdny = false;

  private:
    // Refers to the window's own document, which lives until TearDown, after the test body and its
    // batch have ended.
    const Doklad& m_d;
};

TEST_F(UlozeniOkna, DuringEmailProcessingTheNextDocumentFollowsOnceTheWindowIsFree) {
    DavkaTestu davka(w->doklad());
    w->tokDokladu().pridejDavku(davka);
    nacti(u"priloha.pdf"_s, u"5"_s);
    prvek<QComboBox>("Edit10")->setEditText(u"1"_s);
    ulozit();
    EXPECT_TRUE(zpravy().isEmpty());
    EXPECT_EQ(davka.ulozeni, 1) << "the open batch was not told of the save";
    EXPECT_TRUE(davka.prazdny) << "the next document would find the saved one still in the window";
    EXPECT_EQ(davka.jinak, 0);
    EXPECT_EQ(vypsane().size(), 1);

    // without an open batch nothing follows, whatever panel the window shows
    davka.otevrena_ = false;
    nacti(u"dalsi.pdf"_s, u"6"_s);
    prvek<QComboBox>("Edit10")->setEditText(u"1"_s);
    prvek("JvCaptionPanel7")->show();
    ulozit();
    // The count stays at 1 from the first save, while the overview grows to two records: the save
    // itself does not depend on a batch.
    EXPECT_EQ(davka.ulozeni, 1);
    EXPECT_EQ(vypsane().size(), 2);
}

TEST_F(UlozeniOkna, OpenedRecordIsCorrected) {
    nacti(u"faktura.pdf"_s, u"4711"_s);
    prvek<QComboBox>("Edit10")->setEditText(u"2"_s);
    ulozit();
    // A single row makes row 0, opened below, certain to be the record just saved.
    ASSERT_EQ(vypsane().size(), 1);
    w->nastavAktualniRadek(0);
    w->DBGrid1DblClick();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->doklad().zaznam().isEmpty());
    ASSERT_TRUE(prvek<QPushButton>("Button4")->isEnabled());
    prvek<QLineEdit>("Edit5")->setText(u"Opravený dodavatel"_s);
    ulozit();
    // The record's own IČ and VS are in the database already, so this also shows that a correction
    // is not refused as a duplicate of itself.
    EXPECT_TRUE(zpravy().isEmpty()) << zpravy().first().text.toStdString();
    EXPECT_TRUE(w->doklad().zaznam().isEmpty());
    const DbVysledek r = db.dotaz(u"select firma, rada from vorna_pdf_zasobnik"_s);
    // One row means the correction changed the record instead of adding another. The series was
    // not typed again, so its 2 has to survive the opening and the second save.
    ASSERT_EQ(r.pocet(), 1);
    EXPECT_EQ(r[0].text(u"firma"_s), u"Opravený dodavatel"_s);
    EXPECT_EQ(r[0].text(u"rada"_s), u"2"_s);
}

} // namespace
