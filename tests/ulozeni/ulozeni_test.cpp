// Saving a document against the real server and the real stamping program: the checks with their
// messages and focus, the new record (numbering, stamp, archive, QR data, queue write-back), the
// correction save with and without a replacement PDF, the other-document save, and saves that fail
// part-way.
#include "core/common/dialogy_test.h"
#include "core/common/formular.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/razitko.h"
#include "core/register/stavy.h"
#include "core/register/ulozeni.h"
#include "core/document/doklad.h"
#include "core/document/ulozeni_dokladu.h"
#include "flows/davka/davka_dokladu.h"
#include "flows/nacitani/tok_dokladu.h"
#include "tests/intake/doklady.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/maly_disk.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

using test::obsah;

// A batch as the save flow sees it: open while `emaily`; the save's "next" is recorded.
class ZaznamovaDavka : public DavkaDokladu {
  public:
    // Both arguments are held by reference, so the batch reads the window's `emaily` at the moment
    // it is asked and writes straight into the window's `kroky`. Both must outlive the batch; in
    // ZaznamoveOkno::uloz it is a local object that uses the window's own members.
    ZaznamovaDavka(const bool& otevrena, QStringList& kroky) : m_otevrena(otevrena), m_kroky(kroky) {}
    bool otevrena() const override { return m_otevrena; }
    // Each override appends its own word, so a flow that called another method of the batch than
    // the expected one would break the exact comparison of `kroky`.
    void ulozeno() override { m_kroky << u"dalsi"_s; }
    void dalsi() override { m_kroky << u"tlacitko"_s; }
    void dalsiDoklad() override { m_kroky << u"rozhodnuto"_s; }
    void ponech() override { m_kroky << u"ponech"_s; }
    void odmitni(const QString&) override { m_kroky << u"odmitni"_s; }

  private:
    // A reference to a const bool would also bind to a temporary and dangle; pass a variable that
    // lives as long as the batch.
    const bool& m_otevrena;
    QStringList& m_kroky;
};

// The window as the save flow leaves it: the document built from the form and the values of the
// window, saved by the flow of "uložit"; what the document, the flow and the batch signalled, in
// order.
class ZaznamoveOkno {
  public:
    // Document, flow and batch are built anew for each call, so nothing passes from one save to
    // the next except `kroky` and `emaily`.
    VysledekUlozeni uloz(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p, const NastaveniUlozeni& n) {
        Doklad d;
        // The fields go in as typed by hand, in the form's own text, so the checks and conversions
        // of the save meet exactly the text the test wrote.
        for (const Pole pole : {Pole::Doslodne, Pole::Rada, Pole::Ico, Pole::Varsymbol, Pole::Evcislo, Pole::Dic,
                                Pole::Firma, Pole::Vystaveno, Pole::Plneni, Pole::Splatnost, Pole::Zaklad, Pole::Dph,
                                Pole::Celkem, Pole::Mena})
            d.nastav(pole, f.text(pole), Zdroj::Rucne);
        // The split is at '\n' alone: "Dobrý den,\r\nfaktura v příloze." gives "Dobrý den,\r" and
        // "faktura v příloze.", and the '\r' survives until the lines are joined again. Splitting
        // an empty text would give a list with one empty line, hence the separate empty list.
        d.nacti(p.aktualni_pdf, p.mess_id, p.text_email.isEmpty() ? QStringList() : p.text_email.split(u'\n'));
        // With both flags set the invoice wins; with neither the type stays unchosen, which the
        // first check of the save refuses.
        d.setTyp(p.faktura ? TypDokladu::Faktura : p.jiny_doklad ? TypDokladu::JinyDoklad : TypDokladu::Nezvolen);
        d.setZaznam(p.otevreny_zaznam);
        d.setNahradaPdf(p.nahrada_pdf);
        d.setPoznamka(p.vlozeno_poznamka);
        d.setNeulozen(true);
        // This proves that the detour through the document lost nothing. Without it a save test
        // could pass or fail over values other than those in `p`. The expectation is not fatal, so
        // the save still runs after a mismatch.
        EXPECT_EQ(podklad_ulozeni(d), p) << "the document carries what the window gave";

        // The flow and the connections come after the document has been filled, so the signals of
        // the filling itself are not recorded and `kroky` holds just what the save caused.
        TokDokladu tok(d, db);
        QObject::connect(&d, &Doklad::zmenaUlozeni, [this](bool neulozen) {
            if (!neulozen)
                kroky << u"zakaz"_s;
        });
        QObject::connect(&d, &Doklad::uvolnitPdf, [this] { kroky << u"prohlizec"_s; });
        QObject::connect(&d, &Doklad::vycisten, [this] { kroky << u"vycisti"_s; });
        // The batch is open or closed according to `emaily`, so a test has to set the flag before
        // it calls uloz.
        ZaznamovaDavka davka(emaily, kroky);
        tok.pridejDavku(davka);
        QObject::connect(&tok, &TokDokladu::obnovitPrehled, [this] { kroky << u"prehled"_s; });
        // An exception of the save passes through to the test, and the steps recorded up to then
        // stay in `kroky`. The tests of failed saves use this to see how far the window had got.
        return tok.uloz(n);
    }
    // Steps pile up over several saves. A test that compares the list after a second save has to
    // clear it first or use a window of its own.
    QStringList kroky;
    bool emaily = false;
};

// A complete, valid invoice of 15.03.2024.
FormularMapa faktura() {
    // The amounts add up, 1000.50 + 210.25 = 1210.75, and are written partly with a decimal comma
    // and partly with a point, so each save made from this form also covers both spellings. A test
    // that changes one amount has to change the others with it.
    FormularMapa f;
    const std::map<Pole, QString> hodnoty = {
        {Pole::Doslodne, u"15.03.2024"_s}, {Pole::Rada, u"2"_s},           {Pole::Ico, u"12345678"_s},
        {Pole::Varsymbol, u"2024001"_s},   {Pole::Evcislo, u"FV-1/24"_s}, {Pole::Dic, u"CZ12345678"_s},
        {Pole::Firma, u"Dodavatel s.r.o."_s}, {Pole::Vystaveno, u"01.03.2024"_s}, {Pole::Plneni, u"29.02.2024"_s},
        {Pole::Splatnost, u"15.04.2024"_s}, {Pole::Zaklad, u"1000,50"_s}, {Pole::Dph, u"210.25"_s},
        {Pole::Celkem, u"1210,75"_s},       {Pole::Mena, u"CZK"_s}};
    for (const auto& [p, v] : hodnoty)
        f.setText(p, v);
    return f;
}

class Ulozeni : public ::testing::Test {
  protected:
    // Each test starts with an empty schema and a program folder of its own. A failed ASSERT here
    // keeps the test body from running, so no test works with half of the setup.
    void SetUp() override {
        test::obnov_schema();
        ASSERT_TRUE(doklady.isValid());
        // the stamping program lies in the program folder
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
        // The permissions are set explicitly because the copy has to be executable: the save runs
        // this program to stamp the PDF.
        QFile::setPermissions(slozka.cesta(u"razitko"_s), QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
        // The statements of this connection are written to a file in the program folder, which the
        // new-record test later searches for table changes.
        db.nastavTrace(slozka.cesta(u"monitor.sql"_s));
        db.nastav(test::nastaveni_testdb());
        // The save's clock stands still at this time. It shows up in the archive names as
        // 240315142530, that is year, month, day, hour, minute and second with two digits each.
        hodiny = QDateTime(QDate(2024, 3, 15), QTime(14, 25, 30));
        // The lambda reads the member at each call, so a test can move the clock after the setup
        // by assigning to `hodiny`.
        nastaveni.hodiny = [this] { return hodiny; };
    }

    // A loaded one-page PDF beside its QR data file (and an ISDOC companion when asked).
    QString nactene_pdf(const QString& jmeno, bool isdoc = false) {
        // The name may contain a subfolder, which has to exist already; nothing here creates it.
        const QString pdf = doklady.filePath(jmeno);
        test::jednoduche_pdf(pdf, 1);
        // each document its own bytes (a second save of the same bytes is a duplicate)
        QFile f(pdf);
        // The added line is a PDF comment holding the file's path, so it changes the bytes but not
        // the page. Two documents made under different paths therefore differ, while the same path
        // adds the same comment again.
        if (!f.open(QIODevice::Append) || f.write("% " + pdf.toUtf8() + '\n') <= 0)
            ADD_FAILURE() << "cannot write " << pdf.toStdString();
        // The second line has letters outside ASCII, so a wrong encoding anywhere between this
        // file and the qdata column shows up in the new-record test.
        write_text_file(companion_path(pdf, u".txq"_s), {u"SPD*1.0*ACC:CZ12*AM:1210.75*X-VS:2024001"_s, u"ČŘ"_s});
        if (isdoc)
            test::zapis(companion_path(pdf, u".isdoc"_s), "<Invoice/>");
        return pdf;
    }

    // The values of a plain new invoice from a folder: message id, opened record and replacement
    // mode keep their defaults, and a test sets those it needs on top.
    PodkladUlozeni novy(const QString& pdf) {
        PodkladUlozeni p;
        p.faktura = true;
        p.aktualni_pdf = pdf;
        p.text_email = u"Dobrý den,\r\nfaktura v příloze."_s;
        p.vlozeno_poznamka = u"poznámka"_s;
        return p;
    }

    // Gives the first column of the first row, so it serves for single values such as an id as
    // well as for counts. No row at all gives -1, which cannot be mistaken for a count of 0.
    qint64 pocet(const QString& sql) {
        const DbVysledek v = db.dotaz(sql);
        return v.prazdny() ? -1 : v[0].cele(v.sloupce.first());
    }

    // An inbox record written directly (status columns as given).
    void zaznam(qint64 porsken, const QString& ico, const QString& vs, const QString& odmitnuta = {}) {
        // The stored "PDF" is a marker and not a real document. The correction tests compare it
        // byte for byte to see whether the column was touched. Left out, `odmitnuta` makes an
        // active record.
        db.prikaz(u"insert into vorna_pdf_zasobnik (porsken, ico, varsymbol, odmitnuta, doslodne, rada, firma, "
                  "pdf) values (?, ?, ?, ?, '2024-01-02', '1', 'Stará firma', 'PDFDATA')"_s,
                  {DbHodnota::cele(porsken), DbHodnota::text(ico), DbHodnota::text(vs), DbHodnota::text(odmitnuta)});
    }

    // The e-mail queue with one document of the message <m1@x> in _nmess and vorna_message.
    void fronta(const QString& nazevPdf) {
        // The working table is dropped first because a test can call this more than once, and
        // "create table" would fail on the one left over.
        db.prikaz(u"drop table if exists _nmess"_s);
        db.prikaz(u"create table _nmess like vorna_message"_s);
        // The reason is filled in so that the tests can tell a save that keeps `duvod` from one
        // that empties it. The date differs from the form's received date, which shows which of
        // the two ends up on the stamp.
        db.prikaz(u"insert into vorna_message (mess_id, doslo_dne, nazev_pdf, stav, duvod) values "
                  "('<m1@x>', '2024-02-10 08:30:00', ?, '', 'dřívější důvod')"_s,
                  {DbHodnota::text(nazevPdf)});
        // Copied after the insert and with all columns, so both tables hold the same row with the
        // same id.
        db.prikaz(u"insert into _nmess select * from vorna_message"_s);
    }

    // Members are destroyed in reverse order, so the connection, which writes its trace into this
    // folder, is gone before the folder is.
    test::ProgramovaSlozka slozka;
    QTemporaryDir doklady;
    DbSpojeni db;
    ZkusebniDialogy dialogy;
    ZaznamoveOkno okno;
    QDateTime hodiny;
    NastaveniUlozeni nastaveni;
};

// ------------------------------------------------------------------ the checks

struct PripadKontroly {
    const char* popis;
    std::map<Pole, QString> pole;       // changed fields of a valid invoice
    std::function<void(PodkladUlozeni&)> podklad;
    const char* zprava;                 // nullptr: passes
    // Empty for messages that belong to no single field, such as the amounts that do not add up or
    // a missing document type.
    std::optional<Pole> fokus;
};

// Many cases break a later check as well, which fixes the order: with series and variable symbol
// both empty the message has to be the one about the series. Swapping two checks in the save would
// change a message here although each check still works.
TEST_F(Ulozeni, ChecksInTheirOrderWithMessageAndFocus) {
    // For the cases that change form fields alone and leave the values of the window as they are.
    const auto bez = [](PodkladUlozeni&) {};
    // Blanks are not treated alike. A blank company ID counts as filled and fails on its format, a
    // blank series passes, and blank amounts count as empty. The sum in the message is worked out
    // exactly and shown without trailing zeros: 100,50 + 21.1 gives 121,6, which differs from the
    // total of 121.
    const PripadKontroly pripady[] = {
        {"valid invoice", {}, bez, nullptr, {}},
        {"no type ticked", {{Pole::Rada, u""_s}}, [](PodkladUlozeni& p) { p.faktura = false; },
         "Chybí identifikace typu dokladu!", {}},
        {"other document: no further check", {{Pole::Rada, u""_s}, {Pole::Ico, u"x"_s}},
         [](PodkladUlozeni& p) { p.faktura = false; p.jiny_doklad = true; p.aktualni_pdf.clear(); }, nullptr, {}},
        {"nothing loaded, no record", {{Pole::Rada, u""_s}}, [](PodkladUlozeni& p) { p.aktualni_pdf.clear(); },
         "Chybí identifikace poslední operace!", {}},
        {"an opened record instead of a PDF", {}, [](PodkladUlozeni& p) { p.aktualni_pdf.clear(); p.otevreny_zaznam = u"2024000001"_s; },
         nullptr, {}},
        {"series empty", {{Pole::Rada, u""_s}, {Pole::Varsymbol, u""_s}}, bez, "Řada musí být vyplněna!", Pole::Rada},
        {"variable symbol empty", {{Pole::Varsymbol, u""_s}, {Pole::Ico, u""_s}}, bez,
         "Variabilní symbol musí být vyplněn!", Pole::Varsymbol},
        {"company ID empty", {{Pole::Ico, u""_s}, {Pole::Varsymbol, u"x"_s}}, bez, "IČ musí být vyplněno!", Pole::Ico},
        {"company ID a blank", {{Pole::Ico, u" "_s}}, bez, "Chyba formátu IČ!", Pole::Ico},
        {"series a blank passes", {{Pole::Rada, u" "_s}}, bez, nullptr, {}},
        {"company ID 8 digits", {{Pole::Ico, u"00012345"_s}}, bez, nullptr, {}},
        {"company ID 9 digits", {{Pole::Ico, u"123456789"_s}, {Pole::Varsymbol, u"x"_s}}, bez, "Chyba formátu IČ!", Pole::Ico},
        {"company ID 7 digits and a letter", {{Pole::Ico, u"1234567A"_s}}, bez, "Chyba formátu IČ!", Pole::Ico},
        {"company ID with a non-ASCII digit", {{Pole::Ico, u"1234567\u0663"_s}}, bez, "Chyba formátu IČ!", Pole::Ico},
        {"variable symbol 10 digits", {{Pole::Varsymbol, u"1234567890"_s}}, bez, nullptr, {}},
        {"variable symbol 11 digits", {{Pole::Varsymbol, u"12345678901"_s}, {Pole::Zaklad, u"x"_s}}, bez,
         "Chyba formátu var.symbolu!", Pole::Varsymbol},
        {"variable symbol with a letter", {{Pole::Varsymbol, u"12a"_s}}, bez, "Chyba formátu var.symbolu!", Pole::Varsymbol},
        {"amounts 1000 210 1210", {{Pole::Zaklad, u"1000"_s}, {Pole::Dph, u"210"_s}, {Pole::Celkem, u"1210"_s}}, bez, nullptr, {}},
        {"amounts 1000 210 1200", {{Pole::Zaklad, u"1000"_s}, {Pole::Dph, u"210"_s}, {Pole::Celkem, u"1200"_s}}, bez,
         "Chyba částek základ, dph, celkem!\rSoučet: 1210 celkem: 1200", {}},
        {"decimals shown with a comma, shortest",
         {{Pole::Zaklad, u"100,50"_s}, {Pole::Dph, u"21.1"_s}, {Pole::Celkem, u"121"_s}}, bez,
         "Chyba částek základ, dph, celkem!\rSoučet: 121,6 celkem: 121", {}},
        {"sums that binary floating point gets wrong", {{Pole::Zaklad, u"0,1"_s}, {Pole::Dph, u"0,2"_s}, {Pole::Celkem, u"0,3"_s}},
         bez, nullptr, {}},
        {"four decimal places exact", {{Pole::Zaklad, u"0,0001"_s}, {Pole::Dph, u"0,0002"_s}, {Pole::Celkem, u"0,0002"_s}},
         bez, "Chyba částek základ, dph, celkem!\rSoučet: 0,0003 celkem: 0,0002", {}},
        {"negative amounts (credit note)", {{Pole::Zaklad, u"-100"_s}, {Pole::Dph, u"-21"_s}, {Pole::Celkem, u"-121,00"_s}},
         bez, nullptr, {}},
        {"all three amounts empty", {{Pole::Zaklad, u""_s}, {Pole::Dph, u""_s}, {Pole::Celkem, u""_s}}, bez, nullptr, {}},
        {"all three amounts blanks", {{Pole::Zaklad, u" "_s}, {Pole::Dph, u"  "_s}, {Pole::Celkem, u""_s}}, bez, nullptr, {}},
        {"only the total filled", {{Pole::Zaklad, u""_s}, {Pole::Dph, u""_s}, {Pole::Celkem, u"1210"_s}}, bez,
         "Chyba vyplnění základ, dph, celkem!", {}},
        {"thousands separator point", {{Pole::Zaklad, u"1.000,50"_s}}, bez, "Chyba vyplnění základ, dph, celkem!", {}},
        {"thousands separator blank", {{Pole::Zaklad, u"1 000,50"_s}}, bez, "Chyba vyplnění základ, dph, celkem!", {}},
        {"letters in an amount", {{Pole::Dph, u"21O"_s}}, bez, "Chyba vyplnění základ, dph, celkem!", {}},
    };
    for (const PripadKontroly& c : pripady) {
        SCOPED_TRACE(c.popis);
        FormularMapa f = faktura();
        // The changes are laid over a valid invoice, so a refusal can come from nothing but the
        // fields named in the case.
        for (const auto& [p, v] : c.pole)
            f.setText(p, v);
        // No file is created at this path; the checks in these cases look at whether a document is
        // given and do not open it.
        PodkladUlozeni p = novy(u"/tmp/doklad.pdf"_s);
        c.podklad(p);
        const std::optional<Odmitnuti> o = zkontroluj(db, f, p);
        if (!c.zprava) {
            EXPECT_FALSE(o.has_value()) << (o ? o->zprava.toStdString() : std::string());
            // A passing case has no refusal to look at, and the ASSERT below would end the whole
            // table at this point.
            continue;
        }
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(o->zprava, QString::fromUtf8(c.zprava));
        // Two optionals are compared, so a case without a field also fails when the save does name
        // one.
        EXPECT_EQ(o->fokus, c.fokus);
    }
}

// Amounts are whole numbers of ten-thousandths, so sums are exact: 0,1 + 0,2 becomes 1000 + 2000 =
// 3000, which equals 0,3, whereas binary floating point would miss it.
TEST_F(Ulozeni, AmountsReadExactlyToFourPlaces) {
    EXPECT_EQ(desetitisiciny(u"1210,75"_s), 12107500);
    EXPECT_EQ(desetitisiciny(u" 1210.75 "_s), 12107500);
    // The fifth decimal place rounds half away from zero: 0,00005 is half a unit and gives 1, its
    // negative gives -1, and 0,00004 gives 0.
    EXPECT_EQ(desetitisiciny(u"0,00005"_s), 1);
    EXPECT_EQ(desetitisiciny(u"0,00004"_s), 0);
    EXPECT_EQ(desetitisiciny(u"-0,00005"_s), -1);
    // The largest value a qint64 holds is still read; one ten-thousandth more gives no value
    // instead of wrapping round to a negative amount.
    EXPECT_EQ(desetitisiciny(u"922337203685477,5807"_s), std::numeric_limits<qint64>::max());
    EXPECT_EQ(desetitisiciny(u"922337203685477,5808"_s), std::nullopt);
    // An empty text is "no value" and not zero, so a caller has to decide for itself what an empty
    // amount means.
    EXPECT_EQ(desetitisiciny(u""_s), std::nullopt);
    EXPECT_EQ(desetitisiciny(u"1e3"_s), std::nullopt);
    // The way back drops trailing zeros and uses a comma: 12105000 is shown as 1210,5 and 12100000
    // as 1210 without any decimal part.
    EXPECT_EQ(obecny_tvar(12100000), u"1210"_s);
    EXPECT_EQ(obecny_tvar(12105000), u"1210,5"_s);
    EXPECT_EQ(obecny_tvar(1), u"0,0001"_s);
    EXPECT_EQ(obecny_tvar(-5000), u"-0,5"_s);
    EXPECT_EQ(obecny_tvar(0), u"0"_s);
}

// The search takes company ID and variable symbol together and names the record it found. The same
// table is filled step by step, so each expectation also depends on the records inserted before
// it.
TEST_F(Ulozeni, DuplicateByCompanyIdAndVariableSymbol) {
    zaznam(2024000001, u"12345678"_s, u"2024001"_s, Odmitnuta::zrusena.toString());
    const FormularMapa f = faktura();
    const PodkladUlozeni p = novy(u"/tmp/doklad.pdf"_s);
    EXPECT_FALSE(zkontroluj(db, f, p).has_value()) << "a cancelled record blocks";

    // The cancelled record 2024000001 is still there with the same values; the message has to skip
    // it and name this one.
    zaznam(2024000002, u"12345678"_s, u"2024001"_s, Odmitnuta::pri_prevzeti.toString());
    std::optional<Odmitnuti> o = zkontroluj(db, f, p);
    ASSERT_TRUE(o.has_value()) << "a rejected record does not block";
    EXPECT_EQ(o->zprava, u"Faktura s stejným IČ a VS již připojena (id: 2024000002)!"_s);
    EXPECT_EQ(o->fokus, std::nullopt);

    // correcting that record without changing IČ and VS does not find the record itself
    PodkladUlozeni oprava = p;
    // No PDF together with an opened record number is what makes this a correction.
    oprava.aktualni_pdf.clear();
    oprava.otevreny_zaznam = u"2024000002"_s;
    EXPECT_FALSE(zkontroluj(db, f, oprava).has_value());
    // an active one of the same values does count when another record is opened
    zaznam(2024000003, u"12345678"_s, u"2024001"_s);
    // Now 2024000002 and 2024000003 both match. The opened record is left out of the search, so
    // the message has to name the other one.
    o = zkontroluj(db, f, oprava);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->zprava, u"Faktura s stejným IČ a VS již připojena (id: 2024000003)!"_s);
    // other values are no duplicate
    FormularMapa jiny = faktura();
    jiny.setText(Pole::Varsymbol, u"2024002"_s);
    EXPECT_FALSE(zkontroluj(db, jiny, p).has_value());
}

// A refusal is an ordinary result and not an exception. It comes before the stamp is drawn, before
// any write and before the document signals anything.
TEST_F(Ulozeni, RefusedSaveWritesNothingAndLeavesTheWindow) {
    const QString pdf = nactene_pdf(u"faktura.pdf"_s);
    FormularMapa f = faktura();
    f.setText(Pole::Ico, QString());
    const VysledekUlozeni v = okno.uloz(db, f, novy(pdf), nastaveni);
    EXPECT_EQ(v.druh, DruhUlozeni::Odmitnuto);
    ASSERT_TRUE(v.odmitnuti.has_value());
    EXPECT_EQ(v.odmitnuti->fokus, Pole::Ico);
    // Not even the "saved" signal may have been sent, otherwise the window would treat a refused
    // document as stored.
    EXPECT_TRUE(okno.kroky.isEmpty()) << okno.kroky.join(u' ').toStdString();
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 0);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"stamp.png"_s)));

    // The flow of "uložit" shows the refusal.
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].caption, u"Zásobník PDF dokladů"_s);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"IČ musí být vyplněno!"_s);
    EXPECT_EQ(dialogy.zobrazene[0].druh, DruhDialogu::Chyba);
    EXPECT_EQ(dialogy.zobrazene[0].captions, QStringList{u"OK"_s});
}

// ------------------------------------------------------------------ the new record

TEST_F(Ulozeni, NewDocumentIsNumberedStampedArchivedAndStored) {
    zaznam(2023000005, u"1"_s, u"1"_s); // an earlier year does not count
    const QString pdf = nactene_pdf(u"faktura 1.pdf"_s, true);
    const QString txq = companion_path(pdf, u".txq"_s);
    // Read before the save, because a successful save removes the loaded file.
    const QByteArray puvodni = obsah(pdf);
    const VysledekUlozeni v = okno.uloz(db, faktura(), novy(pdf), nastaveni);
    EXPECT_EQ(v.druh, DruhUlozeni::Novy);
    EXPECT_EQ(v.porsken, 2024000001);
    // The order matters to the window: the document is marked saved, the viewer lets go of the PDF
    // before its file is removed, then the form is cleared and the overview refreshed. No "dalsi"
    // appears because `emaily` is off.
    EXPECT_EQ(okno.kroky, (QStringList{u"zakaz"_s, u"prohlizec"_s, u"vycisti"_s, u"prehled"_s}));

    // The two times are compared with the server's clock and not with `hodiny`, which stands in
    // March 2024. The names `ted` and `ted2` carry the result of that comparison as 1 or 0.
    const DbVysledek r = db.dotaz(u"select *, vlozeno >= now() - interval 1 minute as ted, "
                                  "datcas >= now() - interval 1 minute as ted2 from vorna_pdf_zasobnik "
                                  "where porsken = 2024000001"_s);
    ASSERT_EQ(r.pocet(), 1);
    const DbRadek& z = r[0];
    // The form's texts arrive converted: 15.03.2024 as an ISO date, and both 1000,50 and 210.25
    // with a decimal point. An empty QString equals a null one here, so these comparisons do not
    // tell an empty text from NULL.
    const std::pair<const char*, QString> sloupce[] = {
        {"doslodne", u"2024-03-15"_s}, {"rada", u"2"_s},           {"ico", u"12345678"_s},
        {"varsymbol", u"2024001"_s},   {"evcislo", u"FV-1/24"_s},  {"dic", u"CZ12345678"_s},
        {"firma", u"Dodavatel s.r.o."_s}, {"vystaveno", u"2024-03-01"_s}, {"plneni", u"2024-02-29"_s},
        {"splatnost", u"2024-04-15"_s}, {"zaklad", u"1000.50"_s},  {"dph", u"210.25"_s},
        {"celkem", u"1210.75"_s},      {"mena", u"CZK"_s},         {"text_email", u"Dobrý den,\r\nfaktura v příloze."_s},
        {"vlozeno_poznamka", u"poznámka"_s}, {"mess_id", QString()}, {"komplet", Komplet::zadne.toString()},
        {"odmitnuta", QString()}};
    for (const auto& [sloupec, hodnota] : sloupce)
        EXPECT_EQ(z.text(QString::fromLatin1(sloupec)), hodnota) << sloupec;
    EXPECT_EQ(z.cele(u"ted"_s), 1);
    EXPECT_EQ(z.cele(u"ted2"_s), 1);
    EXPECT_TRUE(z.jeNull(u"porcis"_s));
    // Each line of the QR data file is stored with CR LF after it, the last one included.
    EXPECT_EQ(z.text(u"qdata"_s), u"SPD*1.0*ACC:CZ12*AM:1210.75*X-VS:2024001\r\nČŘ\r\n"_s);

    // the stored PDF is the stamped copy: the blue stamp at 465,811 of the A4 page
    const QString ulozene = doklady.filePath(u"ulozene.pdf"_s);
    test::zapis(ulozene, z.bajty(u"pdf"_s));
    EXPECT_NE(z.bajty(u"pdf"_s), puvodni);
    // The page is drawn so that one pixel equals one point, which lets the stamp's position be
    // read straight from the image.
    const QImage strana = test::vykresli(ulozene, 1);
    const QRect modre = test::modre_pixely(strana);
    ASSERT_FALSE(modre.isNull()) << "no stamp on the stored page";
    // The expected size is taken from a picture drawn with the same text, colour and height
    // setting as the save uses, so the test holds no fixed pixel numbers.
    const QSize razitko = obrazek_razitka(u"15.03.2024"_s, u"blue"_s, 40).size();
    EXPECT_NEAR(modre.left(), 465, 1.5);
    // PDF measures from the bottom of the page and the image from the top: 811 points up on a page
    // 842 high is row 842 - 811 = 31. QRect::bottom() is the last row inside the rectangle, hence
    // the + 1.
    EXPECT_NEAR(modre.bottom() + 1, strana.height() - 811, 1.5);
    // The picture counts 300 pixels to the inch and the page 72 points, so 300 pixels of the
    // picture are 72 points wide on paper.
    EXPECT_NEAR(modre.width(), razitko.width() * 72.0 / 300, 1.5);
    EXPECT_NEAR(modre.height(), razitko.height() * 72.0 / 300, 1.5);
    // The page's own text has to survive the stamping.
    EXPECT_EQ(test::text_strany(ulozene, 1), u"Strana 1"_s);

    // archived under the save's time, the loaded files gone, the stamped copy and the table too
    EXPECT_EQ(obsah(slozka.cesta(u"archiv/240315142530_faktura 1.pdf"_s)), puvodni);
    EXPECT_EQ(obsah(slozka.cesta(u"archiv/240315142530_faktura 1.isdoc"_s)), QByteArray("<Invoice/>"));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(companion_path(pdf, u".isdoc"_s)));
    EXPECT_FALSE(QFileInfo::exists(txq)) << "the QR data file is stored in qdata and goes with the document";
    EXPECT_EQ(v.archiv, slozka.cesta(u"archiv/240315142530_faktura 1.pdf"_s));
    // The stamped copy is a working file beside the loaded PDF; if it stayed, the folder would
    // offer it as another document.
    EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"faktura 1_stamped.pdf"_s)));
    EXPECT_TRUE(QFileInfo::exists(slozka.cesta(u"stamp.png"_s)));
    // the record goes straight into the inbox: no table is made, changed or dropped for a save
    const QByteArray stopa = obsah(slozka.cesta(u"monitor.sql"_s));
    for (const char* ddl : {"create temporary table", "alter table", "drop temporary table"})
        EXPECT_FALSE(stopa.contains(ddl)) << ddl;

    // the next of the year, also within the same second
    const QString druhe = nactene_pdf(u"druha.pdf"_s);
    FormularMapa f = faktura();
    // With the old variable symbol the duplicate check would refuse this save, so each further
    // document in this test gets a symbol of its own.
    f.setText(Pole::Varsymbol, u"2024002"_s);
    EXPECT_EQ(okno.uloz(db, f, novy(druhe), nastaveni).porsken, 2024000002);
    EXPECT_TRUE(QFileInfo::exists(slozka.cesta(u"archiv/240315142530_druha.pdf"_s)));
    // a file of the same name from another folder in the same second does not overwrite the first
    QDir().mkpath(doklady.filePath(u"jinde"_s));
    const QString stejne = nactene_pdf(u"jinde/faktura 1.pdf"_s, true);
    // Different content from the first companion, so the check below can tell which of the two
    // lies under which name.
    test::zapis(companion_path(stejne, u".isdoc"_s), "<Invoice>2</Invoice>");
    const QByteArray stejneObsah = obsah(stejne);
    f.setText(Pole::Varsymbol, u"2024004"_s);
    EXPECT_EQ(okno.uloz(db, f, novy(stejne), nastaveni).porsken, 2024000003);
    EXPECT_EQ(obsah(slozka.cesta(u"archiv/240315142530_faktura 1.pdf"_s)), puvodni);
    // The suffix _2 goes to the PDF and to its companion alike, so the two still belong together
    // by name.
    EXPECT_EQ(obsah(slozka.cesta(u"archiv/240315142530_faktura 1_2.pdf"_s)), stejneObsah);
    EXPECT_EQ(obsah(slozka.cesta(u"archiv/240315142530_faktura 1.isdoc"_s)), QByteArray("<Invoice/>"));
    EXPECT_EQ(obsah(slozka.cesta(u"archiv/240315142530_faktura 1_2.isdoc"_s)), QByteArray("<Invoice>2</Invoice>"));
    // a received date in the previous year continues that year
    const QString treti = nactene_pdf(u"treti.pdf"_s);
    f.setText(Pole::Varsymbol, u"2024003"_s);
    // The clock stays in 2024, so the year of the number comes from the form's received date. The
    // highest number of 2023 is 2023000005 from the start of the test, which makes this one
    // 2023000006.
    f.setText(Pole::Doslodne, u"28.12.2023"_s);
    EXPECT_EQ(okno.uloz(db, f, novy(treti), nastaveni).porsken, 2023000006);
}

TEST_F(Ulozeni, EmptyDatesAndAmounts) {
    const QString pdf = nactene_pdf(u"prazdna.pdf"_s);
    FormularMapa f = faktura();
    // The three amounts are emptied together; a single empty one among filled ones would be
    // refused by the checks.
    for (Pole p : {Pole::Vystaveno, Pole::Plneni, Pole::Splatnost, Pole::Zaklad, Pole::Dph, Pole::Celkem})
        f.setText(p, QString());
    ASSERT_EQ(okno.uloz(db, f, novy(pdf), nastaveni).druh, DruhUlozeni::Novy);
    const DbVysledek r = db.dotaz(u"select vystaveno, plneni, splatnost, zaklad, dph, celkem from vorna_pdf_zasobnik"_s);
    ASSERT_EQ(r.pocet(), 1);
    // Empty dates are stored as this fixed date while empty amounts are stored as NULL. A query
    // that looks for missing dates must not test for NULL.
    for (const char* s : {"vystaveno", "plneni", "splatnost"})
        EXPECT_EQ(r[0].text(QString::fromLatin1(s)), u"1899-12-30"_s) << s;
    for (const char* s : {"zaklad", "dph", "celkem"})
        EXPECT_TRUE(r[0].jeNull(QString::fromLatin1(s))) << s;
}

TEST_F(Ulozeni, ScanWithoutQrDataFile) {
    // Single-digit month, day, hour, minute and second show that each part of the archive name is
    // padded: 240103090507.
    hodiny = QDateTime(QDate(2024, 1, 3), QTime(9, 5, 7));
    // A scan is recognised by its name in the program folder. It is made without the usual helper,
    // so no QR data file lies beside it.
    const QString prac = slozka.cesta(u"_prac.pdf"_s);
    test::jednoduche_pdf(prac, 1);
    FormularMapa f = faktura();
    f.setText(Pole::Varsymbol, u"15"_s);
    f.setText(Pole::Doslodne, u"03.01.2024"_s);
    ASSERT_EQ(okno.uloz(db, f, novy(prac), nastaveni).porsken, 2024000001);
    const DbVysledek r = db.dotaz(u"select qdata from vorna_pdf_zasobnik"_s);
    ASSERT_EQ(r.pocet(), 1);
    // A scan without QR data stores an empty text and not NULL, so both have to be checked: text()
    // alone would not show the difference.
    EXPECT_FALSE(r[0].jeNull(u"qdata"_s));
    EXPECT_EQ(r[0].text(u"qdata"_s), QString());
    // A scan has no telling name of its own, so the archive name is built from the word "sken" and
    // the variable symbol, here 15.
    EXPECT_TRUE(QFileInfo::exists(slozka.cesta(u"archiv/240103090507_sken_15.pdf"_s)));
    EXPECT_FALSE(QFileInfo::exists(prac));

    EXPECT_TRUE(je_sken(prac));
    // The name alone is not enough; the same file name in another folder is an ordinary document
    // and needs its QR data file.
    EXPECT_FALSE(je_sken(doklady.filePath(u"_prac.pdf"_s)));
    EXPECT_EQ(archivni_nazev(prac, u"15"_s, hodiny), u"240103090507_sken_15.pdf"_s);
    // An ordinary document keeps its own name and the case of its extension, and the variable
    // symbol passed in is not used.
    EXPECT_EQ(archivni_nazev(doklady.filePath(u"a.PDF"_s), u"15"_s, hodiny), u"240103090507_a.PDF"_s);
}

TEST_F(Ulozeni, DocumentOtherThanAScanNeedsItsQrDataFile) {
    const QString pdf = nactene_pdf(u"bez_txq.pdf"_s);
    QFile::remove(companion_path(pdf, u".txq"_s));
    // A missing QR data file is an error and not a refusal, so it arrives as an exception and the
    // window keeps the document.
    EXPECT_THROW(okno.uloz(db, faktura(), novy(pdf), nastaveni), Chyba);
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 0);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"bez_txq_stamped.pdf"_s)));
    EXPECT_FALSE(QDir(slozka.cesta(u"archiv"_s)).exists());
    EXPECT_FALSE(okno.kroky.contains(u"prohlizec"_s)) << "the viewer closed for a save that cannot run";
}

TEST_F(Ulozeni, EmailDocumentIsMarkedProcessedAndStampedWithItsSendingDate) {
    const QString pdf = nactene_pdf(u"priloha.pdf"_s);
    fronta(u"priloha.pdf"_s);
    // Kept to show below that the queue row is written anew rather than changed in place: one row
    // remains, but with a higher id.
    const qint64 stareId = pocet(u"select id from vorna_message"_s);
    PodkladUlozeni p = novy(pdf);
    p.mess_id = u"<m1@x>"_s;
    okno.emaily = true;
    // The stamp's date is looked up by message id. An unknown message or no message at all falls
    // back to the received date of the form.
    EXPECT_EQ(text_razitka_dokladu(db, p.mess_id, u"15.03.2024"_s), u"10.02.2024"_s);
    EXPECT_EQ(text_razitka_dokladu(db, u"<jina@x>"_s, u"15.03.2024"_s), u"15.03.2024"_s);
    EXPECT_EQ(text_razitka_dokladu(db, QString(), u"15.03.2024"_s), u"15.03.2024"_s);

    ASSERT_EQ(okno.uloz(db, faktura(), p, nastaveni).druh, DruhUlozeni::Novy);
    // In an e-mail batch the next document is asked for after the form is cleared and before the
    // overview is refreshed; an earlier call would have the clearing wipe the newly loaded
    // document.
    EXPECT_EQ(okno.kroky, (QStringList{u"zakaz"_s, u"prohlizec"_s, u"vycisti"_s, u"dalsi"_s, u"prehled"_s}));
    const DbVysledek q = db.dotaz(u"select id, stav, duvod from vorna_message"_s);
    ASSERT_EQ(q.pocet(), 1);
    EXPECT_EQ(q[0].text(u"stav"_s), StavZpravy::zpracovan.toString());
    EXPECT_EQ(q[0].text(u"duvod"_s), u"dřívější důvod"_s) << "the new-document save keeps duvod";
    EXPECT_GT(q[0].cele(u"id"_s), stareId);
    EXPECT_EQ(db.dotaz(u"select mess_id from vorna_pdf_zasobnik"_s)[0].text(u"mess_id"_s), u"<m1@x>"_s);

    // the stamp carries the sending date, not the received date of the form
    const QString ulozene = doklady.filePath(u"ulozene.pdf"_s);
    test::zapis(ulozene, db.dotaz(u"select pdf from vorna_pdf_zasobnik"_s)[0].bajty(u"pdf"_s));
    const QRect modre = test::modre_pixely(test::vykresli(ulozene, 1));
    EXPECT_NEAR(modre.width(), obrazek_razitka(u"10.02.2024"_s, u"blue"_s, 40).width() * 72.0 / 300, 1.5);
}

// ------------------------------------------------------------------ failures part-way

struct PripadPreruseni {
    const char* popis;
    // The step of the save right after which the connection is killed.
    KrokUlozeni krok;
};

// One invoice forwarded by two colleagues: two waiting queue documents of the same bytes. The
// first one saved is not refused for the other waiting copy; the second is then refused naming the
// record, and the same bytes from a folder are refused while a copy waits in the queue.
TEST_F(Ulozeni, TheSameDocumentTwiceInTheQueueIsSavedOnce) {
    const QString pdf = nactene_pdf(u"priloha.pdf"_s);
    const QByteArray bajty = obsah(pdf);
    fronta(u"priloha.pdf"_s);
    // The queue search goes by the bytes of the document, so the rows need the real content and
    // not just the file name.
    db.prikaz(u"update vorna_message set pdf = ?"_s, {DbHodnota::blob(bajty)});
    db.prikaz(u"insert into vorna_message (mess_id, doslo_dne, nazev_pdf, stav, pdf) values "
              "('<m2@x>', '2024-02-11 09:00:00', 'priloha.pdf', '', ?)"_s,
              {DbHodnota::blob(bajty)});
    // The working table still holds the state before the blobs and the second message, so it is
    // filled again to match vorna_message.
    db.prikaz(u"delete from _nmess"_s);
    db.prikaz(u"insert into _nmess select * from vorna_message"_s);

    // from a folder: it waits in the queue
    const QString zeSlozky = doklady.filePath(u"slozka.pdf"_s);
    test::zapis(zeSlozky, bajty);
    // Without its own QR data file this document would fail with an exception before the refusal
    // under test could be seen.
    write_text_file(companion_path(zeSlozky, u".txq"_s), {u"SPD*1.0"_s});
    const VysledekUlozeni a = okno.uloz(db, faktura(), novy(zeSlozky), nastaveni);
    ASSERT_EQ(a.druh, DruhUlozeni::Odmitnuto);
    EXPECT_TRUE(a.odmitnuti->zprava.startsWith(u"Tento doklad již čeká ve frontě dokladů z e-mailu (zpráva <m1@x>, "
                                               "příloha priloha.pdf)"_s))
        << a.odmitnuti->zprava.toStdString();

    PodkladUlozeni p = novy(pdf);
    // The message id tells the save that the document comes from the queue, so the copy waiting
    // there under <m2@x> does not stand in its way.
    p.mess_id = u"<m1@x>"_s;
    const VysledekUlozeni b = okno.uloz(db, faktura(), p, nastaveni);
    ASSERT_EQ(b.druh, DruhUlozeni::Novy) << (b.odmitnuti ? b.odmitnuti->zprava.toStdString() : std::string());

    const QString druha = doklady.filePath(u"druha/priloha.pdf"_s);
    QDir().mkpath(doklady.filePath(u"druha"_s));
    test::zapis(druha, bajty);
    write_text_file(companion_path(druha, u".txq"_s), {u"SPD*1.0"_s});
    PodkladUlozeni q = novy(druha);
    q.mess_id = u"<m2@x>"_s;
    FormularMapa f = faktura();
    // Another variable symbol keeps the check of company ID and symbol out of play; what refuses
    // this save has to be the identical content.
    f.setText(Pole::Varsymbol, u"2024777"_s);
    const VysledekUlozeni c = okno.uloz(db, f, q, nastaveni);
    ASSERT_EQ(c.druh, DruhUlozeni::Odmitnuto);
    // The stored PDF is the stamped one, so the content is recognised by something other than a
    // comparison with the `pdf` column.
    EXPECT_EQ(c.odmitnuti->zprava, u"Tento doklad je již v zásobníku jako záznam %1."_s.arg(b.porsken));
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 1);
}

// A lost connection at two points inside the save. In both, the server has to roll back the record
// and the queue change, and the files must not have been moved yet, so that the same document can
// simply be saved again.
TEST_F(Ulozeni, KilledConnectionLeavesNoRecordNoQueueChangeAndTheFilesInPlace) {
    for (const PripadPreruseni c : {PripadPreruseni{"between numbering and insert", KrokUlozeni::Ocislovano},
                                    PripadPreruseni{"after the insert, before the commit", KrokUlozeni::Vlozeno}}) {
        SCOPED_TRACE(c.popis);
        // Each round ends with a successful save, so the next one needs an empty schema, a new
        // connection and an empty archive to start from the same state.
        test::obnov_schema();
        db.odpoj();
        QDir(slozka.cesta(u"archiv"_s)).removeRecursively();
        const QString pdf = nactene_pdf(u"zabita.pdf"_s, true);
        const QByteArray puvodni = obsah(pdf);
        fronta(u"zabita.pdf"_s);
        const DbVysledek frontaPred = db.dotaz(u"select id, stav, duvod from vorna_message"_s);
        PodkladUlozeni p = novy(pdf);
        p.mess_id = u"<m1@x>"_s;
        // A copy, so that the hook stays out of `nastaveni`, which the repeated save at the end of
        // the round uses.
        NastaveniUlozeni n = nastaveni;
        // The kill has to come from a second connection, because the first one is in the middle of
        // the save.
        DbSpojeni vrah;
        vrah.nastavTrace(QString());
        vrah.nastav(test::nastaveni_testdb());
        n.poKroku = [&](KrokUlozeni k) {
            if (k != c.krok)
                return;
            // Asked on the connection of the save itself, so the id is that of the session holding
            // the lock and the open transaction.
            const QString id = db.dotaz(u"select connection_id() as c"_s)[0].text(u"c"_s);
            vrah.prikaz(u"kill "_s + id);
        };
        EXPECT_THROW(okno.uloz(db, faktura(), p, n), DbChyba);

        // A fresh connection sees just what was committed, and it works although the one of the
        // save is dead.
        DbSpojeni kontrola;
        kontrola.nastavTrace(QString());
        kontrola.nastav(test::nastaveni_testdb());
        EXPECT_EQ(kontrola.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 0);
        const DbVysledek frontaPo = kontrola.dotaz(u"select id, stav, duvod from vorna_message"_s);
        ASSERT_EQ(frontaPo.pocet(), 1);
        // The same id as before shows that the row was not deleted and written again, which the
        // save does when it succeeds.
        EXPECT_EQ(frontaPo[0].cele(u"id"_s), frontaPred[0].cele(u"id"_s));
        EXPECT_EQ(frontaPo[0].text(u"stav"_s), QString());
        EXPECT_EQ(kontrola.dotaz(u"select stav from _nmess"_s)[0].text(u"stav"_s), QString());
        EXPECT_EQ(obsah(pdf), puvodni);
        EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".isdoc"_s)));
        EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"zabita_stamped.pdf"_s)));
        EXPECT_TRUE(QDir(slozka.cesta(u"archiv"_s)).isEmpty());
        // the numbering lock went with the connection: the next save goes through
        okno.kroky.clear();
        // Drops the killed connection; the next statement on `db` connects again.
        db.odpoj();
        // The first number is given out again, so the broken save used up none and left no lock
        // behind.
        EXPECT_EQ(okno.uloz(db, faktura(), p, nastaveni).porsken, 2024000001);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(Ulozeni, NumberingWaitsForAnotherWorkstationAndGivesUpCleanly) {
    const QString pdf = nactene_pdf(u"ceka.pdf"_s, true);
    DbSpojeni jina;
    jina.nastavTrace(QString());
    jina.nastav(test::nastaveni_testdb());
    NastaveniUlozeni n = nastaveni;
    // A short wait keeps the test quick; the lock below is held for the whole attempt, so a longer
    // one would change nothing.
    n.cekaniNaCislo = 1;
    {
        // This has to be the very lock name the save uses. If the two drifted apart, the save
        // would go through and reach the ADD_FAILURE below. The lock is released at the end of the
        // block.
        const DbZamek cislovani(jina, u"vorna_porsken.kelmar"_s, 5);
        try {
            okno.uloz(db, faktura(), novy(pdf), n);
            ADD_FAILURE() << "saved while another workstation numbers";
        } catch (const DbChyba& e) {
            EXPECT_TRUE(e.zprava().contains(u"Jiná stanice"_s)) << e.zprava().toStdString();
        }
        EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 0);
        EXPECT_TRUE(QFileInfo::exists(pdf));
        EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".isdoc"_s)));
        EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"ceka_stamped.pdf"_s)));
    }
    // The failed attempt left document and companion in place, so the same save now succeeds and
    // still gets the first number of the year.
    EXPECT_EQ(okno.uloz(db, faktura(), novy(pdf), n).porsken, 2024000001);
}

TEST_F(Ulozeni, StampThatCannotBeWrittenEndsTheSaveBeforeAnyWrite) {
    const QString pdf = nactene_pdf(u"faktura.pdf"_s);
    QDir().mkpath(slozka.cesta(u"stamp.png"_s)); // a folder in the way
    // The file inside means that a plain removal of the folder fails too, so the picture cannot
    // take its place.
    test::zapis(slozka.cesta(u"stamp.png/x"_s), "x");
    EXPECT_THROW(okno.uloz(db, faktura(), novy(pdf), nastaveni), Chyba);
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 0);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    // The archive folder is not even created, which shows that the stamp is drawn before the
    // archive copy is begun.
    EXPECT_FALSE(QDir(slozka.cesta(u"archiv"_s)).exists());
}

// The program folder on a full disk: a save whose archive copy does not fit is no save. Nothing is
// stored, "archiv" holds no cut-off file, the loaded files stay, and the message names the folder
// and its free space.
TEST_F(Ulozeni, AnArchiveCopyThatDoesNotFitEndsTheSaveWithNothingStored) {
    test::MalyDisk disk(22);
    if (!disk.pripojen())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const QString razitko = slozka.cesta(u"razitko"_s);
    const QString puvodniSlozka = slozka.slozka();
    // The guard puts the program folder back on every way out, including a failed ASSERT. It is
    // declared after the disk and so runs before the disk is taken away.
    const auto zpet = qScopeGuard([&] { set_program_folder(puvodniSlozka); });
    set_program_folder(disk.slozka());
    ASSERT_TRUE(QFile::copy(razitko, disk.slozka() + u"razitko"_s));
    QFile::setPermissions(disk.slozka() + u"razitko"_s, QFile::permissions(razitko));
    const QString pdf = doklady.filePath(u"velka.pdf"_s);
    test::velke_pdf(pdf, 2048);
    write_text_file(companion_path(pdf, u".txq"_s), {u"SPD*1.0*ACC:CZ12*AM:1210.75*X-VS:2024001"_s});
    test::zapis(companion_path(pdf, u".isdoc"_s), "<Invoice/>");
    const QByteArray puvodni = obsah(pdf);
    const QString archiv = disk.slozka() + u"archiv"_s;
    // Created while there is still room, so a failure below comes from the copy itself and not
    // from making the folder.
    ASSERT_TRUE(QDir().mkpath(archiv));

    // The same document is used in both rounds, which works only because a failed save leaves it
    // where it was.
    for (const int volneKb : {1000, 100}) {
        SCOPED_TRACE(volneKb);
        okno.kroky.clear();
        ASSERT_TRUE(disk.nechVolne(volneKb));
        try {
            okno.uloz(db, faktura(), novy(pdf), nastaveni);
            ADD_FAILURE() << "saved with an archive copy that did not fit";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(u"Doklad nebyl uložen"_s)) << e.zprava().toStdString();
            // The free space is measured after the save has ended. The figure in the message
            // matches only if it was taken without the cut-off copy on the disk.
            EXPECT_TRUE(e.zprava().contains(u"Ve složce %1 zbývá volných %2 kB."_s.arg(archiv).arg(disk.volneKb())))
                << e.zprava().toStdString();
        }
        EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 0);
        // Hidden files are listed as well, so a temporary copy under a dotted name would also be
        // found.
        EXPECT_EQ(QDir(archiv).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(obsah(pdf), puvodni);
        EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".isdoc"_s)));
        EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".txq"_s)));
        EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"velka_stamped.pdf"_s)));
        EXPECT_FALSE(okno.kroky.contains(u"vycisti"_s)) << "the window keeps the document";
    }

    // with room on the disk the same document is saved and archived whole
    ASSERT_TRUE(disk.nechVolne(8 * 1024));
    const VysledekUlozeni v = okno.uloz(db, faktura(), novy(pdf), nastaveni);
    // Still the first number of the year: the two failed saves used up none.
    EXPECT_EQ(v.porsken, 2024000001);
    EXPECT_EQ(v.archiv, archiv + u"/240315142530_velka.pdf"_s);
    EXPECT_EQ(obsah(v.archiv), puvodni);
    EXPECT_EQ(obsah(archiv + u"/240315142530_velka.isdoc"_s), QByteArray("<Invoice/>"));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(companion_path(pdf, u".txq"_s)));
}

// The archive filling up at any point of the save: around the document's size, in steps of 4 KB
// of free space, the save either stores the record with archive copies identical to the loaded
// files and only then removes those, or stores nothing and leaves the loaded files in place. A
// copy whose last block did not fit (its flush failed) is never taken for a whole one.
TEST_F(Ulozeni, AFillingDiskNeverGivesASavedRecordWithACutArchive) {
    test::MalyDisk disk(4);
    if (!disk.pripojen())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const QString razitko = slozka.cesta(u"razitko"_s);
    const QString puvodniSlozka = slozka.slozka();
    const auto zpet = qScopeGuard([&] { set_program_folder(puvodniSlozka); });
    set_program_folder(disk.slozka());
    ASSERT_TRUE(QFile::copy(razitko, disk.slozka() + u"razitko"_s));
    QFile::setPermissions(disk.slozka() + u"razitko"_s, QFile::permissions(razitko));
    const QString archiv = disk.slozka() + u"archiv"_s;
    ASSERT_TRUE(QDir().mkpath(archiv));
    // the stamp's picture is drawn before the disk fills, and stays
    ASSERT_TRUE(uloz_razitko(u"stamp.png"_s, u"15.03.2024"_s, u"blue"_s, 40));

    const QString vzor = doklady.filePath(u"vzor.pdf"_s);
    test::velke_pdf(vzor, 977);
    // The companion is made large, about 24 KB, so that there are steps in which the PDF fits and
    // the companion does not.
    QByteArray isdoc = "<Invoice>";
    isdoc += QByteArray(24 * 1024, 'i');
    isdoc += "</Invoice>";
    const QByteArray pdfBajty = obsah(vzor);
    // Room needed for both files in whole KB, rounded down. The steps run from 48 KB below to 48
    // KB above it, 25 in all: at the lower end the PDF itself does not fit, closer to the middle
    // it is the companion that fails.
    const qint64 potreba = (pdfBajty.size() + isdoc.size()) / 1024;

    int ulozeno = 0, odmitnuto = 0;
    int vs = 700;
    for (qint64 volneKb = potreba - 48; volneKb <= potreba + 48; volneKb += 4) {
        SCOPED_TRACE(volneKb);
        const QString pdf = doklady.filePath(u"doklad.pdf"_s);
        // each step another document: the bytes of the pattern and a comment of its own
        test::zapis(pdf, pdfBajty + "% " + QByteArray::number(volneKb) + '\n');
        const QByteArray bajty = obsah(pdf);
        write_text_file(companion_path(pdf, u".txq"_s), {u"SPD*1.0*ACC:CZ12*AM:1210.75"_s});
        test::zapis(companion_path(pdf, u".isdoc"_s), isdoc);
        // The archive is emptied before the free space is set. Done afterwards, the removal would
        // free additional room and the step would test another size than it names.
        for (const QString& s : QDir(archiv).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(archiv + u'/' + s);
        ASSERT_TRUE(disk.nechVolne(volneKb));
        FormularMapa f = faktura();
        f.setText(Pole::Varsymbol, QString::number(++vs));
        // Records of earlier steps stay in the table, so each step compares with the count just
        // before it.
        const qint64 predtim = pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s);
        // Stays empty when the save throws. That tells a save that ran out of room from one that
        // was refused by a check.
        std::optional<VysledekUlozeni> v;
        try {
            v = okno.uloz(db, f, novy(pdf), nastaveni);
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(u"Doklad nebyl uložen"_s)) << e.zprava().toStdString();
        }
        const QStringList vArchivu = QDir(archiv).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        if (v && v->druh == DruhUlozeni::Novy) {
            ++ulozeno;
            EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), predtim + 1);
            EXPECT_EQ(obsah(v->archiv), bajty) << "a saved record's archive copy is whole";
            EXPECT_EQ(obsah(archiv + u"/240315142530_doklad.isdoc"_s), isdoc);
            EXPECT_FALSE(QFileInfo::exists(pdf));
            // PDF and companion; the QR data file is stored in the record and not archived.
            EXPECT_EQ(vArchivu.size(), 2) << vArchivu.join(u' ').toStdString();
        } else {
            ++odmitnuto;
            // A refusal, for instance as a duplicate, would also leave nothing behind and would
            // pass for a full disk, so it has to be ruled out.
            EXPECT_FALSE(v) << "refused by a check";
            EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), predtim);
            EXPECT_EQ(vArchivu, QStringList()) << "no cut-off or temporary file stays";
            EXPECT_EQ(obsah(pdf), bajty);
            EXPECT_EQ(obsah(companion_path(pdf, u".isdoc"_s)), isdoc);
            EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".txq"_s)));
        }
    }
    // both outcomes were met: the steps went from too little room to enough
    EXPECT_GT(ulozeno, 0);
    EXPECT_GT(odmitnuto, 0);
}

// ------------------------------------------------------------------ correction and other documents

TEST_F(Ulozeni, CorrectionUpdatesTheFormFieldsOnly) {
    zaznam(2024000007, u"12345678"_s, u"2024001"_s);
    // These columns are not on the form. They get recognisable values so that a correction that
    // overwrote them would be noticed.
    db.prikaz(u"update vorna_pdf_zasobnik set komplet = 'K', poznamka = 'bez ověření', text_email = 'mail', "
              "mess_id = '<m@x>'"_s);
    FormularMapa f = faktura();
    f.setText(Pole::Firma, u"Nová firma, a.s."_s);
    f.setText(Pole::Vystaveno, QString());
    // An opened record without a PDF: the save updates that record and needs neither stamp nor
    // archive.
    PodkladUlozeni p;
    p.faktura = true;
    p.otevreny_zaznam = u"2024000007"_s;
    p.vlozeno_poznamka = u"opraveno"_s;
    p.text_email = u"nepoužije se"_s;
    const VysledekUlozeni v = okno.uloz(db, f, p, nastaveni);
    EXPECT_EQ(v.druh, DruhUlozeni::Oprava);
    EXPECT_EQ(v.porsken, 2024000007);
    // No "prohlizec" here, because without a replacement PDF there is no file that the viewer
    // would have to let go of.
    EXPECT_EQ(okno.kroky, (QStringList{u"zakaz"_s, u"vycisti"_s, u"prehled"_s}));
    const DbRadek z = db.dotaz(u"select * from vorna_pdf_zasobnik"_s)[0];
    EXPECT_EQ(z.text(u"firma"_s), u"Nová firma, a.s."_s);
    // The record was inserted with 2024-01-02, so this value comes from the form.
    EXPECT_EQ(z.datum(u"doslodne"_s), QDate(2024, 3, 15));
    EXPECT_EQ(z.text(u"vystaveno"_s), u"1899-12-30"_s);
    EXPECT_EQ(z.text(u"celkem"_s), u"1210.75"_s);
    EXPECT_EQ(z.text(u"dph"_s), u"210.25"_s);
    EXPECT_EQ(z.text(u"rada"_s), u"2"_s);
    EXPECT_EQ(z.text(u"vlozeno_poznamka"_s), u"opraveno"_s);
    EXPECT_EQ(z.text(u"komplet"_s), u"K"_s);
    EXPECT_EQ(z.text(u"poznamka"_s), u"bez ověření"_s);
    // The e-mail text given to this save is ignored; the record keeps the one it came with.
    EXPECT_EQ(z.text(u"text_email"_s), u"mail"_s);
    EXPECT_EQ(z.text(u"mess_id"_s), u"<m@x>"_s);
    EXPECT_EQ(z.bajty(u"pdf"_s), QByteArray("PDFDATA"));
    EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"stamp.png"_s))) << "a correction stamps nothing";

    // a record that is gone meanwhile is not reported as corrected
    db.prikaz(u"delete from vorna_pdf_zasobnik"_s);
    // The update meets no row, and the save has to report that as an error instead of closing the
    // form as if it had been stored.
    EXPECT_THROW(okno.uloz(db, f, p, nastaveni), Chyba);
}

TEST_F(Ulozeni, CorrectionInReplacementModeStoresTheStampedNewPdf) {
    zaznam(2024000007, u"12345678"_s, u"2024001"_s);
    const QString pdf = nactene_pdf(u"nahrada.pdf"_s, true);
    const QByteArray puvodni = obsah(pdf);
    PodkladUlozeni p = novy(pdf);
    p.otevreny_zaznam = u"2024000007"_s;
    // An opened record together with a loaded PDF; this flag makes the save put the new PDF into
    // the record.
    p.nahrada_pdf = true;
    ASSERT_EQ(okno.uloz(db, faktura(), p, nastaveni).druh, DruhUlozeni::Oprava);
    EXPECT_EQ(okno.kroky, (QStringList{u"zakaz"_s, u"prohlizec"_s, u"vycisti"_s, u"prehled"_s}));
    const QString ulozene = doklady.filePath(u"ulozene.pdf"_s);
    test::zapis(ulozene, db.dotaz(u"select pdf from vorna_pdf_zasobnik"_s)[0].bajty(u"pdf"_s));
    EXPECT_FALSE(test::modre_pixely(test::vykresli(ulozene, 1)).isNull());
    // A replacement is archived under the company ID instead of the time of the save, again in its
    // unstamped form.
    EXPECT_EQ(obsah(slozka.cesta(u"archiv/12345678_nahrada.pdf"_s)), puvodni);
    EXPECT_TRUE(QFileInfo::exists(slozka.cesta(u"archiv/12345678_nahrada.isdoc"_s)));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(companion_path(pdf, u".txq"_s)));
    EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"nahrada_stamped.pdf"_s)));
    // The opened record was changed and no second one was added.
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 1);
}

// A replacement PDF is the record's document from then on: one that another record holds is
// refused naming it, and the one stored is refused as a new document later.
TEST_F(Ulozeni, ReplacementPdfIsOneOfTheRecordsDocuments) {
    const QString a = nactene_pdf(u"a.pdf"_s);
    // Kept before the save moves the file to the archive; the copies below are made from these
    // bytes.
    const QByteArray bajtyA = obsah(a);
    const VysledekUlozeni v = okno.uloz(db, faktura(), novy(a), nastaveni);
    ASSERT_EQ(v.druh, DruhUlozeni::Novy);
    zaznam(2024000007, u"87654321"_s, u"77"_s);
    FormularMapa f = faktura();
    // The form takes over the values of the second record, so the check of company ID and symbol
    // finds no other record and the content alone decides.
    f.setText(Pole::Ico, u"87654321"_s);
    f.setText(Pole::Varsymbol, u"77"_s);

    // the first record's very PDF as the replacement of the second: refused, nothing changed
    const QString znovu = doklady.filePath(u"znovu.pdf"_s);
    test::zapis(znovu, bajtyA);
    write_text_file(companion_path(znovu, u".txq"_s), {u"SPD*1.0"_s});
    PodkladUlozeni p = novy(znovu);
    p.otevreny_zaznam = u"2024000007"_s;
    p.nahrada_pdf = true;
    const VysledekUlozeni w = okno.uloz(db, f, p, nastaveni);
    ASSERT_EQ(w.druh, DruhUlozeni::Odmitnuto);
    EXPECT_EQ(w.odmitnuti->zprava, u"Tento doklad je již v zásobníku jako záznam %1."_s.arg(v.porsken));
    // The marker is still there, so the refused replacement did not touch the record.
    EXPECT_EQ(db.dotaz(u"select pdf from vorna_pdf_zasobnik where porsken = 2024000007"_s)[0].bajty(u"pdf"_s),
              QByteArray("PDFDATA"));
    EXPECT_TRUE(QFileInfo::exists(znovu));

    // a PDF of its own replaces it, and is then the second record's
    const QString nova = nactene_pdf(u"nova.pdf"_s);
    const QByteArray bajtyNove = obsah(nova);
    // Everything else in `p` stays the same, so the different content is what turns the refusal
    // into a correction.
    p.aktualni_pdf = nova;
    ASSERT_EQ(okno.uloz(db, f, p, nastaveni).druh, DruhUlozeni::Oprava);
    const QString kopie = doklady.filePath(u"kopie.pdf"_s);
    test::zapis(kopie, bajtyNove);
    write_text_file(companion_path(kopie, u".txq"_s), {u"SPD*1.0"_s});
    FormularMapa g = faktura();
    // A new variable symbol, so the refusal below can come from nothing but the content of the
    // file.
    g.setText(Pole::Varsymbol, u"2024999"_s);
    const VysledekUlozeni x = okno.uloz(db, g, novy(kopie), nastaveni);
    ASSERT_EQ(x.druh, DruhUlozeni::Odmitnuto);
    EXPECT_EQ(x.odmitnuti->zprava, u"Tento doklad je již v zásobníku jako záznam 2024000007."_s);
}

TEST_F(Ulozeni, OtherDocumentPutsItsQueueRowBackAsWaiting) {
    const QString pdf = nactene_pdf(u"dodaci list.pdf"_s);
    fronta(u"dodaci list.pdf"_s);
    // The working row is given another state on purpose; a save that copied it back unchanged
    // would put "odmítnut" into the queue instead of "waiting".
    db.prikaz(u"update _nmess set stav = 'odmítnut'"_s);
    PodkladUlozeni p = novy(pdf);
    p.faktura = false;
    p.jiny_doklad = true;
    p.mess_id = u"<m1@x>"_s;
    okno.emaily = true;
    // An empty form is enough: once "other document" is chosen, the checks of the invoice fields
    // are skipped.
    const VysledekUlozeni v = okno.uloz(db, FormularMapa(), p, nastaveni);
    EXPECT_EQ(v.druh, DruhUlozeni::JinyDoklad);
    // Neither "zakaz" nor "prehled" appears, because no record was made and the inbox has not
    // changed.
    EXPECT_EQ(okno.kroky, (QStringList{u"vycisti"_s, u"dalsi"_s}));
    const DbVysledek q = db.dotaz(u"select stav, duvod from vorna_message"_s);
    ASSERT_EQ(q.pocet(), 1);
    EXPECT_EQ(q[0].text(u"stav"_s), StavZpravy::ceka.toString());
    // Here the earlier reason is emptied, unlike in the save of a new invoice, which keeps it.
    EXPECT_EQ(q[0].text(u"duvod"_s), QString());
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 0);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"stamp.png"_s)));

    // without a message id no statement runs: a new database without _nmess is fine
    db.prikaz(u"drop table _nmess"_s);
    okno.kroky.clear();
    okno.emaily = false;
    p.mess_id.clear();
    EXPECT_EQ(okno.uloz(db, FormularMapa(), p, nastaveni).druh, DruhUlozeni::JinyDoklad);
    EXPECT_EQ(okno.kroky, QStringList{u"vycisti"_s});
    EXPECT_NO_THROW(uloz_jiny_doklad(db, QString(), pdf, StavZpravy::zpracovan.toString()));
}

// An ".xml" beside the PDF goes into the archive with the document, and leaves its folder, only
// when it is the document's e-invoice (UBL or CII, as loading reads it); any other XML of that name
// stays where it is, untouched.
TEST_F(Ulozeni, OnlyTheDocumentsEInvoiceGoesWithItToTheArchive) {
    struct Pripad {
        const char* nazev;
        QByteArray xml;
        // Whether the save is expected to take the file along to the archive.
        bool efaktura;
    };
    const Pripad pripady[] = {
        {"ubl", "<?xml version=\"1.0\"?><Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\">"
                "<ID>1</ID></Invoice>",
         true},
        {"cii", "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\"/>",
         true},
        {"other xml", "<?xml version=\"1.0\"?><nastaveni><tiskarna>A4</tiskarna></nastaveni>", false},
        {"no xml", "ico;vs\n12345678;1\n", false},
    };
    int i = 0;
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.nazev);
        const QString jmeno = u"doklad %1"_s.arg(++i);
        const QString pdf = nactene_pdf(jmeno + u".pdf"_s);
        const QString xml = companion_path(pdf, u".xml"_s);
        test::zapis(xml, c.xml);
        FormularMapa f = faktura();
        // Variable symbols from 3001 up keep the cases from being refused as duplicates of each
        // other.
        f.setText(Pole::Varsymbol, QString::number(3000 + i));
        // A window of its own hides the one of the fixture, so the steps and flags of the earlier
        // cases do not carry over.
        ZaznamoveOkno okno;
        const VysledekUlozeni v = okno.uloz(db, f, novy(pdf), nastaveni);
        ASSERT_EQ(v.druh, DruhUlozeni::Novy);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        // The clock does not move between the cases, so the running number in the file name is
        // what keeps their archive names apart.
        const QString archivovany = slozka.cesta(u"archiv/240315142530_"_s + jmeno + u".xml"_s);
        if (c.efaktura) {
            EXPECT_EQ(obsah(archivovany), c.xml);
            EXPECT_FALSE(QFileInfo::exists(xml));
        } else {
            EXPECT_FALSE(QFileInfo::exists(archivovany));
            EXPECT_EQ(obsah(xml), c.xml) << "an unrelated file stays where it was";
        }
    }
}

// A value longer than its column (an ISDOC invoice number of 41 characters in evcislo, 40 wide) is
// refused with a Czech message naming the field, before anything is written; one that fits is saved.
TEST_F(Ulozeni, AValueLongerThanItsColumnIsRefusedInCzech) {
    struct Pripad {
        const char* nazev;
        Pole pole;
        QString hodnota;
        QString zprava; // empty: saved
    };
    // The limits are tested at the edge, 41 refused and 40 saved. Length counts characters and not
    // bytes: 151 times "ř" is 302 bytes in UTF-8 but is reported as 151. "CZ" with 19 digits makes
    // the 21 of the DIČ case.
    const Pripad pripady[] = {
        {"invoice number of 41", Pole::Evcislo, QString(41, u'7'),
         u"Evid.číslo fa má 41 znaků, záznam jich pojme nejvýše 40. Zkraťte ho."_s},
        {"invoice number of 40", Pole::Evcislo, QString(40, u'7'), QString()},
        {"supplier of 151", Pole::Firma, QString(151, u'ř'),
         u"Dodavatel má 151 znaků, záznam jich pojme nejvýše 150. Zkraťte ho."_s},
        {"DIČ of 21", Pole::Dic, u"CZ"_s + QString(19, u'1'), u"DIČ má 21 znaků, záznam jich pojme nejvýše 20. Zkraťte ho."_s},
    };
    int i = 0;
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.nazev);
        const QString pdf = nactene_pdf(u"dlouhy %1.pdf"_s.arg(++i));
        FormularMapa f = faktura();
        f.setText(Pole::Varsymbol, QString::number(4000 + i));
        f.setText(c.pole, c.hodnota);
        ZaznamoveOkno okno;
        // The case that fits adds a record, so the later ones compare with the count before their
        // own save instead of with zero.
        const qint64 pred = pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s);
        const VysledekUlozeni v = okno.uloz(db, f, novy(pdf), nastaveni);
        if (c.zprava.isEmpty()) {
            EXPECT_EQ(v.druh, DruhUlozeni::Novy);
            EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), pred + 1);
            continue;
        }
        ASSERT_TRUE(v.odmitnuti.has_value());
        EXPECT_EQ(v.odmitnuti->zprava, c.zprava);
        // The field named in the message also gets the focus, so the user lands on the value to be
        // shortened.
        EXPECT_EQ(v.odmitnuti->fokus, std::optional<Pole>(c.pole));
        EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), pred);
        EXPECT_TRUE(QFileInfo::exists(pdf)) << "a refused document stays where it was";
    }
}

} // namespace
