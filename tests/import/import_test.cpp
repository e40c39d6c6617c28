// The headless import vornafpdf-import, run as a program from a program folder of its own on
// documents made here, against the real server: what it saves, what it refuses, its exit codes, and
// two imports at once.
#include "core/database/db.h"
#include "core/common/ini.h"
#include "core/common/kodovani.h"
#include "core/common/texty.h"
#include "core/pdf/pdf.h"
#include "core/register/razitko.h"
#include "tests/import/beh.h"
#include "tests/intake/doklady.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/maly_disk.h"
#include "tests/support/testdb.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts from a fresh schema and an empty document folder. The import gets that folder
// as its working directory, so a bare "a.pdf" on its command line means the file made here, while
// the program folder is a separate Slozka. The connection `db` belongs to the test and looks at
// what the import stored.
class Import : public ::testing::Test {
  public:
    void SetUp() override {
        obnov_schema();
        ASSERT_TRUE(doklady.isValid());
        db.nastavTrace(QString());
        db.nastav(nastaveni_testdb());
    }

    // An invoice with its ISDOC companion (IČ 12345678, VS `vs`, 1000 + 210 = 1210).
    QString faktura(const QString& jmeno, const QString& vs) {
        const QString pdf = doklady.filePath(jmeno);
        pdf_bez_qr(pdf);
        zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(vs));
        return pdf;
    }
    Beh importuj(const Slozka& s, const QStringList& argumenty) { return dokonci(s.spust(argumenty, doklady.path())); }

    QTemporaryDir doklady;
    DbSpojeni db;
};

// Only the four digits of the year, which is the part of today's date that the record numbers use.
const QString dnes = QDate::currentDate().toString(u"yyyy"_s);
// The number of the record with this order in the year: in 2024 the first is 2024 * 1000000 + 1 =
// 2024000001.
qint64 cislo(int poradi) { return dnes.toLongLong() * 1000000 + poradi; }

TEST_F(Import, SavesWhatLoadingRecognisedAndRefusesTheRestWithTheCheckMessage) {
    Slozka s;
    s.nastaveni();
    const QString a = faktura(u"a.pdf"_s, u"111"_s);
    const QByteArray aObsah = obsah(a);
    pdf_s_qr(doklady.filePath(u"b.pdf"_s)); // a payment code without IČ
    pdf_bez_qr(doklady.filePath(u"c.pdf"_s)); // nothing recognised: no document type
    zapis(doklady.filePath(u"d.pdf"_s), "no PDF at all");
    const Beh b = importuj(s, {u"--rada"_s, u"3"_s, u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s, u"d.pdf"_s});
    EXPECT_EQ(b.kod, 1) << b.chyby.toStdString();
    ASSERT_EQ(b.radky.size(), 4);
    EXPECT_EQ(b.radky[0][u"soubor"_s].toString(), a);
    EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"ulozeno"_s);
    EXPECT_EQ(b.radky[0][u"porsken"_s].toInteger(), cislo(1));
    // where the file went: its archive copy, whole
    const QString archivA = b.radky[0][u"archiv"_s].toString();
    EXPECT_TRUE(archivA.startsWith(s.cesta(u"archiv/"_s)) && archivA.endsWith(u"_a.pdf"_s)) << archivA.toStdString();
    EXPECT_EQ(obsah(archivA), aObsah);
    EXPECT_FALSE(b.radky[1].contains(u"archiv"_s));
    EXPECT_EQ(b.radky[1][u"vysledek"_s].toString(), u"odmitnuto"_s);
    EXPECT_EQ(b.radky[1][u"zprava"_s].toString(), u"IČ musí být vyplněno!"_s);
    EXPECT_EQ(b.radky[1][u"pole"_s].toString(), u"ico"_s);
    EXPECT_EQ(b.radky[2][u"zprava"_s].toString(), u"Chybí identifikace typu dokladu!"_s);
    EXPECT_FALSE(b.radky[2].contains(u"pole"_s));
    EXPECT_EQ(b.radky[3][u"vysledek"_s].toString(), u"chyba"_s);
    EXPECT_FALSE(b.radky[3][u"zprava"_s].toString().isEmpty());

    const DbVysledek r = db.dotaz(u"select porsken, doslodne, rada, ico, varsymbol, celkem, mena, length(pdf) > 0 as "
                                  "ma_pdf, qdata from vorna_pdf_zasobnik"_s);
    ASSERT_EQ(r.pocet(), 1);
    EXPECT_EQ(r[0].cele(u"porsken"_s), cislo(1));
    EXPECT_EQ(r[0].datum(u"doslodne"_s), QDate::currentDate());
    EXPECT_EQ(r[0].text(u"rada"_s), u"3"_s);
    EXPECT_EQ(r[0].text(u"ico"_s), u"12345678"_s);
    EXPECT_EQ(r[0].text(u"varsymbol"_s), u"111"_s);
    EXPECT_EQ(r[0].text(u"celkem"_s), u"1210.00"_s);
    EXPECT_EQ(r[0].cele(u"ma_pdf"_s), 1);
    EXPECT_EQ(split_lines(r[0].text(u"qdata"_s)).size(), 42) << "the QR data file of 42 lines";
    // the saved document is archived, the refused ones stay where they were
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(companion_path(a, u".txq"_s))) << "no QR data file left behind";
    EXPECT_EQ(QDir(s.cesta(u"archiv"_s)).entryList({u"*_a.pdf"_s, u"*_a.isdoc"_s}, QDir::Files).size(), 2);
    for (const char* j : {"b.pdf", "c.pdf", "d.pdf"})
        EXPECT_TRUE(QFileInfo::exists(doklady.filePath(QString::fromLatin1(j)))) << j;

    // the same invoice again is a duplicate; without --rada nothing is imported
    faktura(u"a2.pdf"_s, u"111"_s);
    faktura(u"e.pdf"_s, u"112"_s);
    const Beh znovu = importuj(s, {u"--rada"_s, u"3"_s, u"a2.pdf"_s});
    ASSERT_EQ(znovu.radky.size(), 1);
    EXPECT_EQ(znovu.radky[0][u"zprava"_s].toString(),
              u"Faktura s stejným IČ a VS již připojena (id: %1)!"_s.arg(cislo(1)));
    EXPECT_EQ(znovu.radky[0][u"duplicita"_s].toInteger(), cislo(1));
    const Beh bezRady = importuj(s, {u"e.pdf"_s});
    EXPECT_TRUE(bezRady.radky.isEmpty());
    EXPECT_EQ(bezRady.chyby.trimmed(),
              u"Chybí řada dokladů: zadejte --rada R (1 až 5), řada se zapíše ke každému dokladu."_s);
    EXPECT_EQ(bezRady.kod, 2);
    EXPECT_TRUE(QFileInfo::exists(doklady.filePath(u"e.pdf"_s)));
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 1);
}

// The same PDF once more under another IČ + VS (its archived copy with an ISDOC of another
// invoice) is the same document: refused, the line names the record; so is another PDF of the same
// e-invoice (seller + number). Other documents go on.
TEST_F(Import, TheSameDocumentAgainIsRefusedNamingTheRecord) {
    Slozka s;
    s.nastaveni();
    faktura(u"a.pdf"_s, u"501"_s);
    const Beh prvni = importuj(s, {u"--rada"_s, u"1"_s, u"a.pdf"_s});
    ASSERT_EQ(prvni.kod, 0) << prvni.chyby.toStdString();
    const QString archiv = prvni.radky[0][u"archiv"_s].toString();

    // the same bytes, its ISDOC now another supplier's other invoice
    ASSERT_TRUE(QFile::copy(archiv, doklady.filePath(u"kopie.pdf"_s)));
    QByteArray jiny = isdoc_text(u"502"_s);
    jiny.replace("<ID>12345678</ID>", "<ID>87654321</ID>").replace("CZ12345678", "CZ87654321");
    zapis(doklady.filePath(u"kopie.isdoc"_s), jiny);
    // another PDF of the first e-invoice, typed under another VS
    faktura(u"znovu.pdf"_s, u"501"_s);
    QByteArray tataFaktura = isdoc_text(u"501"_s);
    tataFaktura.replace("<VariableSymbol>501<", "<VariableSymbol>503<");
    zapis(doklady.filePath(u"znovu.isdoc"_s), tataFaktura);
    faktura(u"dalsi.pdf"_s, u"504"_s);
    const Beh b = importuj(s, {u"--rada"_s, u"1"_s, u"kopie.pdf"_s, u"znovu.pdf"_s, u"dalsi.pdf"_s});
    EXPECT_EQ(b.kod, 1);
    ASSERT_EQ(b.radky.size(), 3);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.radky[i][u"vysledek"_s].toString(), u"odmitnuto"_s);
        EXPECT_EQ(b.radky[i][u"zprava"_s].toString(), u"Tento doklad je již v zásobníku jako záznam %1."_s.arg(cislo(1)));
        EXPECT_EQ(b.radky[i][u"duplicita"_s].toInteger(), cislo(1));
    }
    EXPECT_TRUE(QFileInfo::exists(doklady.filePath(u"kopie.pdf"_s)));
    EXPECT_EQ(b.radky[2][u"vysledek"_s].toString(), u"ulozeno"_s);
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 2);
}

// The runs go through the places for settings in turn: --ini with an empty program folder, then
// vornafpdf.ini, then vorna.ini beside it. The order matters, since each file stays in the folder
// for the runs that follow.
TEST_F(Import, SettingsFromTheProgramFolderOrFromIni) {
    Slozka s; // no settings file in it
    const QString ini = doklady.filePath(u"jinde.ini"_s);
    zapis_nastaveni_testdb(ini);
    faktura(u"a.pdf"_s, u"1"_s);
    const Beh b = importuj(s, {u"--ini"_s, ini, u"--rada"_s, u"1"_s, u"a.pdf"_s});
    EXPECT_EQ(b.kod, 0) << b.chyby.toStdString();
    ASSERT_EQ(b.radky.size(), 1);
    EXPECT_EQ(b.radky[0][u"porsken"_s].toInteger(), cislo(1));

    // vornafpdf.ini when there is no vorna.ini
    zapis_nastaveni_testdb(s.cesta(u"vornafpdf.ini"_s));
    faktura(u"b.pdf"_s, u"2"_s);
    EXPECT_EQ(importuj(s, {u"--rada"_s, u"1"_s, u"b.pdf"_s}).kod, 0);
    // vorna.ini comes first: one that names a closed port is a setup error
    zapis_nastaveni_testdb(s.cesta(u"vorna.ini"_s), 1);
    faktura(u"c.pdf"_s, u"3"_s);
    const Beh zavreny = importuj(s, {u"--rada"_s, u"1"_s, u"c.pdf"_s});
    EXPECT_EQ(zavreny.kod, 2);
    EXPECT_TRUE(zavreny.radky.isEmpty());
    EXPECT_TRUE(zavreny.chyby.contains(u"databázi"_s)) << zavreny.chyby.toStdString();
    // The records of a.pdf and b.pdf. Had the third run fallen back to vornafpdf.ini, which names
    // a working server, c.pdf would make it three.
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 2);
    EXPECT_TRUE(QFileInfo::exists(doklady.filePath(u"c.pdf"_s)));
}

// Without database settings the tool tries no connection (the client library would try the local
// socket and answer in English) and says, as the window does, that vorna.ini is missing and which
// keys it needs; a settings file given with --ini that lacks them is named with its missing keys.
TEST_F(Import, WithoutDatabaseSettingsNoConnectionIsTriedAndTheMissingKeysAreNamed) {
    Slozka s; // no settings file in it
    faktura(u"a.pdf"_s, u"1"_s);
    const QString ini = doklady.filePath(u"bez_serveru.ini"_s);
    zapis(ini, "[LogOn]\r\nUser=vorna\r\n");
    const struct {
        const char* popis;
        QStringList argumenty;
        QStringList casti;
    } pripady[] = {
        {"import", {u"--rada"_s, u"1"_s, u"a.pdf"_s},
         {u"není zadán server"_s, u"chybí soubor vorna.ini"_s, u"IP, SQLport, User, Password"_s}},
        {"mailbox", {u"--posta"_s}, {u"není zadán server"_s, u"chybí soubor vorna.ini"_s, u"IP, SQLport, User, Password"_s}},
        {"--ini without a server", {u"--ini"_s, ini, u"--rada"_s, u"1"_s, u"a.pdf"_s},
         {u"není zadán server"_s, QDir::toNativeSeparators(ini), u"chybí klíče: IP, SQLport, Password"_s}},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        const Beh b = importuj(s, c.argumenty);
        EXPECT_EQ(b.kod, 2);
        EXPECT_TRUE(b.radky.isEmpty());
        for (const QString& cast : c.casti)
            EXPECT_TRUE(b.chyby.contains(cast)) << cast.toStdString() << ": " << b.chyby.toStdString();
        EXPECT_FALSE(b.chyby.contains(u"socket"_s)) << b.chyby.toStdString();
        EXPECT_EQ(b.chyby.count(u'\n'), 1) << "one line: " << b.chyby.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(doklady.filePath(u"a.pdf"_s)));
}

TEST_F(Import, SetupErrorsExitWithTwo) {
    Slozka s;
    s.nastaveni();
    faktura(u"a.pdf"_s, u"1"_s);
    // Each command line is wrong in one way. The same a.pdf serves all the cases, because a setup
    // error must leave it untouched.
    const struct {
        const char* popis;
        QStringList argumenty;
    } pripady[] = {
        {"no file", {u"--rada"_s, u"1"_s}},
        {"unknown option", {u"--rychle"_s, u"a.pdf"_s}},
        {"option without its value", {u"a.pdf"_s, u"--ini"_s}},
        {"series outside 1 to 5", {u"--rada"_s, u"9"_s, u"a.pdf"_s}},
        {"settings file missing", {u"--ini"_s, u"neni.ini"_s, u"a.pdf"_s}},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        const Beh b = importuj(s, c.argumenty);
        EXPECT_EQ(b.kod, 2);
        EXPECT_TRUE(b.radky.isEmpty());
        EXPECT_FALSE(b.chyby.trimmed().isEmpty());
    }
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 0);
    EXPECT_TRUE(QFileInfo::exists(doklady.filePath(u"a.pdf"_s)));
}

// Each file is recognised while the one before it is saved, but never one that shares its files
// with it: a file named twice is saved once and then no longer there, and of two names with one set
// of companions ("a.pdf" and "a.PDF") the second loads after the first took its ISDOC away; nothing
// is left beside them. A file that is no PDF among them fails alone.
TEST_F(Import, FilesThatShareTheirCompanionsAreTakenOneAfterTheOther) {
    Slozka s;
    s.nastaveni();
    // two names of one set of companions: a.PDF is loaded after a.pdf took the ISDOC away
    faktura(u"a.pdf"_s, u"401"_s);
    pdf_bez_qr(doklady.filePath(u"a.PDF"_s));
    faktura(u"b.pdf"_s, u"402"_s);
    const Beh r = importuj(s, {u"--rada"_s, u"1"_s, u"a.pdf"_s, u"a.PDF"_s, u"b.pdf"_s});
    EXPECT_EQ(r.kod, 1) << r.chyby.toStdString();
    ASSERT_EQ(r.radky.size(), 3);
    EXPECT_EQ(r.radky[0][u"vysledek"_s].toString(), u"ulozeno"_s);
    EXPECT_EQ(r.radky[1][u"vysledek"_s].toString(), u"odmitnuto"_s);
    EXPECT_EQ(r.radky[1][u"zprava"_s].toString(), u"Chybí identifikace typu dokladu!"_s);
    EXPECT_EQ(r.radky[2][u"vysledek"_s].toString(), u"ulozeno"_s);

    // a file named twice: saved once, then no longer there, and nothing written beside it since
    const QString c = faktura(u"c.pdf"_s, u"403"_s);
    zapis(doklady.filePath(u"x.pdf"_s), "no PDF at all");
    faktura(u"d.pdf"_s, u"404"_s);
    const Beh dvakrat = importuj(s, {u"--rada"_s, u"1"_s, u"c.pdf"_s, u"c.pdf"_s, u"x.pdf"_s, u"d.pdf"_s});
    ASSERT_EQ(dvakrat.radky.size(), 4);
    EXPECT_EQ(dvakrat.radky[0][u"vysledek"_s].toString(), u"ulozeno"_s);
    EXPECT_EQ(dvakrat.radky[1][u"vysledek"_s].toString(), u"chyba"_s);
    EXPECT_EQ(dvakrat.radky[1][u"zprava"_s].toString(), u"Soubor %1 neexistuje."_s.arg(c));
    EXPECT_EQ(dvakrat.radky[2][u"vysledek"_s].toString(), u"chyba"_s);
    EXPECT_EQ(dvakrat.radky[3][u"vysledek"_s].toString(), u"ulozeno"_s);

    QStringList zbyva = QDir(doklady.path()).entryList(QDir::Files);
    zbyva.removeIf([](const QString& f) { return f.endsWith(u".png"_s); }); // the pictures the PDFs were made of
    EXPECT_EQ(zbyva, (QStringList{u"a.PDF"_s, u"a.txq"_s, u"x.pdf"_s})) << "a.PDF keeps the QR data file of its load";
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 4);
}

// The run's stamping worker dies in the middle of one document: that document fails with the
// Czech message and stays where it was, nothing of it stored or archived; the documents before and
// after it are stored stamped as the stamping program alone stamps them.
TEST_F(Import, AStampingWorkerThatDiesFailsItsDocumentAndTheRunGoesOn) {
    Slozka s;
    s.nastaveni();
    zaludne_razitko(s.cesta(u"."_s));
    const QString a = faktura(u"a.pdf"_s, u"301"_s);
    const QString pada = faktura(u"pada.pdf"_s, u"302"_s);
    const QString c = faktura(u"c.pdf"_s, u"303"_s);
    const QByteArray padaObsah = obsah(pada);
    // the documents as they came, for the stamped copies of the program alone
    QTemporaryDir puvodni;
    ASSERT_TRUE(QFile::copy(a, puvodni.filePath(u"a.pdf"_s)) && QFile::copy(c, puvodni.filePath(u"c.pdf"_s)));

    const Beh b = importuj(s, {u"--rada"_s, u"1"_s, u"a.pdf"_s, u"pada.pdf"_s, u"c.pdf"_s});
    EXPECT_EQ(b.kod, 1) << b.chyby.toStdString();
    ASSERT_EQ(b.radky.size(), 3);
    EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"ulozeno"_s) << b.radky[0][u"zprava"_s].toString().toStdString();
    EXPECT_EQ(b.radky[1][u"vysledek"_s].toString(), u"chyba"_s);
    EXPECT_EQ(b.radky[1][u"zprava"_s].toString(),
              u"Razítko se nepodařilo vložit: program pro razítko (%1) neočekávaně skončil s kódem 3."_s.arg(
                  s.cesta(u"razitko"_s)));
    EXPECT_EQ(b.radky[2][u"vysledek"_s].toString(), u"ulozeno"_s) << b.radky[2][u"zprava"_s].toString().toStdString();
    EXPECT_EQ(obsah(pada), padaObsah);
    EXPECT_TRUE(QFileInfo::exists(companion_path(pada, u".isdoc"_s)));
    EXPECT_EQ(QDir(doklady.path()).entryList({u"pada_stamped*"_s}, QDir::Files | QDir::Hidden), QStringList())
        << "neither the stamped copy nor the part being written stays";
    EXPECT_TRUE(QDir(s.cesta(u"archiv"_s)).entryList({u"*pada*"_s}, QDir::Files).isEmpty());

    const DbVysledek r = db.dotaz(u"select varsymbol, pdf from vorna_pdf_zasobnik order by porsken"_s);
    ASSERT_EQ(r.pocet(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString jmeno = i == 0 ? u"a.pdf"_s : u"c.pdf"_s;
        SCOPED_TRACE(jmeno.toStdString());
        EXPECT_EQ(r[i].text(u"varsymbol"_s), i == 0 ? u"301"_s : u"303"_s);
        const QString ulozeny = puvodni.filePath(u"ulozeny.pdf"_s);
        zapis(ulozeny, r[i].bajty(u"pdf"_s));
        const QString zdroj = puvodni.filePath(jmeno);
        const PoziceRazitka m = pozice_razitka(zdroj);
        spust(s.cesta(u"razitko-skutecne"_s), {u"-i"_s, s.cesta(u"stamp.png"_s), u"-l"_s,
                                               u"%1,%2"_s.arg(m.x).arg(m.y), u"-p"_s, u"1"_s, zdroj});
        const QImage ocekavana = vykresli(cesta_orazitkovaneho(zdroj), 1);
        EXPECT_FALSE(modre_pixely(ocekavana).isNull());
        EXPECT_EQ(vykresli(ulozeny, 1), ocekavana);
    }
}

// The archive on a full disk: a 2 MB invoice whose archive copy does not fit is reported as failed
// with the folder and its free space, nothing is stored, no cut-off copy stays in "archiv" and the
// invoice, its ISDOC and its QR data file stay where they were. With room it is saved.
TEST_F(Import, AFullArchiveDiskIsAFailureWithNothingStored) {
    Slozka s;
    s.nastaveni();
    const QString archiv = s.cesta(u"archiv"_s);
    // The folder has to exist before the small disk is mounted on it, and the import then finds
    // "archiv" already there.
    ASSERT_TRUE(QDir().mkpath(archiv));
    MalyDisk disk(4, archiv);
    if (!disk.pripojen())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const QString pdf = doklady.filePath(u"velka.pdf"_s);
    velke_pdf(pdf, 2048);
    zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(u"777"_s));
    const QByteArray puvodni = obsah(pdf);
    // Both sizes are too small for the 2048 kB document. The second pass can use the same invoice
    // because the first must have left it in place and stored no record that would make it a
    // duplicate.
    for (const int volneKb : {1000, 100}) {
        SCOPED_TRACE(volneKb);
        ASSERT_TRUE(disk.nechVolne(volneKb));
        const Beh b = importuj(s, {u"--rada"_s, u"1"_s, u"velka.pdf"_s});
        EXPECT_EQ(b.kod, 1) << b.chyby.toStdString();
        ASSERT_EQ(b.radky.size(), 1);
        EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"chyba"_s);
        const QString zprava = b.radky[0][u"zprava"_s].toString();
        EXPECT_TRUE(zprava.startsWith(u"Doklad nebyl uložen"_s)) << zprava.toStdString();
        // The free space is read after the run has ended, so the figure in the message has to
        // agree with what is left on the disk then.
        EXPECT_TRUE(zprava.contains(u"Ve složce %1 zbývá volných %2 kB."_s.arg(archiv).arg(disk.volneKb())))
            << zprava.toStdString();
        EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 0);
        EXPECT_EQ(QDir(archiv).entryList(QDir::Files), QStringList());
        EXPECT_EQ(obsah(pdf), puvodni);
        EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".isdoc"_s)));
        // The test never writes a .txq file; the import makes it, and after a failure it remains
        // beside the invoice.
        EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".txq"_s)));
    }
    // 3072 kB is room enough for the 2048 kB document and its small companion. The same files are
    // imported again, which shows that a failed run can simply be repeated.
    ASSERT_TRUE(disk.nechVolne(3 * 1024));
    const Beh b = importuj(s, {u"--rada"_s, u"1"_s, u"velka.pdf"_s});
    EXPECT_EQ(b.kod, 0) << b.chyby.toStdString();
    ASSERT_EQ(b.radky.size(), 1);
    EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"ulozeno"_s) << b.radky[0][u"zprava"_s].toString().toStdString();
    EXPECT_EQ(obsah(b.radky[0][u"archiv"_s].toString()), puvodni);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// Two workstations, each with its own program folder, import 50 invoices at the same time.
TEST_F(Import, TwoImportsAtOnceNumberEveryRecordOnce) {
    constexpr int kKazdy = 50;
    Slozka prvni, druha;
    prvni.nastaveni();
    druha.nastaveni();
    // Different series for the two runs, yet the numbers below are expected to form one common
    // sequence.
    QStringList a{u"--rada"_s, u"1"_s}, b{u"--rada"_s, u"2"_s};
    for (int i = 0; i < kKazdy; ++i) {
        // The variable symbols run from 1000 to 1049 and from 2000 to 2049. They must not overlap:
        // the invoices share one IČ, and a repeated symbol would be refused as a duplicate.
        a << faktura(u"a%1.pdf"_s.arg(i), QString::number(1000 + i));
        b << faktura(u"b%1.pdf"_s.arg(i), QString::number(2000 + i));
    }
    // Both processes are started before either is waited for. Calling dokonci() on the first
    // before starting the second would run them one after the other and test nothing.
    QProcess* pa = prvni.spust(a, doklady.path());
    QProcess* pb = druha.spust(b, doklady.path());
    const Beh ba = dokonci(pa);
    const Beh bb = dokonci(pb);
    EXPECT_EQ(ba.kod, 0) << ba.chyby.toStdString();
    EXPECT_EQ(bb.kod, 0) << bb.chyby.toStdString();
    // A set keeps a repeated number once, so a size of 100 below proves that the two runs never
    // reported the same one.
    QSet<qint64> vypsana;
    for (const Beh* beh : {&ba, &bb}) {
        EXPECT_EQ(beh->radky.size(), kKazdy);
        for (const QJsonObject& r : beh->radky) {
            EXPECT_EQ(r[u"vysledek"_s].toString(), u"ulozeno"_s) << r[u"zprava"_s].toString().toStdString();
            vypsana.insert(r[u"porsken"_s].toInteger());
        }
    }
    EXPECT_EQ(vypsana.size(), 2 * kKazdy);
    const DbVysledek r = db.dotaz(u"select porsken from vorna_pdf_zasobnik order by porsken"_s);
    ASSERT_EQ(r.pocet(), 2 * kKazdy);
    QSet<qint64> ulozena;
    for (int i = 0; i < r.pocet(); ++i) {
        ulozena.insert(r[i].cele(u"porsken"_s));
        // The rows are sorted, so row 0 must have order 1 and row 99 order 100; a gap or a repeat
        // shifts the rows after it.
        EXPECT_EQ(r[i].cele(u"porsken"_s), cislo(i + 1)) << "numbers without gaps or repeats";
    }
    // The numbers printed by the two runs are exactly those in the table, so neither reported a
    // record that is not there.
    EXPECT_EQ(ulozena, vypsana);
}

} // namespace
