// The loading pipeline NacistPDF into the document and the folder route nacti_ze_slozky, with the real QR search,
// ISDOC reader and QR table over a recording main window.
#include "core/common/chyba.h"
#include "core/common/dialogy_test.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/document/nacitani.h"
#include "flows/nacitani/tok_dokladu.h"
#include "tests/intake/doklady.h"
#include "tests/intake/zaznamove_okno.h"
#include "tests/support/fixtures.h"
#include "core/register/pripojeni.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the loading pipeline and the folder route on small documents in a temporary program folder
// and compares what the recording window logged with what the pipeline left on disk. A test first
// writes the PDF and its companions (.isdoc, .eml) under "doklady", then loads the PDF through
// okno.nacti, and last checks the order of calls, the form, the window's flags and the written
// .txq file. The document's signals fill the window, so a step that stops raising its signal shows
// up as a gap in the log. Parameterised fixtures build on the same folder and window, while the
// ZeSlozky tests add scripted dialogs and call nacti_ze_slozky on the window's document directly.
// Files, dialog answers and the supplier directory must be in place before the load, because
// nothing is re-read afterwards.
class Nacitani : public ::testing::Test {
  public:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on both folders.
    // One failure case later removes "vyber_dat" again on purpose.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"doklady"_s)));
    }
    // Builds a path only and creates nothing; a name with a subfolder in it needs that folder made
    // by the caller first.
    QString doklad(const QString& jmeno) const { return slozka.cesta(u"doklady/"_s + jmeno); }

    // Declared before the window, so it is constructed first and destroyed last: the window never
    // outlives the folder it works in.
    ProgramovaSlozka slozka;
    ZaznamoveOkno okno;
};

// Lines of the QR data file whose value column (after the 8 key characters) is not blank.
QStringList vyplnene_radky(const QStringList& radky) {
    QStringList v;
    // In "X-VS:   222" the key fills positions 0 to 7 and the value starts at 8. For a row shorter
    // than that mid() gives an empty string, so the row counts as blank.
    for (const QString& r : radky)
        if (!r.mid(8, 70).trimmed().isEmpty())
            v << r;
    return v;
}

TEST_F(Nacitani, VseDodaneVPoradiKroku) {
    const QString pdf = doklad(u"doklad.pdf"_s);
    pdf_s_qr(pdf);
    zapis(doklad(u"doklad.isdoc"_s), isdoc_text(u"111"_s));
    zapis(doklad(u"doklad.eml"_s), to_cp1250(u"Dobrý den,\r\n> příliš žluťoučký kůň\r\n"_s));
    // The window looks for this file whenever it logs something and adds "soubor" once, just
    // before the entry at which the file first exists. Its place in the log therefore tells
    // between which two steps the file was written.
    okno.sledovanySoubor = doklad(u"doklad.txq"_s);
    // The supplier lookup answers by this company number, which explains the second value written
    // to Firma below.
    okno.vorna_hla.insert(u"12345678"_s, u"Dodavatel z adresáře"_s);
    // A leftover in row 3, planted so that the check for an emptied table has something to lose.
    okno.data[3].hodnota = u"zbytek z minula"_s;

    okno.nacti(pdf, u"05.03.2024"_s, u"<abc@posta.cz>"_s);

    const QStringList volani = okno.volani();
    // Field writes and supplier lookups are filtered out of this list. "soubor" between
    // oznacFakturu and setTextEmailu means the QR data file appeared after the type was marked and
    // before the e-mail text was logged.
    const QStringList ocekavane{u"setMessId:<abc@posta.cz>"_s,
                                u"povolPoznamku"_s,
                                u"ukazPdf:"_s + pdf,
                                u"povolSirkuPdf"_s,
                                u"setAktualniPdf:"_s + pdf,
                                u"setStav:Zpracovávám: doklad.pdf"_s,
                                u"oznacFakturu"_s,
                                u"soubor"_s,
                                u"setTextEmailu"_s,
                                u"zakazPrijatoDne"_s,
                                u"povolUlozeni"_s};
    EXPECT_EQ(volani, ocekavane);

    // The form is written between the status line and the type marking; the received date after
    // the date field was disabled.
    const QStringList pole = okno.udalosti.filter(u"pole:"_s);
    // Fatal, because first() and last() on an empty list are not allowed.
    ASSERT_FALSE(pole.isEmpty());
    const qsizetype prvniPole = okno.udalosti.indexOf(pole.first());
    EXPECT_GT(prvniPole, okno.udalosti.indexOf(u"setStav:Zpracovávám: doklad.pdf"_s));
    EXPECT_EQ(pole.last(), u"pole:doslodne=05.03.2024"_s);
    // Adjacent entries: the received date is the very next event after its field was disabled,
    // with no other write between them.
    EXPECT_EQ(okno.udalosti.indexOf(u"pole:doslodne=05.03.2024"_s),
              okno.udalosti.indexOf(u"zakazPrijatoDne"_s) + 1);
    // An exact match on the raw "210"; the form ends with "210,00", so the field is written once
    // more in the money format. A missing entry would give -1 and satisfy the "less than" check,
    // hence the fatal check first.
    const qsizetype posledniRozpoznane = okno.udalosti.indexOf(u"pole:dph=210"_s);
    ASSERT_GE(posledniRozpoznane, 0);
    EXPECT_LT(posledniRozpoznane, okno.udalosti.indexOf(u"oznacFakturu"_s));

    // ISDOC first, then the QR table over it: the ISDOC's VS stays, the QR amount replaces the total.
    EXPECT_EQ(okno.zapisy(Pole::Varsymbol), (QStringList{u"111"_s, u"222"_s, u"111"_s}));
    // zapisy lists changes only, since the window skips a write that leaves the text the same. The
    // first total still has the decimal point, the second already the comma.
    EXPECT_EQ(okno.zapisy(Pole::Celkem), (QStringList{u"1210.00"_s, u"480,50"_s}));
    EXPECT_EQ(okno.zapisy(Pole::Firma),
              (QStringList{u"Dodavatel ISDOC s.r.o."_s, u"Dodavatel z adresáře"_s}));
    // The whole map is compared, so an unexpected extra field fails the test just as a missing one
    // does. Base 1000,00 and tax 210,00 stay beside the total 480,50: the amounts of the two
    // sources are not adjusted to each other.
    const QMap<Pole, QString> ocekavanyFormular{{Pole::Doslodne, u"05.03.2024"_s},
                                                {Pole::Ico, u"12345678"_s},
                                                {Pole::Varsymbol, u"111"_s},
                                                {Pole::Evcislo, u"FV2024001"_s},
                                                {Pole::Dic, u"CZ12345678"_s},
                                                {Pole::Firma, u"Dodavatel z adresáře"_s},
                                                {Pole::Vystaveno, u"01.03.2024"_s},
                                                {Pole::Plneni, u"29.02.2024"_s},
                                                {Pole::Splatnost, u"15.03.2024"_s},
                                                {Pole::Zaklad, u"1000,00"_s},
                                                {Pole::Dph, u"210,00"_s},
                                                {Pole::Celkem, u"480,50"_s},
                                                {Pole::Mena, u"CZK"_s}};
    EXPECT_EQ(okno.form.hodnoty, ocekavanyFormular);
    // Each value with its source.
    EXPECT_EQ(okno.doklad.zdroj(Pole::Celkem), Zdroj::Qr);
    EXPECT_EQ(okno.doklad.zdroj(Pole::Firma), Zdroj::Adresar);
    // The received date comes from the caller and not from a recognised document, so it carries no
    // source.
    EXPECT_EQ(okno.doklad.zdroj(Pole::Doslodne), Zdroj::Zadny);
    EXPECT_EQ(okno.doklad.isdoc(), doklad(u"doklad.isdoc"_s));
    EXPECT_TRUE(okno.doklad.neulozen());

    EXPECT_EQ(okno.messId, u"<abc@posta.cz>"_s);
    EXPECT_EQ(okno.aktualniPdf, pdf);
    EXPECT_EQ(okno.panel9, u"Počet stran: 1"_s);
    EXPECT_TRUE(okno.button4 && okno.groupBox1 && okno.button10 && okno.button11 && okno.button12);
    // These two flags start as true in the window, so false here proves that their handlers ran.
    EXPECT_FALSE(okno.jvCaptionPanel9);
    EXPECT_FALSE(okno.jvDateEdit4);
    EXPECT_TRUE(okno.checkBox3);
    EXPECT_FALSE(okno.checkBox4);
    // Only the ">" itself is cut from a quoted line; the space after it stays, which is why the
    // second line begins with one.
    EXPECT_EQ(okno.memo2, (QStringList{u"Dobrý den,"_s, u" příliš žluťoučký kůň"_s}));

    // The table was emptied before reading; the file holds what was found.
    EXPECT_EQ(okno.data[3].hodnota, QString());
    EXPECT_EQ(okno.data[11].hodnota, u"222"_s);
    EXPECT_EQ(okno.data[22].hodnota, u"111"_s);
    const QByteArray txq = obsah(doklad(u"doklad.txq"_s));
    // Counted on the raw bytes, because splitting into lines would not show whether the endings
    // are CR LF or whether the last row has one.
    EXPECT_EQ(txq.count("\r\n"), 42);
    const QStringList radky = split_lines(from_cp1250(txq));
    ASSERT_EQ(radky.size(), 42);
    // Table index and file row agree: data[11] is row 11 and data[22] is row 22. The blank after
    // the number belongs to the check, as without it a value such as 2225 would pass too.
    EXPECT_TRUE(radky[11].startsWith(u"X-VS:   222 "_s)) << radky[11].toStdString();
    EXPECT_TRUE(radky[22].startsWith(u"VS:     111 "_s)) << radky[22].toStdString();
}

// Which companions and codes decide the type and what the form shows.
struct Vetev {
    const char* nazev;
    // The two switches isdoc and qr choose which files the test prepares; the fields after them
    // are what the load must give.
    bool isdoc;
    bool qr;
    bool faktura;
    QString varsymbol;
    QString celkem;
    QString zaklad;
};

// gtest finds this by argument type and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const Vetev& p, std::ostream* os) {
    *os << p.nazev;
}

// The parameter is added in a derived fixture so that the plain TEST_F tests can go on using
// Nacitani without one.
class NacitaniVetve : public Nacitani, public ::testing::WithParamInterface<Vetev> {};

TEST_P(NacitaniVetve, TypAFormular) {
    const Vetev& v = GetParam();
    const QString pdf = doklad(u"doklad.pdf"_s);
    if (v.qr)
        pdf_s_qr(pdf);
    else
        pdf_bez_qr(pdf);
    if (v.isdoc)
        zapis(doklad(u"doklad.isdoc"_s), isdoc_text(u"111"_s));

    // An empty received date and message id are valid input: the date step writes nothing to the
    // form and the load still completes.
    okno.nacti(pdf, QString(), QString());

    EXPECT_EQ(okno.volani().contains(u"oznacFakturu"_s), v.faktura);
    EXPECT_EQ(okno.checkBox3, v.faktura);
    EXPECT_EQ(okno.form.text(Pole::Varsymbol), v.varsymbol);
    EXPECT_EQ(okno.form.text(Pole::Celkem), v.celkem);
    EXPECT_EQ(okno.form.text(Pole::Zaklad), v.zaklad);
    EXPECT_TRUE(okno.button4);
    EXPECT_TRUE(okno.groupBox1);
    EXPECT_FALSE(okno.jvDateEdit4);
    EXPECT_FALSE(okno.button10); // no e-mail text came with the PDF
    // Looks for the key and not for an empty text, so even a blank write to the field would fail.
    EXPECT_FALSE(okno.form.hodnoty.contains(Pole::Doslodne));
    EXPECT_EQ(okno.messId, QString());

    // The QR data file is written with all 42 rows even when no code was found; its value columns
    // are then blank.
    const QStringList radky = split_lines(read_text_file(doklad(u"doklad.txq"_s)));
    ASSERT_EQ(radky.size(), 42);
    if (!v.isdoc && !v.qr) {
        // With neither source no field is touched at all, not even with an empty or zero value.
        EXPECT_TRUE(okno.udalosti.filter(u"pole:"_s).isEmpty()) << okno.udalosti.join(u'\n').toStdString();
        EXPECT_TRUE(vyplnene_radky(radky).isEmpty());
    } else {
        EXPECT_FALSE(vyplnene_radky(radky).isEmpty());
    }
}

// The payment code alone gives a total of 480,50 and the base shows as 0,00. With both sources the
// symbol 111 and the base 1000,00 come from the ISDOC and the total 480,50 from the code. The
// names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Nacitani, NacitaniVetve,
    ::testing::Values(Vetev{"nothing", false, false, false, {}, {}, {}},
                      Vetev{"qr_only", false, true, true, u"222"_s, u"480,50"_s, u"0,00"_s},
                      Vetev{"isdoc_only", true, false, true, u"111"_s, u"1210,00"_s, u"1000,00"_s},
                      Vetev{"isdoc_and_qr", true, true, true, u"111"_s, u"480,50"_s, u"1000,00"_s}),
    [](const auto& info) { return std::string(info.param.nazev); });

// A QR code with an invoice block carrying "VS" replaces the ISDOC's symbol.
TEST_F(Nacitani, QrSBlokemFakturyPrepiseVsZIsdoc) {
    const QString pdf = doklad(u"doklad.pdf"_s);
    // "%2A" is an escaped asterisk, so the block reads SID*1.0*ID:FV2024001*VS:333*DD:20240301
    // once decoded. Written plainly, the asterisks would end the X-INV field of the outer code.
    pdf_s_qr(pdf, platebni_kod() + "*X-INV:SID%2A1.0%2AID:FV2024001%2AVS:333%2ADD:20240301");
    zapis(doklad(u"doklad.isdoc"_s), isdoc_text(u"111"_s));
    okno.nacti(pdf, QString(), QString());
    EXPECT_EQ(okno.form.text(Pole::Varsymbol), u"333"_s);
    EXPECT_EQ(okno.doklad.zdroj(Pole::Varsymbol), Zdroj::Qr);
    EXPECT_EQ(okno.doklad.zdroj(Pole::Evcislo), Zdroj::Isdoc) << "the same number in both stays the ISDOC's";
}

// Companions are named by replacing ".pdf" in any letter case; a path without it gets the
// extension appended, so the QR data file never replaces the PDF; folders keep their names.
struct Nazev {
    // The paths below are relative to "doklady" and may contain a folder.
    const char* nazev;
    QString pdf;
    QString isdoc;
    QString txq;
};

void PrintTo(const Nazev& p, std::ostream* os) {
    *os << p.nazev;
}

// Runs each naming case in a fresh folder and window, so companions of one case cannot be found by
// another.
class NacitaniNazvy : public Nacitani, public ::testing::WithParamInterface<Nazev> {};

TEST_P(NacitaniNazvy, Spolecnici) {
    const Nazev& n = GetParam();
    const QString pdf = doklad(n.pdf);
    // Needed for the cases whose name contains a folder; for the others the folder exists already
    // and mkpath simply succeeds.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pdf).path()));
    pdf_bez_qr(pdf);
    const QByteArray puvodni = obsah(pdf);
    // Without this, two failed reads would compare as equal below and the overwrite check would
    // prove nothing.
    ASSERT_FALSE(puvodni.isEmpty());
    // The PDF has no QR code, so 444 can reach the form only if the loader looked for the ISDOC
    // under exactly this name.
    zapis(doklad(n.isdoc), isdoc_text(u"444"_s));

    okno.nacti(pdf, QString(), QString());

    EXPECT_EQ(obsah(pdf), puvodni);
    EXPECT_EQ(split_lines(read_text_file(doklad(n.txq))).size(), 42);
    EXPECT_EQ(okno.form.text(Pole::Varsymbol), u"444"_s);
    // The status line shows the bare file name, without the folder.
    EXPECT_EQ(okno.stav, u"Zpracovávám: "_s + QFileInfo(n.pdf).fileName());
}

// "DOKLAD.PDF" becomes "DOKLAD.isdoc", while "sken.bin" keeps its ending and becomes
// "sken.bin.isdoc". In "faktury.pdf.d/doc.pdf" only the ending of the file name is replaced; in
// "Došlé.PDF/sken" the ".PDF" belongs to the folder and must stay.
INSTANTIATE_TEST_SUITE_P(
    Nacitani, NacitaniNazvy,
    ::testing::Values(Nazev{"capitals", u"DOKLAD.PDF"_s, u"DOKLAD.isdoc"_s, u"DOKLAD.txq"_s},
                      Nazev{"no_extension", u"doklad"_s, u"doklad.isdoc"_s, u"doklad.txq"_s},
                      Nazev{"other_extension", u"sken.bin"_s, u"sken.bin.isdoc"_s, u"sken.bin.txq"_s},
                      Nazev{"folder_named_pdf", u"faktury.pdf.d/doc.pdf"_s, u"faktury.pdf.d/doc.isdoc"_s,
                            u"faktury.pdf.d/doc.txq"_s},
                      Nazev{"folder_named_pdf_no_extension", u"Došlé.PDF/sken"_s, u"Došlé.PDF/sken.isdoc"_s,
                            u"Došlé.PDF/sken.txq"_s}),
    [](const auto& info) { return std::string(info.param.nazev); });

// The e-mail text is read in the code page, or in the encoding its byte-order mark names.
struct Email {
    const char* nazev;
    // Raw bytes as they lie on disk, since the encoding is part of what is tested.
    QByteArray bajty;
    QStringList radky;
};

void PrintTo(const Email& p, std::ostream* os) {
    *os << p.nazev;
}

class NacitaniEmailu : public Nacitani, public ::testing::WithParamInterface<Email> {};

TEST_P(NacitaniEmailu, TextVMemo2) {
    const Email& e = GetParam();
    const QString pdf = doklad(u"doklad.pdf"_s);
    pdf_bez_qr(pdf);
    zapis(doklad(u"doklad.eml"_s), e.bajty);
    okno.nacti(pdf, QString(), QString());
    EXPECT_EQ(okno.memo2, e.radky);
    // The button is enabled only when the e-mail text is not empty.
    EXPECT_TRUE(okno.button10);
}

// One quote mark is removed per line, so ">> úpěl" keeps its second one. In the HTML mail the
// title, the tags and the literal "#$D#$A" are gone from the result, and "&nbsp;" vanishes without
// leaving a space, which joins the two words into "Zaplaťteprosím".
INSTANTIATE_TEST_SUITE_P(
    Nacitani, NacitaniEmailu,
    ::testing::Values(Email{"cp1250",
                            to_cp1250(u"Dobrý den,\r\n> příliš žluťoučký kůň\r\n>> úpěl ďábelské ódy\r\n"_s),
                            {u"Dobrý den,"_s, u" příliš žluťoučký kůň"_s, u"> úpěl ďábelské ódy"_s}},
                      Email{"utf8_bom",
                            "\xEF\xBB\xBF" +
                                u"<html><head><title>Faktura</title></head><body><p>Zaplaťte&nbsp;prosím"
                                "</p>#$D#$A<p>Děkujeme, Šárka</p></body></html>"_s.toUtf8(),
                            {u"Zaplaťteprosím"_s, u"Děkujeme, Šárka"_s}}),
    [](const auto& info) { return std::string(info.param.nazev); });

// A failing step ends the pipeline there: nothing after it runs and "uložit" stays disabled.
struct Selhani {
    const char* nazev;
    // Runs after the default path is set and before the load; it may create files and change both
    // arguments through the references.
    std::function<void(Nacitani&, QString& pdf, QString& edatm)> priprava;
    QString posledni; // the last call that ran
    bool txq;         // the QR data file was written
    bool prevod;      // a conversion error (ChybaPrevodu)
};

void PrintTo(const Selhani& p, std::ostream* os) {
    *os << p.nazev;
}

class NacitaniSelhani : public Nacitani, public ::testing::WithParamInterface<Selhani> {};

// Each case checks three things about the stopping point: the kind of error, the last logged call
// and whether the QR data file already exists.
TEST_P(NacitaniSelhani, KonciVKroku) {
    const Selhani& s = GetParam();
    QString pdf = doklad(u"doklad.pdf"_s);
    QString edatm;
    s.priprava(*this, pdf, edatm);

    // Handlers are tried in order, so ChybaPrevodu has to stay ahead of Chyba, where a more
    // general handler cannot take it and leave prevod false. An exception of another type is not
    // caught and fails the test through gtest.
    bool chyba = false, prevod = false;
    try {
        okno.nacti(pdf, edatm, u"id"_s);
    } catch (const ChybaPrevodu& e) {
        chyba = prevod = true;
        EXPECT_FALSE(e.zprava().isEmpty());
    } catch (const Chyba& e) {
        chyba = true;
        EXPECT_FALSE(e.zprava().isEmpty());
    }
    ASSERT_TRUE(chyba);
    EXPECT_EQ(prevod, s.prevod);
    const QStringList volani = okno.volani();
    if (s.posledni.isEmpty()) { // refused before the window changed
        EXPECT_TRUE(volani.isEmpty()) << volani.join(u'\n').toStdString();
    } else {
        ASSERT_FALSE(volani.isEmpty());
        // Compared by prefix, because some entries carry a text after the colon.
        EXPECT_TRUE(volani.last().startsWith(s.posledni)) << volani.join(u'\n').toStdString();
    }
    EXPECT_FALSE(okno.button4);
    EXPECT_FALSE(okno.groupBox1);
    EXPECT_EQ(QFileInfo::exists(doklad(u"doklad.txq"_s)), s.txq);
    EXPECT_FALSE(okno.form.hodnoty.contains(Pole::Doslodne));
}

// The cases follow the pipeline: a bad file is refused before the window changes, a bad working
// folder or ISDOC stops it after the status line, and a bad date stops it only after the QR data
// file was written.
INSTANTIATE_TEST_SUITE_P(
    Nacitani, NacitaniSelhani,
    ::testing::Values(
        Selhani{"missing_pdf", [](Nacitani&, QString&, QString&) {}, QString(), false, false},
        Selhani{"not_a_pdf", [](Nacitani&, QString& pdf, QString&) { zapis(pdf, "Toto je text.\n"); },
                QString(), false, false},
        Selhani{"named_pipe",
                [](Nacitani&, QString& pdf, QString&) {
                    // Opening a pipe for reading waits for a writer, so the load has to refuse it
                    // by its type; otherwise the test would hang.
                    ASSERT_EQ(::mkfifo(QFile::encodeName(pdf).constData(), 0600), 0);
                },
                QString(), false, false},
        Selhani{"link_to_device",
                [](Nacitani&, QString& pdf, QString&) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, pdf)); },
                QString(), false, false},
        Selhani{"folder", [](Nacitani&, QString& pdf, QString&) { ASSERT_TRUE(QDir().mkpath(pdf)); },
                QString(), false, false},
        // a missing "vyber_dat" is made; a file of that name cannot be
        Selhani{"vyber_dat_is_a_file",
                [](Nacitani& t, QString& pdf, QString&) {
                    pdf_s_qr(pdf);
                    // SetUp made the folder, so it must go before a file can take its name.
                    ASSERT_TRUE(QDir(t.slozka.cesta(u"vyber_dat"_s)).removeRecursively());
                    zapis(t.slozka.cesta(u"vyber_dat"_s), "x");
                },
                u"setStav:"_s, false, false},
        Selhani{"broken_isdoc",
                [](Nacitani& t, QString& pdf, QString&) {
                    // The PDF does carry a code, so the missing QR data file shows that the ISDOC
                    // error stopped the load before that file was written.
                    pdf_s_qr(pdf);
                    zapis(t.doklad(u"doklad.isdoc"_s), "<Invoice><ID>1</ID>");
                },
                u"setStav:"_s, false, false},
        Selhani{"unreadable_edatm",
                [](Nacitani&, QString& pdf, QString& edatm) {
                    pdf_s_qr(pdf);
                    // Well formed but not a day of the calendar: February 2024 has 29 days.
                    edatm = u"31.02.2024"_s;
                },
                u"zakazPrijatoDne"_s, true, true},
        Selhani{"edatm_no_date",
                [](Nacitani&, QString& pdf, QString& edatm) {
                    pdf_bez_qr(pdf);
                    edatm = u"včera"_s;
                },
                u"zakazPrijatoDne"_s, true, true}),
    [](const auto& info) { return std::string(info.param.nazev); });

TEST(DatumPrijeti, Formaty) {
    EXPECT_EQ(datum_prijeti(u"05.03.2024"_s), QDate(2024, 3, 5));
    EXPECT_EQ(datum_prijeti(u"5.3.2024"_s), QDate(2024, 3, 5));
    EXPECT_EQ(datum_prijeti(u"29.02.2024"_s), QDate(2024, 2, 29));
    // In turn: a leap day in a common year, year first, month 13, slashes, and a blank. The single
    // space is an error here, unlike the empty string, with which the pipeline loads normally.
    for (const QString& spatne : {u"29.02.2023"_s, u"2024-03-05"_s, u"05.13.2024"_s, u"05/03/2024"_s, u" "_s})
        EXPECT_THROW(datum_prijeti(spatne), ChybaPrevodu) << spatne.toStdString();
}

// Only a regular file (or a link to one) with the PDF header in its first 1024 bytes is loaded.
TEST_F(Nacitani, OverPdf) {
    const QString pdf = doklad(u"doklad.pdf"_s);
    pdf_bez_qr(pdf);
    // Real PDF bytes, reused below with padding in front to move the header.
    const QByteArray pravy = obsah(pdf);
    struct Pripad {
        const char* nazev;
        // Creates whatever should lie at the given path, or nothing for the missing file.
        std::function<void(const QString&)> priprava;
        QString zprava; // empty: accepted
    };
    // "%1" stays in the text until the comparison, where each case puts in its own path.
    const QString neniPdf = u"Soubor %1 není dokument PDF; nebyl načten."_s;
    const QString neobycejny =
        u"%1 není obyčejný soubor (je to složka, pojmenovaná roura nebo zařízení); načíst lze jen soubor PDF."_s;
    // The header "%PDF-" has 5 bytes. After 1019 bytes of padding it ends at byte 1024 and is
    // still accepted; after 1020 it ends at byte 1025 and is not. Links are judged by their
    // target, so a link to a PDF passes and a link to a pipe does not.
    const std::vector<Pripad> pripady{
        {"pdf", [&](const QString& c) { zapis(c, pravy); }, {}},
        {"header_after_1019_bytes", [&](const QString& c) { zapis(c, QByteArray(1019, 'x') + pravy); }, {}},
        {"link_to_pdf", [&](const QString& c) { ASSERT_TRUE(QFile::link(pdf, c)); }, {}},
        {"header_after_1020_bytes", [&](const QString& c) { zapis(c, QByteArray(1020, 'x') + pravy); },
         neniPdf},
        {"text", [](const QString& c) { zapis(c, "Faktura č. 17\n"); }, neniPdf},
        {"empty", [](const QString& c) { zapis(c, QByteArray()); }, neniPdf},
        {"missing", [](const QString&) {}, u"Soubor %1 neexistuje."_s},
        {"named_pipe",
         [](const QString& c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c).constData(), 0600), 0); },
         neobycejny},
        {"link_to_named_pipe",
         [&](const QString& c) {
             // The pipe gets a name of its own beside the path, because the path itself has to be
             // the link.
             const QString roura = c + u".roura"_s;
             ASSERT_EQ(::mkfifo(QFile::encodeName(roura).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(roura, c));
         },
         neobycejny},
        {"device", [](const QString& c) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, c)); }, neobycejny},
        {"folder", [](const QString& c) { ASSERT_TRUE(QDir().mkpath(c)); }, neobycejny},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // One file name per case, so what one case leaves behind does not affect the next.
        const QString cesta = doklad(QString::fromLatin1(p.nazev) + u".pdf"_s);
        p.priprava(cesta);
        if (p.zprava.isEmpty()) {
            EXPECT_NO_THROW(over_pdf(cesta));
            continue;
        }
        try {
            over_pdf(cesta);
            // Reached only if over_pdf returned; without it a wrongly accepted file would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), p.zprava.arg(cesta));
        }
    }
}

// --- the folder route "ze složky"

class ZeSlozky : public Nacitani {
  protected:
    // Where the folder route puts its copy of the loaded document, asked from the program's own
    // path function and not spelled out here.
    QString propojeni() const { return soubory_pripojeni(slozka.slozka()).doklad; }
    // Stands in for the user: answers and chosen files are set before the call, and the dialogs
    // shown are kept for checking.
    ZkusebniDialogy dialogy;
};

// Going back at the question must leave the document, the form and the window exactly as they
// were.
TEST_F(ZeSlozky, ZpetNechaNactenyDoklad) {
    const QString predchozi = doklad(u"predchozi.pdf"_s);
    pdf_bez_qr(predchozi);
    okno.doklad.otevri(predchozi);
    okno.doklad.nastav(Pole::Varsymbol, u"999"_s, Zdroj::Rucne);
    okno.doklad.setNeulozen(true);
    // Opening and filling the document has logged events too; they are dropped so that the log
    // shows the route alone.
    okno.udalosti.clear();
    dialogy.odpovez(mrCancel);

    nacti_ze_slozky(okno.doklad, okno.hledaniDodavatele());

    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    const Dialog& d = dialogy.zobrazene[0];
    EXPECT_EQ(d.caption, u"Zásobník PDF dokladů"_s);
    EXPECT_EQ(d.text, u"Načtený doklad, pokračovat?"_s);
    EXPECT_EQ(d.druh, DruhDialogu::Potvrzeni);
    EXPECT_EQ(d.captions, (QStringList{u"pokračuj"_s, u"zpět"_s}));
    // Paired with the captions by position: "pokračuj" returns mrOk and "zpět" returns mrCancel.
    EXPECT_EQ(d.results, (QVector<int>{mrOk, mrCancel}));
    EXPECT_TRUE(okno.udalosti.isEmpty());
    // The file dialog must not open once the user has gone back.
    EXPECT_TRUE(dialogy.souborove.isEmpty());
    EXPECT_TRUE(okno.button4);
    EXPECT_EQ(okno.aktualniPdf, predchozi);
    EXPECT_EQ(okno.form.text(Pole::Varsymbol), u"999"_s);
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(ZeSlozky, ZrusenyVyberNechaOknoVycistene) {
    // The unsaved mark is enough to bring up the question, even with no PDF opened.
    okno.doklad.setNeulozen(true);
    okno.udalosti.clear();
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"propojeni"_s)));
    // A copy left by an earlier document, which the route has to remove even though no new one is
    // chosen.
    zapis(propojeni(), "stary doklad");
    dialogy.odpovez(mrOk);
    // An empty path stands for a cancelled file dialog.
    dialogy.vyberSoubor(QString());

    nacti_ze_slozky(okno.doklad, okno.hledaniDodavatele());

    // The full log is compared here, field writes included: clearing is the only thing that
    // happened.
    EXPECT_EQ(okno.udalosti, QStringList{u"vycisti"_s});
    EXPECT_FALSE(okno.button4);
    EXPECT_FALSE(QFileInfo::exists(propojeni()));
    EXPECT_TRUE(QFileInfo(slozka.cesta(u"propojeni"_s)).isDir());
    ASSERT_EQ(dialogy.souborove.size(), 1);
    const SouborovyDialog& d = dialogy.souborove[0];
    EXPECT_EQ(d.title, u"PDF faktury"_s);
    // ISDOCX and e-invoice XML are documents too.
    EXPECT_EQ(d.filter, u"PDF faktury a e-faktury (*.pdf *.isdocx *.isdoc *.xml)"_s);
    EXPECT_EQ(d.defaultSuffix, u"pdf"_s);
    EXPECT_EQ(d.acceptCaption, u"připojit"_s);
    EXPECT_TRUE(d.mustExist);
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(ZeSlozky, NactenyDokladSeZkopiruje) {
    const QString pdf = doklad(u"faktura.pdf"_s);
    pdf_s_qr(pdf);
    dialogy.vyberSoubor(pdf);

    nacti_ze_slozky(okno.doklad, okno.hledaniDodavatele());

    EXPECT_TRUE(dialogy.zobrazene.isEmpty()); // nothing loaded: no question
    const QStringList volani = okno.volani();
    // Guards the access to volani[1] below.
    ASSERT_GE(volani.size(), 2);
    EXPECT_EQ(volani.first(), u"vycisti"_s);
    EXPECT_EQ(volani[1], u"setMessId:"_s);
    EXPECT_EQ(volani.last(), u"povolUlozeni"_s);
    EXPECT_EQ(okno.aktualniPdf, pdf);
    EXPECT_EQ(okno.form.text(Pole::Varsymbol), u"222"_s);
    // Today's date from the clearing stays: the folder route brings no date.
    EXPECT_EQ(okno.form.text(Pole::Doslodne), QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    // The copy is byte for byte the chosen PDF.
    EXPECT_EQ(obsah(propojeni()), obsah(pdf));
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(ZeSlozky, NezdareneNacteniNekopiruje) {
    const QString pdf = doklad(u"faktura.pdf"_s);
    pdf_s_qr(pdf);
    // The PDF is good and the failure comes from its companion, so the load breaks off after it
    // has begun.
    zapis(doklad(u"faktura.isdoc"_s), "neni to XML");
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"propojeni"_s)));
    zapis(propojeni(), "stary doklad");
    dialogy.vyberSoubor(pdf);

    EXPECT_THROW(nacti_ze_slozky(okno.doklad, okno.hledaniDodavatele()), Chyba);

    // The old copy is gone and no new one was made, so a failed load leaves nothing that could be
    // attached by mistake.
    EXPECT_FALSE(QFileInfo::exists(propojeni()));
    EXPECT_FALSE(okno.button4);
    EXPECT_EQ(okno.volani().last(), u"setStav:Zpracovávám: faktura.pdf"_s);
}

// A file that is not a PDF chosen in the dialog: nothing is loaded, written or copied.
TEST_F(ZeSlozky, SouborKteryNeniPdf) {
    const QString pdf = doklad(u"poznámky.pdf"_s);
    zapis(pdf, "Toto není PDF.\n");
    dialogy.vyberSoubor(pdf);

    try {
        nacti_ze_slozky(okno.doklad, okno.hledaniDodavatele());
        ADD_FAILURE() << "no error";
    } catch (const Chyba& e) {
        EXPECT_EQ(e.zprava(), u"Soubor %1 není dokument PDF; nebyl načten."_s.arg(pdf));
    }

    // The window was cleared before the chosen file was checked, so the previous document is not
    // restored when the file is refused.
    EXPECT_EQ(okno.volani(), QStringList{u"vycisti"_s});
    EXPECT_FALSE(okno.button4);
    EXPECT_FALSE(okno.groupBox1);
    EXPECT_TRUE(okno.aktualniPdf.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(doklad(u"poznámky.txq"_s)));
    EXPECT_FALSE(QFileInfo::exists(propojeni()));
    EXPECT_EQ(dialogy.neocekavane, 0);
}

} // namespace
