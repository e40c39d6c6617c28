// The list of e-mail documents without windows, against the test database: counters, the sort
// order and its column list, preparing a batch in "zarchivu", and the preview with the desktop's
// program and the still-open check.
#include "core/common/dialogy_test.h"
#include "core/common/kodovani.h"
#include "core/common/texty.h"
#include "core/mail/fronta.h"
#include "core/register/pripojeni.h"
#include "core/register/stavy.h"
#include "core/mail/davka.h"
#include "core/mail/seznam.h"
#include "flows/davka/nahled.h"
#include "core/platform/platforma.h"
#include "tests/fronta/pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Exercises the document list by inserting rows with vloz_doklad and reading them back through the
// counters, the sorted list, the batch and the preview. Batch tests hand rows from radek to
// priprav_davku and parse the protocol it writes; the message id and PDF path found there are what
// zaznamenej_rozhodnuti needs to write a decision back. All fixture tests share one connection and
// one program folder, set up anew for each test. The sort order and the refusal texts need no
// database, so they run as plain tests.
class Seznam : public ::testing::Test {
  protected:
    // The tests compare exact counts and whole id lists, so they rely on the schema being reset
    // here before any row is inserted.
    void SetUp() override {
        obnov_schema();
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
    }
    // Selects neither the PDF nor the message text, so priprav_davku has to fetch the contents
    // itself through the connection. The [0] has no check: the id must belong to an existing row.
    DbRadek radek(qint64 id) {
        return db.dotaz(u"select id, mess_id, doslo_dne, adresa, stav, duvod, predmet, nazev_pdf, datumcas "
                        "from vorna_message where id = ?"_s,
                        {DbHodnota::cele(id)})[0];
    }
    ProgramovaSlozka slozka;
    DbSpojeni db;
};

// Keeps the row order, so comparing the result checks the sorting as well as which rows were
// chosen.
QList<qint64> idcka(const DbVysledek& v) {
    QList<qint64> s;
    for (const DbRadek& r : v.radky)
        s << r.cele(u"id"_s);
    return s;
}

} // namespace

TEST_F(Seznam, PoctyCelkemPrijatoCekaOdmitnuto) {
    int n = 0;
    // Two empty states are waiting, three are processed and one is rejected: 2 + 3 + 1 = 6. All
    // six share one message id and differ only in file name, f0.pdf to f5.pdf, so the counters
    // must count documents, not messages.
    for (const QString& stav : {u""_s, u""_s, u"zpracován"_s, u"odmítnut"_s, u"zpracován"_s, u"zpracován"_s})
        vloz_doklad(db, DokladZeZpravy(u"<m@test>"_s, u"f%1.pdf"_s.arg(n++), stav, {}, {}));
    const PoctyZprav p = pocty_zprav(db);
    EXPECT_EQ(text_celkem(p), u"Celkem: 6"_s);
    EXPECT_EQ(text_prijato(p), u"Přijato: 3, čeká na zpracování: 2"_s);
    EXPECT_EQ(text_odmitnuto(p), u"Odmítnuto: 1"_s);
}

TEST(RazeniSeznamu, KlikyNaTitulky) {
    // One click and the state expected after it. The steps build on each other, because the same
    // RazeniSeznamu goes through all of them.
    struct Krok {
        QString pole;
        QString sloupec;
        bool sestupne;
    };
    // At first datumcas descending; the same column flips, another keeps the direction.
    const Krok kroky[] = {{u"datumcas"_s, u"datumcas"_s, false}, {u"adresa"_s, u"adresa"_s, false},
                          {u"adresa"_s, u"adresa"_s, true},      {u"nazev_pdf"_s, u"nazev_pdf"_s, true},
                          {u"id; drop table vorna_message"_s, u"nazev_pdf"_s, true},
                          {u"pdf"_s, u"nazev_pdf"_s, true}};
    RazeniSeznamu r;
    EXPECT_EQ(r.sloupec(), u"datumcas"_s);
    EXPECT_TRUE(r.sestupne());
    // Traced: datumcas starts descending and flips to ascending, adresa keeps ascending and then
    // flips to descending, nazev_pdf keeps descending. The last two names are not sortable columns
    // and must change neither column nor direction; "pdf" is refused although the table has such a
    // column.
    for (const Krok& k : kroky) {
        r.klik(k.pole);
        EXPECT_EQ(r.sloupec(), k.sloupec) << k.pole.toStdString();
        EXPECT_EQ(r.sestupne(), k.sestupne) << k.pole.toStdString();
        // The column name becomes part of the SQL text, so the query is checked after every step,
        // the refused names included. The id follows in the same direction to give rows with equal
        // values a fixed order.
        const DotazSeznamu d = dotaz_seznamu(false, r);
        EXPECT_TRUE(d.sql.endsWith(u" order by "_s + k.sloupec + (k.sestupne ? u" desc, id desc"_s : u" asc, id asc"_s)))
            << d.sql.toStdString();
        EXPECT_FALSE(d.sql.contains(u"drop"_s));
    }
}

TEST_F(Seznam, PoradiAJenCekajici) {
    // The file name is derived from the address, and all the documents share one message id, so
    // only adresa, datumcas and stav tell them apart.
    auto d = [](const QString& adresa, const QString& cas, const QString& stav) {
        DokladZeZpravy x(u"<m@test>"_s, adresa + u".pdf"_s, stav, {}, {});
        x.adresa = adresa;
        x.datumcas = cas;
        return x;
    };
    // Inserted as b, a, c, so that none of the full orders expected below is just the insertion
    // order or its reverse.
    const qint64 b = vloz_doklad(db, d(u"b@x.cz"_s, u"2024-03-02 10:00:00"_s, u""_s));
    const qint64 a = vloz_doklad(db, d(u"a@x.cz"_s, u"2024-03-03 10:00:00"_s, u"zpracován"_s));
    const qint64 c = vloz_doklad(db, d(u"c@x.cz"_s, u"2024-03-01 10:00:00"_s, u""_s));
    RazeniSeznamu r;
    // The default is datumcas descending: a from 3 March, b from 2 March, c from 1 March. The
    // waiting-only list drops the processed a and keeps the order of the rest.
    EXPECT_EQ(idcka(otevri_seznam(db, false, r)), (QList<qint64>{a, b, c}));
    EXPECT_EQ(idcka(otevri_seznam(db, true, r)), (QList<qint64>{b, c}));
    r.klik(u"datumcas"_s);
    EXPECT_EQ(idcka(otevri_seznam(db, false, r)), (QList<qint64>{c, b, a}));
    // The direction is still ascending from the click before, so the addresses come out a, b, c;
    // the second click on adresa reverses them.
    r.klik(u"adresa"_s);
    EXPECT_EQ(idcka(otevri_seznam(db, false, r)), (QList<qint64>{a, b, c}));
    r.klik(u"adresa"_s);
    EXPECT_EQ(idcka(otevri_seznam(db, false, r)), (QList<qint64>{c, b, a}));
}

TEST(ChybaStavu, TextyOdmitnuti) {
    // An empty result means the document may be processed. For the other states the text carries
    // the state in capitals, accented letters included.
    EXPECT_EQ(chyba_stavu_dokladu(u""_s), QString());
    EXPECT_EQ(chyba_stavu_dokladu(u"zpracován"_s), u"Nelze zpracovat doklad.\rDoklad ve stavu: ZPRACOVÁN!"_s);
    EXPECT_EQ(chyba_stavu_dokladu(u"odmítnut"_s), u"Nelze zpracovat doklad.\rDoklad ve stavu: ODMÍTNUT!"_s);
}

TEST_F(Seznam, StejnyNazevZeDvouZpravMaKazdySvujSoubor) {
    // The first message has two text parts and the second has no text part, which gives the
    // companion checks below one case with a file and one without.
    const qint64 a = vloz_doklad(
        db, DokladZeZpravy(u"<a@test>"_s, u"faktura.pdf"_s, u""_s, "%PDF-1.4 A", zprava_s_texty({u"první"_s, u"Žluťoučký kůň"_s})));
    const qint64 b = vloz_doklad(db, DokladZeZpravy(u"<b@test>"_s, u"faktura.pdf"_s, u""_s, "%PDF-1.4 B", zprava_jen_s_preambuli()));
    // What an earlier batch of this run left in its folder goes; its subfolders stay. The batch of
    // another workstation sharing the program folder stays whole.
    const QString davka = slozka_davky(slozka.slozka());
    // The batch folder lies directly in zarchivu, beside those of other workstations, so clearing
    // it need not touch theirs.
    EXPECT_EQ(QFileInfo(davka).absolutePath(), QDir(slozka.cesta(u"zarchivu"_s)).absolutePath());
    QDir().mkpath(davka + u"/1"_s);
    zapis(davka + u"/stary.pdf"_s, "x");
    // A leftover under the very name a new companion could get. If a document lands in subfolder
    // 1, this old text must not pass for its own: the first companion is compared byte for byte
    // and the second must not exist.
    zapis(davka + u"/1/faktura.eml"_s, "stary text");
    const QString jina = slozka.cesta(u"zarchivu/jina-stanice-4242-a1/protokol.txt"_s);
    QDir().mkpath(QFileInfo(jina).absolutePath());
    zapis(jina, "cizi davka");

    const QString protokol = priprav_davku(db, {radek(a), radek(b)}, {slozka.slozka()});
    EXPECT_EQ(protokol, davka + u"/protokol.txt"_s);
    // protokol_davky gives the same path without preparing anything, which lets other tests check
    // that no protocol was written.
    EXPECT_EQ(protokol, protokol_davky(slozka.slozka()));
    EXPECT_EQ(cti_soubor(jina), QByteArray("cizi davka"));
    const QStringList radky = cti_protokol(protokol);
    ASSERT_EQ(radky.size(), 2);
    const RadekProtokolu ra = rozloz_radek(radky[0]);
    const RadekProtokolu rb = rozloz_radek(radky[1]);
    // Only the folder may differ: both files keep the name stored in nazev_pdf, and neither
    // overwrites the other.
    EXPECT_NE(ra.pdf, rb.pdf);
    EXPECT_EQ(QFileInfo(ra.pdf).fileName(), u"faktura.pdf"_s);
    EXPECT_EQ(QFileInfo(rb.pdf).fileName(), u"faktura.pdf"_s);
    EXPECT_EQ(cti_soubor(ra.pdf), QByteArray("%PDF-1.4 A"));
    EXPECT_EQ(cti_soubor(rb.pdf), QByteArray("%PDF-1.4 B"));
    EXPECT_EQ(ra.datum, u"05.03.2024"_s);
    EXPECT_EQ(ra.messId, u"<a@test>"_s);
    EXPECT_EQ(ra.adresa, u"dodavatel@firma.cz"_s);
    // The companion holds the last text part only; the preamble alone gives none.
    EXPECT_EQ(cti_soubor(companion_path(ra.pdf, u".eml"_s)), to_cp1250(u"Žluťoučký kůň\r\n"_s));
    EXPECT_FALSE(QFile::exists(companion_path(rb.pdf, u".eml"_s)));
    EXPECT_FALSE(QFile::exists(davka + u"/stary.pdf"_s));
    EXPECT_TRUE(QFile::exists(davka + u"/zprava.eml"_s));
    // The rows stay waiting; their copies are in _nmess.
    EXPECT_EQ(idcka(db.dotaz(u"select id from _nmess order by id"_s)), (QList<qint64>{a, b}));
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_message where stav = ''"_s)[0].cele(u"n"_s), 2);

    // Each document's decision finds its own row.
    zaznamenej_rozhodnuti(db, doklad_fronty(rb.messId, rb.pdf), StavZpravy::odmitnut.toString(), u"x"_s);
    // Each line reads name|state|reason, so "faktura.pdf||" is a document still undecided. Both
    // rows have the same file name, and only the message id keeps the rejection of the second off
    // the first.
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"faktura.pdf||"_s});
    EXPECT_EQ(radky_zpravy(db, u"<b@test>"_s), QStringList{u"faktura.pdf|odmítnut|x"_s});
}

// Taking documents back leaves the working rows of another workstation's batch alone, replaces an
// older copy of the same document, and finds the message of a row in the messages' own table.
TEST_F(Seznam, DavkaNechaCiziRadkyANahradiStarouKopii) {
    const qint64 a = vloz_doklad(db, DokladZeZpravy(u"<a@test>"_s, u"a.pdf"_s, u""_s, "%PDF-1.4 A", {}));
    const qint64 b = vloz_doklad(db, DokladZeZpravy(u"<b@test>"_s, u"b.pdf"_s, u""_s, "%PDF-1.4 B", {}));
    // With the text gone from vorna_message, the companion checked below can only come from
    // vornafpdf_zprava.
    db.prikaz(u"update vorna_message set eml = null"_s);
    zajisti_tabulky_fronty(db);
    db.prikaz(u"insert into vornafpdf_zprava (mess_id, eml) values ('<a@test>', ?)"_s,
              {DbHodnota::blob(zprava_s_texty({u"Text zprávy A"_s}))});
    // Workstation 2 works on <b>; an earlier batch here kept <a> (its copy is still in _nmess).
    db.prikaz(u"insert into _nmess select * from vorna_message"_s);

    const QString protokol = priprav_davku(db, {radek(a)}, {slozka.slozka()});
    const RadekProtokolu ra = rozloz_radek(cti_protokol(protokol).value(0));
    EXPECT_EQ(cti_soubor(ra.pdf), QByteArray("%PDF-1.4 A"));
    EXPECT_EQ(cti_soubor(companion_path(ra.pdf, u".eml"_s)), to_cp1250(u"Text zprávy A\r\n"_s))
        << "the message comes from vornafpdf_zprava";
    // A second copy of the first document would show here as a, a, b, and emptying the table
    // before the batch as a alone.
    EXPECT_EQ(idcka(db.dotaz(u"select id from _nmess order by id"_s)), (QList<qint64>{a, b}));

    // Both batches' decisions are written back.
    zaznamenej_rozhodnuti(db, doklad_fronty(ra.messId, ra.pdf), StavZpravy::odmitnut.toString(), u"x"_s);
    // No file was prepared for this document here, so its key is built by hand from the message id
    // and the bare file name.
    zaznamenej_rozhodnuti(db, DokladFronty{u"<b@test>"_s, u"b.pdf"_s}, StavZpravy::zpracovan.toString(), QString());
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"a.pdf|odmítnut|x"_s});
    EXPECT_EQ(radky_zpravy(db, u"<b@test>"_s), QStringList{u"b.pdf|zpracován|"_s});

    // The next batch clears the decided copies and keeps a waiting one.
    const qint64 c = vloz_doklad(db, DokladZeZpravy(u"<c@test>"_s, u"c.pdf"_s, u""_s, "%PDF-1.4 C", {}));
    db.prikaz(u"insert into _nmess select * from vorna_message where id = ?"_s, {DbHodnota::cele(c)});
    // Inserted after the copy above, so it can reach _nmess only through priprav_davku. The table
    // then goes from a, b, c to c, d: a and b are decided, c still waits.
    const qint64 d = vloz_doklad(db, DokladZeZpravy(u"<d@test>"_s, u"d.pdf"_s, u""_s, "%PDF-1.4 D", {}));
    priprav_davku(db, {radek(d)}, {slozka.slozka()});
    EXPECT_EQ(idcka(db.dotaz(u"select id from _nmess order by id"_s)), (QList<qint64>{c, d}));
}

// The row a retrieval leaves for a message it could not store: rejected, with its reason, in the
// list of all rows and the counters, never offered as waiting, and without a document to show.
TEST_F(Seznam, NeprijataZpravaVProtokoluBezDokladu) {
    vloz_doklad(db, DokladZeZpravy(u"<a@test>"_s, u"a.pdf"_s, u""_s, "%PDF-1.4 A", {}));
    // The row has an empty file name and no PDF. Its datumcas is the current time, which puts it
    // first in the default descending order; the checks on vse[0] rely on that.
    db.prikaz(u"insert into vorna_message (mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, stav, duvod) "
              "values ('<velka@test>', '2026-12-21 14:28:00', 'faktury@dodavatel.cz', 'Velká', '', now(), ?, ?)"_s,
              {DbHodnota::text(StavZpravy::odmitnut.toString()), DbHodnota::text(u"Zpráva je příliš velká."_s)});
    // Must be read straight after the insert, before another one on this connection replaces it.
    const qint64 id = qint64(db.posledniId());
    const PoctyZprav p = pocty_zprav(db);
    EXPECT_EQ(text_odmitnuto(p), u"Odmítnuto: 1"_s);
    EXPECT_EQ(text_prijato(p), u"Přijato: 0, čeká na zpracování: 1"_s);
    const DbVysledek vse = otevri_seznam(db, false, RazeniSeznamu());
    ASSERT_EQ(vse.pocet(), 2);
    EXPECT_EQ(vse[0].text(u"duvod"_s), u"Zpráva je příliš velká."_s);
    EXPECT_EQ(vse[0].text(u"predmet"_s), u"Velká"_s);
    EXPECT_EQ(otevri_seznam(db, true, RazeniSeznamu()).pocet(), 1);
    EXPECT_EQ(chyba_stavu_dokladu(vse[0].text(u"stav"_s)), u"Nelze zpracovat doklad.\rDoklad ve stavu: ODMÍTNUT!"_s);
    // Caught by hand rather than with EXPECT_THROW, because the message must also carry the reason
    // stored in the row.
    try {
        zobraz_nahled(db, id, slozka.slozka());
        ADD_FAILURE() << "a preview of no document";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().contains(u"Zpráva je příliš velká."_s)) << e.zprava().toStdString();
    }
    EXPECT_FALSE(QFile::exists(soubor_nahledu(slozka.slozka())));
}

TEST_F(Seznam, NazevKteryNeniNazvemSouboruSeOdmitne) {
    // A parent folder, a subfolder, a backslash, a drive letter and ".." alone: Windows forms are
    // refused on every platform, since the name becomes part of a path in the batch folder.
    for (const QString& nazev : {u"../venku.pdf"_s, u"sub/x.pdf"_s, u"..\\x.pdf"_s, u"C:x.pdf"_s, u".."_s}) {
        const qint64 id = vloz_doklad(db, DokladZeZpravy(u"<z@test>"_s, nazev, u""_s, "%PDF-1.4 Z", {}));
        EXPECT_THROW(priprav_davku(db, {radek(id)}, {slozka.slozka()}), Chyba) << nazev.toStdString();
        // Leaves each round with only its own document.
        db.prikaz(u"delete from vorna_message"_s);
    }
    EXPECT_FALSE(QFile::exists(slozka.cesta(u"venku.pdf"_s)));
    // The refusal must come before a protocol exists, as a protocol would announce a batch that
    // was never completed.
    EXPECT_FALSE(QFile::exists(protokol_davky(slozka.slozka())));
}

TEST_F(Seznam, NahledPresProgramPlochyADokudJeOtevren) {
    ZkusebniDialogy dialogy;
    const qint64 id = vloz_doklad(db, DokladZeZpravy(u"<n@test>"_s, u"n.pdf"_s, u""_s, "%PDF-1.4 nahled", {}));

    // The desktop's PDF program of the test: a desktop entry that notes the file it was given.
    QTemporaryDir plocha;
    QDir(plocha.path()).mkpath(u"data/applications"_s);
    QDir(plocha.path()).mkpath(u"cfg"_s);
    const QString zaznam = plocha.filePath(u"otevreno"_s);
    const QString program = plocha.filePath(u"prohlizec"_s);
    // The script writes its first argument to the file zaznam, which shows that the program was
    // started and with which path.
    zapis(program, ("#!/bin/sh\necho \"$1\" > '" + zaznam.toUtf8() + "'\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // %f stands for the path of the opened file, and the MimeType line ties the program to PDFs;
    // mimeapps.list then makes it the default.
    zapis(plocha.filePath(u"data/applications/zkusebni-nahled.desktop"_s),
          "[Desktop Entry]\nType=Application\nName=Nahled\nExec=" + program.toUtf8() + " %f\nMimeType=application/pdf;\n");
    zapis(plocha.filePath(u"cfg/mimeapps.list"_s), "[Default Applications]\napplication/pdf=zkusebni-nahled.desktop\n");
    // Earlier values of the changed variables, for restoring them. An empty value stands for a
    // variable that was not set. The changes must precede zobraz_nahled, because a started program
    // inherits the environment of that moment.
    QList<QPair<QByteArray, QByteArray>> puvodni;
    for (const auto& [k, v] : {QPair<QByteArray, QString>{"XDG_CONFIG_HOME", plocha.filePath(u"cfg"_s)},
                               QPair<QByteArray, QString>{"XDG_DATA_HOME", plocha.filePath(u"data"_s)}}) {
        puvodni.append({k, qgetenv(k.constData())});
        qputenv(k.constData(), QFile::encodeName(v));
    }
    // xdg-open hands files to desktop programs only on a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        puvodni.append({"DISPLAY", QByteArray()});
        qputenv("DISPLAY", ":0");
    }
    // Runs on every way out, also when an ASSERT returns early, so later tests in this process do
    // not inherit the temporary folders.
    const auto vrat = qScopeGuard([&] {
        for (const auto& [k, v] : puvodni)
            v.isEmpty() ? qunsetenv(k.constData()) : qputenv(k.constData(), v);
    });

    ASSERT_TRUE(zobraz_nahled(db, id, slozka.slozka()));
    const QString nahled = soubor_nahledu(slozka.slozka());
    EXPECT_TRUE(nahled.startsWith(slozka.cesta(u"nahled_pdf/"_s))) << nahled.toStdString();
    EXPECT_EQ(cti_soubor(nahled), QByteArray("%PDF-1.4 nahled"));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(zaznam) && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(cti_soubor(zaznam).trimmed(), QFile::encodeName(nahled));
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());

    // A viewer still holds the preview: the error box, the old preview stays.
    EXPECT_FALSE(platforma().souborOtevrenJinde(nahled));
    Proces drzi;
    drzi.program = u"tail"_s;
    drzi.argumenty = {u"-f"_s, nahled};
    const qint64 pid = platforma().spust(drzi);
    ASSERT_GT(pid, 0);
    // Without this, an ASSERT failing below would leave tail running after the test.
    const auto konec = qScopeGuard([&] { platforma().ukonciProces(pid); });
    t.restart();
    // A started process needs a moment before it opens the file, so the check is repeated every 20
    // ms for at most 5 seconds.
    while (!platforma().souborOtevrenJinde(nahled) && t.elapsed() < 5000)
        QThread::msleep(20);
    ASSERT_TRUE(platforma().souborOtevrenJinde(nahled));
    // The stored PDF now differs from the preview on disk, so an overwrite despite the open file
    // would show in the last comparison of the contents.
    db.prikaz(u"update vorna_message set pdf = ? where id = ?"_s, {DbHodnota::blob("%PDF-1.4 jiny"), DbHodnota::cele(id)});
    // An open preview is reported by a message box and a false result, while a row without a
    // document throws Chyba.
    EXPECT_FALSE(zobraz_nahled(db, id, slozka.slozka()));
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Nelze pokračovat, ukončete aktivní náhled PDF."_s);
    EXPECT_EQ(dialogy.zobrazene[0].caption, u"Vorna - zasobník PDF"_s);
    EXPECT_EQ(cti_soubor(nahled), QByteArray("%PDF-1.4 nahled"));

    // This process's own handle does not count.
    platforma().ukonciProces(pid);
    QFile vlastni(nahled);
    ASSERT_TRUE(vlastni.open(QIODevice::ReadOnly));
    EXPECT_FALSE(platforma().souborOtevrenJinde(nahled));
}
