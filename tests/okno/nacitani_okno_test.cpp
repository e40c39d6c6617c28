// Loading documents into the real main window, offscreen against the test database and with the
// real QR tools: "ze složky", the e-mail route's call of the pipeline, the phone QR icon, and the
// completion of the form when the focus leaves "IČ" or "Vystaveno".
#include "gui/prvky/jvdateedit.h"
#include "gui/mainwindow/pripoj.h"
#include "tests/okno/pristup_okna.h"
#include "core/common/dialogy_test.h"
#include "core/common/kodovani.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"
#include "core/register/pripojeni.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// The received date that a cleared document carries, in the text form the date fields show. It is
// fixed once at program start and compared with both JvDateEdit4 and Pole::Doslodne.
const QString dnes = QDate::currentDate().toString(u"dd.MM.yyyy"_s);

class NacitaniOkna : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        // Loading needs this folder: ChybaPriNacitaniKonciAkciBezUlozeni removes it again to make
        // the loading fail.
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"doklady"_s)));
        w = spust_okno();
    }

    // The window is destroyed while the folder, its settings and the prepared dialog answers still
    // exist.
    void TearDown() override { w.reset(); }

    QString doklad(const QString& jmeno) const { return slozka.cesta(u"doklady/"_s + jmeno); }

    // Both the name and the type have to match. A miss is recorded as a failure but still returns
    // null, so callers that dereference the result at once rely on the control being there.
    template <typename T = QWidget> T* prvek(const char* nazev) const {
        T* p = w->findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }

    // Reads a field by name whatever its class, trying one control type after another. An unknown
    // name also gives an empty text, but the recorded failure keeps it from passing as an empty
    // field.
    QString text(const char* nazev) const {
        const QString n = QString::fromLatin1(nazev);
        if (auto* e = w->findChild<QLineEdit*>(n))
            return e->text();
        if (auto* c = w->findChild<QComboBox*>(n))
            return c->currentText();
        if (auto* d = w->findChild<JvDateEdit*>(n))
            return d->text();
        if (auto* l = w->findChild<QLabel*>(n))
            return l->text();
        if (auto* m = w->findChild<QPlainTextEdit*>(n))
            return m->toPlainText();
        ADD_FAILURE() << "no field " << nazev;
        return {};
    }

    // The control's own enabled state (a disabled panel around it aside).
    bool povoleno(const char* nazev) const {
        QWidget* p = prvek(nazev);
        return p && p->isEnabledTo(p->parentWidget());
    }
    bool zaskrtnuto(const char* nazev) const { return prvek<QCheckBox>(nazev)->isChecked(); }

    // "ze složky" with the file the dialog returns (empty: the dialog is cancelled).
    void zeSlozky(const QString& pdf) {
        dialogy.vyberSoubor(pdf);
        prvek<QPushButton>("Button1")->click();
        cekej_na_nacteni(*w);
    }

    // The dialogs shown, without the viewer's notice that nothing can be embedded offscreen.
    QVector<Dialog> jineDialogy() const { return bez_prohlizece(dialogy.zobrazene); }

    // The form fields of the identification panel, by control name.
    QMap<QString, QString> formular() const {
        // A snapshot of the texts, so that one comparison shows whether anything in the form
        // moved. The type boxes, the source marks and the note are not part of it and are checked
        // separately.
        QMap<QString, QString> f;
        for (const char* n :
             {"JvDateEdit4", "Edit10", "Edit3", "Edit1", "Edit2", "Edit4", "Edit5", "JvDateEdit1",
              "JvDateEdit2", "JvDateEdit3", "Edit6", "Edit7", "Edit8", "Edit9"})
            f.insert(QString::fromLatin1(n), text(n));
        return f;
    }

    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    std::unique_ptr<TForm1> w;
};

// The QR data file beside a PDF as lines; the value column follows the 8 key characters.
QStringList radky_qdata(const QString& txq) {
    // The file is stored in Windows-1250, so it has to be decoded before the lines are cut by
    // character positions.
    return split_lines(from_cp1250(obsah(txq)));
}
// The colon belongs to the search, so a key does not match a longer one that begins with it. The
// value is cut from position 8, at most 70 characters, and loses its padding: the X-VS line of the
// test invoice gives "222". A missing line gives "<no line>", which differs from a line with an
// empty value.
QString hodnota_qdata(const QStringList& radky, const QString& klic) {
    for (const QString& r : radky)
        if (r.startsWith(klic + u':'))
            return r.mid(8, 70).trimmed();
    return u"<no line>"_s;
}

// ---------------------------------------------------------------------------- "ze složky"

// The form and the document are one: what the operator types reaches the Doklad as his, what the
// Doklad gets shows in its field with the source it came with, the type follows both ways, and
// clearing empties both.
TEST_F(NacitaniOkna, FormularUkazujeDokladAZapisujeDoNej) {
    Doklad& d = w->doklad();
    prvek<QLineEdit>("Edit1")->setText(u"2024777"_s);
    EXPECT_EQ(d.text(Pole::Varsymbol), u"2024777"_s);
    EXPECT_EQ(d.zdroj(Pole::Varsymbol), Zdroj::Rucne);
    prvek<JvDateEdit>("JvDateEdit3")->setText(u"15.04.2024"_s);
    EXPECT_EQ(d.text(Pole::Splatnost), u"15.04.2024"_s);

    d.nastav(Pole::Firma, u"Dodavatel a.s."_s, Zdroj::Zaznam);
    d.nastav(Pole::Vystaveno, u"01.03.2024"_s, Zdroj::Qr);
    d.nastav(Pole::Mena, u"EUR"_s, Zdroj::Isdoc);
    EXPECT_EQ(text("Edit5"), u"Dodavatel a.s."_s);
    EXPECT_EQ(text("JvDateEdit1"), u"01.03.2024"_s);
    EXPECT_EQ(text("Edit9"), u"EUR"_s);
    EXPECT_EQ(d.zdroj(Pole::Firma), Zdroj::Zaznam) << "a shown value is not the operator's";
    EXPECT_EQ(d.zdroj(Pole::Vystaveno), Zdroj::Qr);

    d.setTyp(TypDokladu::Faktura);
    EXPECT_TRUE(zaskrtnuto("CheckBox3"));
    EXPECT_FALSE(zaskrtnuto("CheckBox4"));
    prvek<QCheckBox>("CheckBox4")->setChecked(true);
    EXPECT_FALSE(zaskrtnuto("CheckBox3"));
    EXPECT_EQ(d.typ(), TypDokladu::JinyDoklad);

    prvek<QPlainTextEdit>("Memo3")->setPlainText(u"k faktuře 12"_s);
    EXPECT_EQ(d.poznamka(), u"k faktuře 12"_s);

    prvek<QPushButton>("Button3")->click();
    EXPECT_EQ(d.text(Pole::Varsymbol), QString());
    EXPECT_EQ(text("Edit1"), QString());
    EXPECT_EQ(text("Edit5"), QString());
    EXPECT_EQ(text("Edit9"), u"CZK"_s);
    EXPECT_EQ(d.text(Pole::Mena), u"CZK"_s);
    EXPECT_EQ(d.zdroj(Pole::Mena), Zdroj::Zadny);
    EXPECT_EQ(d.text(Pole::Doslodne), dnes);
    EXPECT_EQ(d.typ(), TypDokladu::Nezvolen);
    EXPECT_FALSE(zaskrtnuto("CheckBox4"));
    EXPECT_EQ(d.poznamka(), QString());
    EXPECT_EQ(text("Memo3"), QString());
}


TEST_F(NacitaniOkna, ZeSlozkySQrKodemVyplniFormularAOznaciFakturu) {
    const QString pdf = doklad(u"faktura.pdf"_s);
    pdf_s_qr(pdf);

    zeSlozky(pdf);

    ASSERT_EQ(dialogy.souborove.size(), 1);
    const SouborovyDialog& d = dialogy.souborove[0];
    EXPECT_EQ(d.title, u"PDF faktury"_s);
    EXPECT_EQ(d.acceptCaption, u"připojit"_s);
    EXPECT_EQ(d.defaultSuffix, u"pdf"_s);
    EXPECT_TRUE(d.filter.contains(u"*.pdf"_s)) << d.filter.toStdString();
    EXPECT_TRUE(d.mustExist);
    EXPECT_TRUE(jineDialogy().isEmpty()) << jineDialogy().first().text.toStdString();

    // The payment code: AM 480.50, CC CZK, X-VS 222, DT 20240320; no IČ, no dates of issue.
    QMap<QString, QString> ocekavany{{u"JvDateEdit4"_s, dnes},      {u"Edit10"_s, QString()},
                                     {u"Edit3"_s, QString()},       {u"Edit1"_s, u"222"_s},
                                     {u"Edit2"_s, QString()},       {u"Edit4"_s, QString()},
                                     {u"Edit5"_s, QString()},       {u"JvDateEdit1"_s, QString()},
                                     {u"JvDateEdit2"_s, QString()}, {u"JvDateEdit3"_s, u"20.03.2024"_s},
                                     {u"Edit6"_s, u"0,00"_s},       {u"Edit7"_s, u"0,00"_s},
                                     {u"Edit8"_s, u"480,50"_s},     {u"Edit9"_s, u"CZK"_s}};
    EXPECT_EQ(formular(), ocekavany);

    // Beside each value from the code its source; an empty field and the received date have none,
    // and a value the operator types over loses its mark.
    const auto znacka = [this](const char* pole) {
        auto* l = w->findChild<QLabel*>(u"znacka_"_s + QString::fromLatin1(pole));
        return l && l->isVisibleTo(w.get()) ? l->text() : QString();
    };
    EXPECT_EQ(znacka("Edit1"), u"QR"_s);
    EXPECT_EQ(znacka("Edit8"), u"QR"_s);
    EXPECT_EQ(znacka("JvDateEdit3"), u"QR"_s);
    EXPECT_EQ(znacka("Edit3"), QString());
    EXPECT_EQ(znacka("JvDateEdit4"), QString());
    w->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"223"_s);
    EXPECT_EQ(znacka("Edit1"), QString());
    w->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"222"_s);

    // Marked as a received invoice, with what the type switch does for it.
    EXPECT_TRUE(zaskrtnuto("CheckBox3"));
    EXPECT_FALSE(zaskrtnuto("CheckBox4"));
    EXPECT_TRUE(povoleno("JvCaptionPanel3"));
    EXPECT_TRUE(prvek("JvCaptionPanel3")->isVisible());
    EXPECT_TRUE(prvek("tlfok")->isVisible()) << "IČ is empty when the type is chosen";
    EXPECT_FALSE(w->stav().jiny_doklad);

    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_TRUE(povoleno("GroupBox1"));
    EXPECT_FALSE(povoleno("JvDateEdit4"));
    EXPECT_TRUE(povoleno("Button11"));
    EXPECT_TRUE(povoleno("Button12"));
    EXPECT_TRUE(povoleno("Button10")) << "the invoice type enables the e-mail text button";
    EXPECT_FALSE(prvek("JvCaptionPanel9")->isVisible());
    EXPECT_FALSE(prvek("JvCaptionPanel8")->isVisible());
    EXPECT_EQ(text("Panel2"), u"Zpracovávám: faktura.pdf"_s);
    EXPECT_EQ(text("Panel9"), u"Počet stran: 1"_s);
    EXPECT_EQ(text("mess_id"), QString());
    EXPECT_EQ(w->doklad().pdf(), pdf);
    EXPECT_FALSE(w->doklad().pdf().isEmpty());

    EXPECT_EQ(obsah(soubory_pripojeni(slozka.slozka()).doklad), obsah(pdf));
    const QStringList txq = radky_qdata(doklad(u"faktura.txq"_s));
    ASSERT_EQ(txq.size(), 42);
    EXPECT_EQ(hodnota_qdata(txq, u"X-VS"_s), u"222"_s);
    EXPECT_EQ(hodnota_qdata(txq, u"AM"_s), u"480.50"_s);
    EXPECT_EQ(PristupKOknu::dataqr(*w)[PristupKOknu::dataqr(*w).najdi(u"CC"_s)].hodnota, u"CZK"_s);
}

// A long load (here an image extractor that takes three seconds, as for a 15 MB scan) runs off the
// window's thread: the click returns at once, the window paints and says "Rozpoznávám…", takes no
// other action, and fills the form when the recognition ends; "vyčistit" cancels it, and the
// cancelled load writes nothing and fills nothing when its worker ends.
TEST_F(NacitaniOkna, DlouheNacteniBeziNaPozadiAJdeZrusit) {
    const QString pdf = doklad(u"faktura.pdf"_s);
    pdf_s_qr(pdf);
    const QString mutool = QStandardPaths::findExecutable(u"mutool"_s);
    ASSERT_FALSE(mutool.isEmpty());
    zapis(slozka.cesta(u"vyber_dat/mutool"_s), ("#!/bin/sh\nsleep 3\nexec " + mutool.toUtf8() + " \"$@\"\n"));
    QFile::setPermissions(slozka.cesta(u"vyber_dat/mutool"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    for (const bool zrusit : {false, true}) {
        SCOPED_TRACE(zrusit ? "cancelled" : "to its end");
        QFile::remove(doklad(u"faktura.txq"_s));
        dialogy.vyberSoubor(pdf);
        QElapsedTimer t;
        t.start();
        prvek<QPushButton>("Button1")->click();
        QCoreApplication::processEvents();
        EXPECT_LT(t.elapsed(), 2000) << "the window waited for the recognition";
        ASSERT_TRUE(w->nacitaDoklad());
        EXPECT_TRUE(w->zaneprazdneno()) << "no other action starts meanwhile";
        EXPECT_EQ(text("Panel2"), u"Rozpoznávám… faktura.pdf"_s);
        EXPECT_EQ(w->doklad().pdf(), pdf) << "the document is shown at once";
        EXPECT_FALSE(povoleno("Button4"));
        if (zrusit) {
            prvek<QPushButton>("Button3")->click();
            EXPECT_FALSE(w->nacitaDoklad());
            EXPECT_FALSE(w->zaneprazdneno());
            EXPECT_TRUE(w->doklad().pdf().isEmpty());
            // The worker ends with its program; it writes nothing and fills nothing.
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
            QCoreApplication::processEvents();
            EXPECT_FALSE(QFile::exists(doklad(u"faktura.txq"_s)));
            EXPECT_EQ(text("Edit1"), QString());
            EXPECT_FALSE(povoleno("Button4"));
            EXPECT_TRUE(w->doklad().pdf().isEmpty());
        } else {
            ASSERT_TRUE(cekej_na_nacteni(*w));
            EXPECT_FALSE(w->zaneprazdneno());
            EXPECT_EQ(text("Edit1"), u"222"_s);
            EXPECT_EQ(text("Edit8"), u"480,50"_s);
            EXPECT_TRUE(zaskrtnuto("CheckBox3"));
            EXPECT_TRUE(povoleno("Button4"));
            EXPECT_EQ(text("Panel2"), u"Zpracovávám: faktura.pdf"_s);
            EXPECT_TRUE(QFile::exists(doklad(u"faktura.txq"_s)));
            EXPECT_EQ(obsah(soubory_pripojeni().doklad), obsah(pdf));
            // Cleared for the second round.
            prvek<QPushButton>("Button3")->click();
        }
    }
    EXPECT_TRUE(jineDialogy().isEmpty()) << jineDialogy().first().text.toStdString();
}

TEST_F(NacitaniOkna, ZeSlozkyBezQrKoduNechaVolbuTypu) {
    const QString pdf = doklad(u"dopis.pdf"_s);
    pdf_bez_qr(pdf);

    zeSlozky(pdf);

    EXPECT_TRUE(jineDialogy().isEmpty()) << jineDialogy().first().text.toStdString();
    EXPECT_FALSE(zaskrtnuto("CheckBox3"));
    EXPECT_FALSE(zaskrtnuto("CheckBox4"));
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_TRUE(povoleno("GroupBox1"));
    EXPECT_FALSE(povoleno("JvDateEdit4"));
    EXPECT_FALSE(povoleno("JvCaptionPanel3")) << "the form waits for the document type";
    EXPECT_TRUE(povoleno("Button11"));
    EXPECT_FALSE(povoleno("Button10"));
    EXPECT_FALSE(prvek("tlfok")->isVisible());

    // Nothing recognised: the cleared form stays as it was.
    QMap<QString, QString> prazdny = formular();
    for (auto i = prazdny.begin(); i != prazdny.end(); ++i)
        if (i.key() == u"JvDateEdit4"_s)
            EXPECT_EQ(i.value(), dnes);
        else if (i.key() == u"Edit9"_s)
            EXPECT_EQ(i.value(), u"CZK"_s);
        else
            EXPECT_EQ(i.value(), QString()) << i.key().toStdString();

    const QStringList txq = radky_qdata(doklad(u"dopis.txq"_s));
    ASSERT_EQ(txq.size(), 42);
    for (const QString& r : txq)
        EXPECT_EQ(r.mid(8, 70).trimmed(), QString()) << r.toStdString();
    EXPECT_EQ(obsah(soubory_pripojeni(slozka.slozka()).doklad), obsah(pdf));

    // The operator chooses the type afterwards.
    prvek<QCheckBox>("CheckBox3")->click();
    EXPECT_TRUE(povoleno("JvCaptionPanel3"));
    EXPECT_FALSE(zaskrtnuto("CheckBox4"));
}

TEST_F(NacitaniOkna, DruhyDokladSeNejdrivPta) {
    const QString prvni = doklad(u"prvni.pdf"_s);
    const QString druhy = doklad(u"druhy.pdf"_s);
    pdf_s_qr(prvni);
    pdf_bez_qr(druhy);
    zeSlozky(prvni);
    ASSERT_TRUE(povoleno("Button4"));
    const QMap<QString, QString> nacteny = formular();
    const QByteArray kopie = obsah(soubory_pripojeni(slozka.slozka()).doklad);
    ASSERT_FALSE(kopie.isEmpty());

    // "zpět" keeps the loaded document, its form and its working copy; no file dialog opens.
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrCancel);
    prvek<QPushButton>("Button1")->click();
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    const Dialog otazka = dialogy.zobrazene[0];
    EXPECT_EQ(otazka.caption, u"Zásobník PDF dokladů"_s);
    EXPECT_EQ(otazka.text, u"Načtený doklad, pokračovat?"_s);
    EXPECT_EQ(otazka.druh, DruhDialogu::Potvrzeni);
    EXPECT_EQ(otazka.captions, (QStringList{u"pokračuj"_s, u"zpět"_s}));
    EXPECT_EQ(otazka.results, (QVector<int>{mrOk, mrCancel}));
    EXPECT_EQ(dialogy.souborove.size(), 1);
    EXPECT_EQ(formular(), nacteny);
    EXPECT_EQ(w->doklad().pdf(), prvni);
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_TRUE(povoleno("GroupBox1"));
    EXPECT_TRUE(zaskrtnuto("CheckBox3"));
    EXPECT_TRUE(povoleno("JvCaptionPanel3"));
    EXPECT_EQ(text("Panel2"), u"Zpracovávám: prvni.pdf"_s);
    EXPECT_EQ(obsah(soubory_pripojeni(slozka.slozka()).doklad), kopie);

    // "pokračuj", then the file dialog cancelled: the window is cleared and nothing is loaded.
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrOk);
    zeSlozky(QString());
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Načtený doklad, pokračovat?"_s);
    EXPECT_EQ(dialogy.souborove.size(), 2);
    EXPECT_TRUE(w->doklad().pdf().isEmpty());
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_FALSE(povoleno("GroupBox1"));
    EXPECT_FALSE(zaskrtnuto("CheckBox3"));
    EXPECT_EQ(text("Edit1"), QString());
    EXPECT_EQ(text("Edit9"), u"CZK"_s);
    EXPECT_EQ(text("Panel2"), QString());
    EXPECT_FALSE(QFile::exists(soubory_pripojeni(slozka.slozka()).doklad));

    // With nothing loaded the next document comes without a question.
    dialogy.zobrazene.clear();
    zeSlozky(druhy);
    EXPECT_TRUE(jineDialogy().isEmpty()) << jineDialogy().first().text.toStdString();
    EXPECT_EQ(w->doklad().pdf(), druhy);
    EXPECT_EQ(obsah(soubory_pripojeni(slozka.slozka()).doklad), obsah(druhy));
}

TEST_F(NacitaniOkna, ChybaPriNacitaniKonciAkciBezUlozeni) {
    const QString pdf = doklad(u"faktura.pdf"_s);
    pdf_s_qr(pdf);
    // "vyber_dat" cannot be made: a file of that name stands there
    ASSERT_TRUE(QDir(slozka.cesta(u"vyber_dat"_s)).removeRecursively());
    zapis(slozka.cesta(u"vyber_dat"_s), "x");

    zeSlozky(pdf);

    const QVector<Dialog> d = jineDialogy();
    ASSERT_EQ(d.size(), 1);
    EXPECT_TRUE(d[0].obecnaChyba);
    EXPECT_TRUE(d[0].text.contains(u"vyber_dat"_s)) << d[0].text.toStdString();
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_FALSE(povoleno("GroupBox1"));
    EXPECT_FALSE(zaskrtnuto("CheckBox3"));
    EXPECT_FALSE(QFile::exists(doklad(u"faktura.txq"_s)));
    EXPECT_FALSE(QFile::exists(soubory_pripojeni(slozka.slozka()).doklad));
    // The steps before the search stay done.
    EXPECT_EQ(w->doklad().pdf(), pdf);
    EXPECT_EQ(text("Panel2"), u"Zpracovávám: faktura.pdf"_s);
}

// ---------------------------------------------------------------------------- the e-mail route

TEST_F(NacitaniOkna, DokladZEmailuSIsdocemATextem) {
    sql(u"insert into vorna_hla (ico, dodavatel) values ('12345678', 'Dodavatel z adresáře'), "
        "('12345678', 'Novější název');"_s);
    const QString pdf = doklad(u"zprava.pdf"_s);
    pdf_bez_qr(pdf);
    zapis(doklad(u"zprava.isdoc"_s), isdoc_text(u"111"_s));
    zapis(doklad(u"zprava.eml"_s), to_cp1250(u"Dobrý den,\r\n> posílám fakturu.\r\n"_s));

    const bool ok = hlidej([&] { w->nactiDoklad(pdf, u"05.03.2024"_s, u"<abc@posta.cz>"_s); });

    ASSERT_TRUE(ok) << (jineDialogy().isEmpty() ? "" : jineDialogy().first().text.toStdString());
    EXPECT_TRUE(jineDialogy().isEmpty());
    EXPECT_EQ(text("mess_id"), u"<abc@posta.cz>"_s);
    EXPECT_EQ(w->messId(), u"<abc@posta.cz>"_s);
    EXPECT_EQ(text("JvDateEdit4"), u"05.03.2024"_s);
    EXPECT_FALSE(povoleno("JvDateEdit4"));
    EXPECT_EQ(text("Edit3"), u"12345678"_s);
    EXPECT_EQ(text("Edit5"), u"Dodavatel z adresáře"_s) << "the first vorna_hla row replaces the ISDOC name";
    EXPECT_EQ(text("Edit1"), u"111"_s);
    EXPECT_EQ(text("JvDateEdit1"), u"01.03.2024"_s);
    EXPECT_EQ(text("JvDateEdit2"), u"29.02.2024"_s);
    EXPECT_EQ(text("JvDateEdit3"), u"15.03.2024"_s);
    EXPECT_EQ(text("Edit6"), u"1000,00"_s); // amounts with two decimals after loading
    EXPECT_EQ(text("Edit7"), u"210,00"_s);
    EXPECT_EQ(text("Edit8"), u"1210,00"_s);
    EXPECT_TRUE(zaskrtnuto("CheckBox3")) << "an ISDOC file makes it a received invoice";
    EXPECT_FALSE(prvek("tlfok")->isVisible()) << "IČ was filled when the type was chosen";
    EXPECT_EQ(text("Memo2"), u"Dobrý den,\n posílám fakturu."_s);
    EXPECT_TRUE(povoleno("Button10"));
    EXPECT_FALSE(prvek("JvCaptionPanel8")->isVisible()) << "the e-mail text waits for the operator";
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_FALSE(QFile::exists(soubory_pripojeni(slozka.slozka()).doklad)) << "only the folder route copies";

    // Clearing forgets the e-mail's message id and text.
    prvek<QPushButton>("Button3")->click();
    EXPECT_EQ(text("mess_id"), QString());
    EXPECT_EQ(text("Memo2"), QString());
}

// ---------------------------------------------------------------------------- the phone QR icon

TEST_F(NacitaniOkna, TelefonniIkonaBereKodZNmess) {
    // A document of the e-mail batch: its row in _nmess is this workstation's.
    const QString pdf = doklad(u"faktura.pdf"_s);
    pdf_s_qr(pdf);
    sql(u"drop table if exists _nmess; create table _nmess like vorna_message;"_s);
    ASSERT_TRUE(hlidej([&] { w->nactiDoklad(pdf, u"05.03.2024"_s, u"<m1@test>"_s); }));
    auto* tlfok = prvek<QToolButton>("tlfok");
    ASSERT_TRUE(tlfok->isVisible() && tlfok->isEnabled());
    const QMap<QString, QString> nacteny = formular();
    const QByteArray txq = obsah(doklad(u"faktura.txq"_s));

    // No code left by the phone application: the error box, the form stays. Another workstation's
    // document has a code in the shared table: not this document's.
    sql(u"insert into _nmess (mess_id, nazev_pdf, android) values ('<m0@test>', 'jina.pdf', 'SPD*1.0*AM:1.00'), "
        "('<m1@test>', 'faktura.pdf', NULL);"_s);
    dialogy.zobrazene.clear();
    tlfok->click();
    ASSERT_EQ(jineDialogy().size(), 1);
    const Dialog d = jineDialogy()[0];
    EXPECT_EQ(d.caption, u"Vorna - zasobnik PDF"_s);
    EXPECT_EQ(d.text, u"Žádný QR kod načtený.\rpomocí aplikace QRtoma!"_s);
    EXPECT_EQ(d.druh, DruhDialogu::Chyba);
    EXPECT_EQ(d.captions.size(), 1);
    EXPECT_FALSE(d.obecnaChyba);
    EXPECT_EQ(formular(), nacteny);
    EXPECT_EQ(obsah(doklad(u"faktura.txq"_s)), txq);

    // A code from the phone: shown in the form and kept in the QR data file of the document.
    sql(u"update _nmess set android = 'SPD*1.0*AM:99.90*CC:EUR*X-VS:555' where mess_id = '<m1@test>';"_s);
    dialogy.zobrazene.clear();
    tlfok->click();
    EXPECT_TRUE(jineDialogy().isEmpty()) << jineDialogy().first().text.toStdString();
    EXPECT_EQ(text("Edit1"), u"555"_s);
    EXPECT_EQ(text("Edit8"), u"99,90"_s);
    EXPECT_EQ(text("Edit9"), u"EUR"_s);
    EXPECT_EQ(text("JvDateEdit3"), u"20.03.2024"_s) << "a field the code does not carry keeps its text";
    const QStringList radky = radky_qdata(doklad(u"faktura.txq"_s));
    ASSERT_EQ(radky.size(), 42);
    EXPECT_EQ(hodnota_qdata(radky, u"X-VS"_s), u"555"_s);
    EXPECT_EQ(hodnota_qdata(radky, u"DT"_s), QString()) << "the table was emptied before the phone code";

    // Without the work table the database error goes to the general error dialog.
    sql(u"drop table _nmess;"_s);
    dialogy.zobrazene.clear();
    tlfok->click();
    ASSERT_EQ(jineDialogy().size(), 1);
    EXPECT_TRUE(jineDialogy()[0].obecnaChyba);
    EXPECT_EQ(text("Edit1"), u"555"_s);
}

// A document from a folder has no row of this workstation in the shared _nmess: the phone action
// reads no other workstation's code and says so.
TEST_F(NacitaniOkna, TelefonniIkonaUDokladuZeSlozkyNectePriciKod) {
    const QString pdf = doklad(u"faktura.pdf"_s);
    pdf_s_qr(pdf);
    zeSlozky(pdf);
    sql(u"drop table if exists _nmess; create table _nmess like vorna_message; "
        "insert into _nmess (mess_id, nazev_pdf, android) values ('<m0@test>', 'faktura.pdf', 'SPD*1.0*AM:1.00');"_s);
    const QMap<QString, QString> nacteny = formular();
    dialogy.zobrazene.clear();
    prvek<QToolButton>("tlfok")->click();
    ASSERT_EQ(jineDialogy().size(), 1);
    EXPECT_EQ(jineDialogy()[0].druh, DruhDialogu::Chyba);
    EXPECT_TRUE(jineDialogy()[0].text.startsWith(u"Žádný QR kod načtený."_s));
    EXPECT_EQ(formular(), nacteny);
}

// ---------------------------------------------------------------------------- leaving a field

// How the focus leaves a field.
enum class Odchod { Enter, Tab, Menu };

// Makes the field lose the focus in one of three ways. For Enter the function only sends the key,
// so the window itself has to move the focus on, and `dalsi` is where the callers expect it. For
// Tab the focus is set on `dalsi` directly with the reason a Tab key would give.
void odejdi(QWidget* pole, Odchod jak, QWidget* dalsi) {
    switch (jak) {
    case Odchod::Enter: {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QApplication::sendEvent(pole, &enter);
        break;
    }
    case Odchod::Tab:
        dalsi->setFocus(Qt::TabFocusReason);
        break;
    case Odchod::Menu: {
        // A context menu takes the focus for a while; the field has not been left.
        QMenu menu(pole);
        menu.addAction(u"kopírovat"_s);
        // popup returns at once, unlike exec, so the menu can be closed from here. The events are
        // processed while it is open and again after closing, so that the field sees the focus go
        // and come back.
        menu.popup(pole->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::processEvents();
        menu.close();
        QCoreApplication::processEvents();
        break;
    }
    }
    QCoreApplication::processEvents();
}

// Types the characters one by one into the focused control.
void napis(QWidget* pole, const QString& text) {
    // Single key events go through the control's own input handling, which setText would bypass.
    // The key code is 0 because the control takes the character from the event's text.
    for (QChar c : text) {
        QKeyEvent stisk(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pole, &stisk);
    }
}

// Adds an address book and an opened invoice form to the base fixture. The form has to be enabled
// and its window active, because the completion under test is triggered by real focus changes.
class OpusteniPole : public NacitaniOkna {
  protected:
    void SetUp() override {
        NacitaniOkna::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function. Without this
        // check the code below would go on with a window that may not exist.
        if (HasFatalFailure())
            return;
        // The rows differ in what decides the lookup: the flag lic_vnitro is 'N', 'A' or NULL, one
        // IČ occurs twice, and one row has an empty kod_platce.
        sql(u"insert into adresar (id, ico, nazevpodni, kod_platce, lic_vnitro) values "
            "(1, '11111111', 'Vnitřní s.r.o.', 'CZ11111111', 'N'), "
            "(2, '22222222', 'Druhá a.s.', 'CZ22222222', 'A'), "
            "(3, '22222222', 'Třetí a.s.', 'CZ33333333', 'A'), "
            "(4, '44444444', 'Bez DIČ', '', 'A'), "
            "(5, '55555555', 'Bez příznaku', 'CZ55555555', NULL);"_s);
        // A new document chosen as a received invoice: the form is open for typing.
        const QString pdf = doklad(u"dopis.pdf"_s);
        pdf_bez_qr(pdf);
        zeSlozky(pdf);
        prvek<QCheckBox>("CheckBox3")->click();
        ASSERT_TRUE(prvek("JvCaptionPanel3")->isEnabled());
        // A widget gets the keyboard focus only in the active window, so without the activation
        // setFocus would not lead to the focus events these tests need.
        QApplication::setActiveWindow(w.get());
        w->activateWindow();
        QCoreApplication::processEvents();
    }
};

TEST_F(OpusteniPole, OdchodZIcDoplniDodavateleZAdresare) {
    // Only rows flagged 'A' count, and the lowest id wins: 22222222 matches ids 2 and 3 and gives
    // "Druhá a.s.". A match replaces the DIČ even when one is filled in, but a filled name stops
    // the completion as a whole, so with "Ruční název" the DIČ stays empty too.
    const struct {
        const char* ico;
        const char* firma;
        const char* dic;
        Odchod jak;
        const char* ocekavanaFirma;
        const char* ocekavaneDic;
    } pripady[] = {
        {"22222222", "", "", Odchod::Enter, "Druhá a.s.", "CZ22222222"}, // the lower id of two rows
        {"22222222", "", "staré", Odchod::Tab, "Druhá a.s.", "CZ22222222"},
        {"44444444", "", "CZ0", Odchod::Enter, "Bez DIČ", ""},             // an empty kod_platce empties DIČ
        {"11111111", "", "", Odchod::Enter, "", ""},                       // only a row flagged "N"
        {"55555555", "", "", Odchod::Enter, "", ""},                       // a row without the flag
        {"22222222", "Ruční název", "", Odchod::Enter, "Ruční název", ""}, // a name is never replaced
        {"99999999", "", "CZ9", Odchod::Tab, "", "CZ9"},                   // not in the address book
        {"  ", "", "", Odchod::Enter, "", ""},                             // a blank IČ
        {"22222222", "", "", Odchod::Menu, "", ""},                        // a menu is no leaving
    };
    auto* ico = prvek<QLineEdit>("Edit3");
    auto* vs = prvek<QLineEdit>("Edit1");
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.ico + std::string(" / ") + p.firma + " / " + std::to_string(int(p.jak)));
        // The name and the DIČ are set before the focus enters IČ, so each case starts from its
        // own values and not from what the previous one filled in.
        prvek<QLineEdit>("Edit5")->setText(QString::fromUtf8(p.firma));
        prvek<QLineEdit>("Edit4")->setText(QString::fromUtf8(p.dic));
        ico->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // Without the focus there would be nothing to leave, and the cases that expect no change
        // would pass for the wrong reason.
        ASSERT_EQ(QApplication::focusWidget(), ico);
        ico->clear();
        napis(ico, QString::fromUtf8(p.ico));
        // The typed text must arrive unchanged, also the two blanks of the blank case, so that the
        // handling of a blank IČ is really reached.
        ASSERT_EQ(ico->text(), QString::fromUtf8(p.ico));

        odejdi(ico, p.jak, vs);

        EXPECT_EQ(text("Edit5"), QString::fromUtf8(p.ocekavanaFirma));
        EXPECT_EQ(text("Edit4"), QString::fromUtf8(p.ocekavaneDic));
        // Enter and Tab both have to end in the next field, whether or not a supplier was found.
        // After the menu the focus is back in IČ and nothing has been completed.
        EXPECT_EQ(QApplication::focusWidget(), p.jak == Odchod::Menu ? static_cast<QWidget*>(ico) : vs);
        EXPECT_TRUE(jineDialogy().isEmpty()) << jineDialogy().first().text.toStdString();
    }
}

TEST_F(OpusteniPole, OdchodZVystavenoDoplniPrazdnePlneni) {
    // The date of issue is copied only into an empty plneni field and only when the issue field is
    // really left. "15032024" typed into Vystaveno gives "15.03.2024" in both, while a plneni of
    // "01.03.2024" stays.
    const struct {
        const char* vystaveno; // typed digit by digit
        const char* plneni;
        Odchod jak;
        const char* ocekavanePlneni;
    } pripady[] = {
        {"15032024", "", Odchod::Enter, "15.03.2024"},
        {"15032024", "", Odchod::Tab, "15.03.2024"},
        {"15032024", "01.03.2024", Odchod::Enter, "01.03.2024"}, // a date already there stays
        {"", "", Odchod::Enter, ""},                             // an empty issue date changes nothing
        {"15032024", "", Odchod::Menu, ""},
    };
    auto* vystaveno = prvek<JvDateEdit>("JvDateEdit1");
    auto* plneni = prvek<JvDateEdit>("JvDateEdit2");
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.vystaveno + std::string(" / ") + p.plneni + " / " + std::to_string(int(p.jak)));
        plneni->setText(QString::fromLatin1(p.plneni));
        // The previous case left a date here, so the field is emptied first; the case with nothing
        // typed depends on it.
        vystaveno->setDate({});
        vystaveno->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // The focus lies in the line editor inside the date control, so the keys and the leaving
        // have to be sent to editor() and not to the control around it.
        ASSERT_EQ(QApplication::focusWidget(), vystaveno->editor());
        // The digits have to go in from the first position, since the dots come from the control
        // and are not typed.
        vystaveno->editor()->setCursorPosition(0);
        napis(vystaveno->editor(), QString::fromLatin1(p.vystaveno));

        odejdi(vystaveno->editor(), p.jak, plneni);

        EXPECT_EQ(text("JvDateEdit2"), QString::fromLatin1(p.ocekavanePlneni));
        EXPECT_EQ(QApplication::focusWidget(),
                  p.jak == Odchod::Menu ? vystaveno->editor() : plneni->editor());
    }
}

} // namespace
