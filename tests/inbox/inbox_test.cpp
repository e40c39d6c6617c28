// Inbox statements against a real server: numbering, write-back of e-mail queue rows, the
// shutdown clean-up of start mode N and the overview conditions.
#include "core/register/cislovani.h"
#include "core/register/fronta_zprav.h"
#include "core/register/prehled.h"
#include "core/register/prehled_model.h"
#include "core/register/uklid.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

// gtest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace beside QString and not in the anonymous one below. Without it gtest would treat a
// QString as a container and print a failed comparison letter by letter.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The base of the fixtures in these tests. SetUp resets the schema before each test, so a test may
// change, lock or drop tables without putting them back for the next one. A derived SetUp has to
// call this one first, because its own rows go into the fresh tables.
class InboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::obnov_schema();
        m_db.nastavTrace(QString());
        m_db.nastav(test::nastaveni_testdb());
    }
    // The numbers keep the order of the result rows, so comparing the returned list checks the
    // sorting of a query as well as which records it found.
    QList<qint64> cisla(const DbVysledek& v, const QString& sloupec = u"porsken"_s) {
        QList<qint64> c;
        for (const DbRadek& r : v.radky)
            c << r.cele(sloupec);
        return c;
    }

    DbSpojeni m_db;
};

// ------------------------------------------------------------------ numbering

TEST_F(InboxTest, NumberingContinuesTheYearOfTheReceivedDate) {
    // A register number is the year times 1,000,000 plus a sequence within that year, so 2024 owns
    // 2024000001 to 2024999999. With 2022000005 and 2023000041 stored, a date in 2024 starts at
    // 2024000001, while 2023-12-31 continues with 2023000042. The eleven-digit 20241234567 begins
    // with 2024 but lies outside that range, so it must not push the next number past 2024000004.
    const struct {
        const char* nazev;
        QList<qint64> existujici;
        QDate doslo;
        qint64 ocekavano;
    } pripady[] = {
        {"empty inbox", {}, QDate(2024, 3, 1), 2024000001},
        {"first of a year, earlier years present", {2022000005, 2023000041}, QDate(2024, 1, 2), 2024000001},
        {"received date of the previous year", {2023000041, 2024000003}, QDate(2023, 12, 31), 2023000042},
        {"a later year present", {2024000003, 2025000001}, QDate(2024, 6, 1), 2024000004},
        {"a longer number that begins with the year",
         {2024000003, 20241234567LL},
         QDate(2024, 6, 1),
         2024000004},
        {"last free number of a year", {2024999998}, QDate(2024, 12, 31), 2024999999},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // The cases share one schema within this test, so the table is emptied for each of them. A
        // row left by an earlier case, such as 2024000003, would otherwise shift the number a
        // later case expects.
        m_db.prikaz(u"delete from vorna_pdf_zasobnik"_s);
        for (qint64 c : p.existujici)
            m_db.prikaz(u"insert into vorna_pdf_zasobnik (porsken, rada) values (?, '1')"_s,
                        {DbHodnota::cele(c)});
        EXPECT_EQ(dalsi_porsken(m_db, p.doslo), p.ocekavano);
    }
}

TEST_F(InboxTest, NumberingRefusesAFullYearAndAnInvalidDate) {
    // 2024999999 uses up the year 2024. Simply adding one would give 2025000000, which belongs to
    // the range of the next year, so the call has to throw instead.
    m_db.prikaz(u"insert into vorna_pdf_zasobnik (porsken) values (2024999999), (2025000007)"_s);
    try {
        dalsi_porsken(m_db, QDate(2024, 5, 5));
        // FAIL() records the failure and returns from the test without throwing, so the catch
        // below sees nothing but what dalsi_porsken threw.
        FAIL() << "a number beyond 999999 per year";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().contains(u"vyčerpána"_s)) << e.zprava().toStdString();
        EXPECT_TRUE(e.zprava().contains(u"2024"_s));
    }
    // A full 2024 does not block 2025: that year goes on from its own highest number, 2025000007,
    // to 2025000008.
    EXPECT_EQ(dalsi_porsken(m_db, QDate(2025, 1, 1)), 2025000008);
    // An invalid date has no year to number under, so it is refused with an exception and no
    // number is made up.
    EXPECT_THROW(dalsi_porsken(m_db, QDate()), Chyba);
}

// ------------------------------------------------------------------ write-back of queue rows

class FrontaTest : public InboxTest {
protected:
    // The queue gets rows 5 and 6, which puts its auto-increment at 7, and _nmess gets a copy of
    // row 5 as the working row. _nmess is an ordinary table and not a temporary one, so it is
    // visible to other connections and can carry the trigger that a test below puts on it.
    void SetUp() override {
        InboxTest::SetUp();
        test::sql(u"INSERT INTO vorna_message (id, mess_id, nazev_pdf, adresa, predmet, stav, duvod, eml, "
                  u"pdf) VALUES "
                  "(5, '<m1@x>', 'faktura.pdf', 'dodavatel@firma.cz', 'Faktura č. 1', '', 'starý důvod', "
                  "x'00010203', x'25504446'), "
                  "(6, '<m2@x>', 'jina.pdf', 'b@firma.cz', 'Jiná', '', '', NULL, NULL);"
                  "DROP TABLE IF EXISTS _nmess; CREATE TABLE _nmess LIKE vorna_message;"
                  "INSERT INTO _nmess SELECT * FROM vorna_message WHERE id = 5;"_s);
    }
    DbVysledek zpravy() { return m_db.dotaz(u"select * from vorna_message order by id"_s); }
};

// A write-back takes the message out of its old place and stores it under the next id, so the row
// count stays 2 while the id of the message goes from 5 to 7, 8 and 9. Contents that the call does
// not name, such as the subject and both attachments, have to come along unchanged.
TEST_F(FrontaTest, WriteBackGivesTheRowANewHigherIdEachTime) {
    // Reading the next id does not use it up: the write-back that follows gets the same 7.
    const quint64 nv = dalsi_id_zpravy(m_db);
    EXPECT_EQ(nv, 7u);

    zapis_zpravu_zpet(m_db, u"<m1@x>"_s, u"faktura.pdf"_s, u"zpracován"_s);
    DbVysledek v = zpravy();
    ASSERT_EQ(v.pocet(), 2);
    // The rows are sorted by id, so once message 5 has moved to 7, the untouched row 6 comes first
    // and the moved one sits at index 1.
    EXPECT_EQ(v[0].cele(u"id"_s), 6) << "the other row stays";
    EXPECT_EQ(v[1].cele(u"id"_s), 7);
    EXPECT_EQ(v[1].text(u"stav"_s), u"zpracován"_s);
    EXPECT_EQ(v[1].text(u"duvod"_s), u"starý důvod"_s) << "the variant without a reason leaves duvod alone";
    EXPECT_EQ(v[1].text(u"predmet"_s), u"Faktura č. 1"_s);
    // The length is given because the value begins with a zero byte. Built from the literal alone,
    // the QByteArray would end there and be empty.
    EXPECT_TRUE(v[1].bajty(u"eml"_s) == QByteArray("\x00\x01\x02\x03", 4));
    EXPECT_TRUE(v[1].bajty(u"pdf"_s) == QByteArray("%PDF"));

    // The variant with a fifth argument replaces duvod too, whereas the four-argument call above
    // kept the old text. It starts from the working row that the previous call renumbered, so the
    // message moves on from 7 to 8.
    zapis_zpravu_zpet(m_db, u"<m1@x>"_s, u"faktura.pdf"_s, u"odmítnut"_s, u"duplicitní doklad"_s);
    v = zpravy();
    ASSERT_EQ(v.pocet(), 2);
    EXPECT_EQ(v[1].cele(u"id"_s), 8);
    EXPECT_EQ(v[1].text(u"stav"_s), u"odmítnut"_s);
    EXPECT_EQ(v[1].text(u"duvod"_s), u"duplicitní doklad"_s);

    zapis_zpravu_zpet(m_db, u"<m1@x>"_s, u"faktura.pdf"_s, QString(), QString());
    v = zpravy();
    EXPECT_EQ(v[1].cele(u"id"_s), 9);
    // QString's comparison treats a null and an empty string as equal, so this check and the next
    // accept either of them.
    EXPECT_EQ(v[1].text(u"stav"_s), QString());
    EXPECT_EQ(v[1].text(u"duvod"_s), QString()) << "an empty reason is written";
    // The working row takes over each new id. It has to keep pointing at the current queue row, or
    // the next write-back would start from one that is gone.
    EXPECT_EQ(m_db.dotaz(u"select id from _nmess"_s)[0].cele(u"id"_s), 9);
}

TEST_F(FrontaTest, MissingWorkingRowLeavesTheQueueUnchanged) {
    // Without a working row there is nothing to write back. The call must notice this before the
    // queue row is lost, so the message has to remain as row 5 with its empty status.
    m_db.prikaz(u"delete from _nmess"_s);
    EXPECT_THROW(zapis_zpravu_zpet(m_db, u"<m1@x>"_s, u"faktura.pdf"_s, u"zpracován"_s), Chyba);
    const DbVysledek v = zpravy();
    ASSERT_EQ(v.pocet(), 2);
    EXPECT_EQ(v[0].cele(u"id"_s), 5);
    EXPECT_EQ(v[0].text(u"stav"_s), QString());
}

// Another workstation writes a row into vorna_message between the read of the next id and the
// insert (a trigger stands in for it): the write-back fails as a whole, the queue row keeps its
// place in vorna_message and the working row its values.
TEST_F(FrontaTest, IdTakenMeanwhileLeavesQueueAndWorkingRowAsTheyWere) {
    // The trigger fires when the write-back gives the working row its new id, here 7, and puts a
    // foreign row with that id into the queue. The following insert of the message then hits a
    // duplicate key. What a trigger writes belongs to the transaction of the statement that fired
    // it, so a rollback takes the foreign row away again as well.
    test::sql(u"CREATE TRIGGER jina_stanice AFTER UPDATE ON _nmess FOR EACH ROW "
              "INSERT INTO vorna_message (id, mess_id, nazev_pdf) VALUES (NEW.id, '<jina@x>', 'jina.pdf');"_s);
    try {
        zapis_zpravu_zpet(m_db, u"<m1@x>"_s, u"faktura.pdf"_s, u"zpracován"_s);
        FAIL() << "the write-back went through";
    } catch (const DbChyba& e) {
        // The error has to stay recognisable as a duplicate key although its text has been
        // replaced by a message for the operator, which names the message, the attachment and the
        // occupied row number.
        EXPECT_TRUE(e.jeDuplicita()) << e.kod();
        EXPECT_EQ(e.zprava(), u"Zprávu <m1@x> s přílohou faktura.pdf nelze zapsat do fronty e-mailů: číslo řádku 7 "
                              "je už obsazené (nejspíš ho mezitím použila jiná stanice). Fronta e-mailů zůstala "
                              "beze změny; zkuste to znovu."_s);
    }
    // The failed call must end its own transaction. If it stayed open, the queries below would
    // read from inside it, and their results would not show what is really stored.
    EXPECT_FALSE(m_db.vTransakci());
    const DbVysledek v = m_db.dotaz(u"select * from vorna_message where mess_id = '<m1@x>'"_s);
    ASSERT_EQ(v.pocet(), 1) << "the queue row is still there";
    EXPECT_EQ(v[0].cele(u"id"_s), 5);
    EXPECT_EQ(v[0].text(u"stav"_s), QString());
    EXPECT_TRUE(v[0].bajty(u"pdf"_s) == QByteArray("%PDF"));
    const DbVysledek w = m_db.dotaz(u"select id, stav from _nmess"_s);
    ASSERT_EQ(w.pocet(), 1);
    EXPECT_EQ(w[0].cele(u"id"_s), 5) << "the working row is unchanged";
    EXPECT_EQ(w[0].text(u"stav"_s), QString());

    // Once the id is free again the same write-back goes through.
    test::sql(u"DROP TRIGGER jina_stanice;"_s);
    zapis_zpravu_zpet(m_db, u"<m1@x>"_s, u"faktura.pdf"_s, u"zpracován"_s);
    const DbVysledek z = m_db.dotaz(u"select id, stav from vorna_message where mess_id = '<m1@x>'"_s);
    ASSERT_EQ(z.pocet(), 1);
    // A rollback does not hand back auto-increment values in InnoDB, so the exact id after the
    // failed attempt is not fixed. What counts is that it is above 6, the highest id in the queue.
    EXPECT_GT(z[0].cele(u"id"_s), 6);
    EXPECT_EQ(z[0].text(u"stav"_s), u"zpracován"_s);
}

// The auto-increment is read from the schema "kelmar" whatever the connection's database is.
TEST_F(FrontaTest, WithoutTheKelmarSchemaNothingIsWritten) {
    // The second database gets complete copies of both tables, rows included, before the original
    // queue table is dropped. The failure below therefore comes from the missing source of the
    // auto-increment and not from missing data on the connection.
    test::sql(u"DROP DATABASE IF EXISTS vorna_jina; CREATE DATABASE vorna_jina DEFAULT CHARACTER SET cp1250;"
              "CREATE TABLE vorna_jina.vorna_message LIKE kelmar.vorna_message;"
              "INSERT INTO vorna_jina.vorna_message SELECT * FROM kelmar.vorna_message;"
              "CREATE TABLE vorna_jina._nmess LIKE kelmar._nmess;"
              "INSERT INTO vorna_jina._nmess SELECT * FROM kelmar._nmess;"
              "DROP TABLE kelmar.vorna_message;"_s);
    DbNastaveni n = test::nastaveni_testdb();
    n.database = u"vorna_jina"_s;
    // From here on, table names without a schema mean the copies in vorna_jina, both in the
    // write-back and in the checks after it.
    m_db.nastav(n);
    EXPECT_THROW(zapis_zpravu_zpet(m_db, u"<m1@x>"_s, u"faktura.pdf"_s, u"zpracován"_s), DbChyba);
    const DbVysledek v = m_db.dotaz(u"select id, stav from vorna_message order by id"_s);
    ASSERT_EQ(v.pocet(), 2);
    EXPECT_EQ(v[0].cele(u"id"_s), 5);
    EXPECT_EQ(v[0].text(u"stav"_s), QString());
    EXPECT_EQ(m_db.dotaz(u"select stav from _nmess"_s)[0].text(u"stav"_s), QString())
        << "_nmess untouched too";
    // A failed ASSERT above returns before this line and leaves the database behind, which is why
    // the set-up statement of this test begins with DROP DATABASE IF EXISTS.
    test::sql(u"DROP DATABASE vorna_jina;"_s);
}

// ------------------------------------------------------------------ shutdown clean-up

TEST_F(InboxTest, ShutdownCleanUpOfStartModeN) {
    // The six records combine the state in komplet with being filed or not, where a NULL porcis
    // means not filed. Record 2024000001 has two people assigned and 2024000004 has one, so the
    // test can tell withdrawn assignments from kept ones.
    const QString stav = u"INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, poznamka, rada) VALUES "
                         "(2024000001, NULL, 'W', '', '1'),"                  // waiting, not filed
                         "(2024000002, NULL, 'K', 'bez ověření', '2'),"       // approved, not filed, series 2
                         "(2024000003, 2024000003, 'K', 'bez ověření', '1')," // approved and filed
                         "(2024000004, 2024000004, 'W', '', '1'),"            // waiting, filed
                         "(2024000005, NULL, 'N', 'poznámka', '1'),"
                         "(2024000006, NULL, 'K', 'bez ověření', '1');"       // approved, not filed
                         "INSERT INTO vorna_potvrzeni (osoba_id, porsken, osoba_jmeno) VALUES "
                         "(1, 2024000001, 'Novák'), (2, 2024000001, 'Dvořák'), (1, 2024000004, 'Novák');"_s;
    // Turns each record into one line of number, state, quoted note and count of assigned people,
    // for example "2024000001 W '' 2" before the clean-up. Comparing whole lists then shows a
    // change in a record that should have stayed as it was.
    const auto radky = [this] {
        QStringList r;
        for (const DbRadek& x :
             m_db.dotaz(u"select porsken, komplet, poznamka, (select count(*) from vorna_potvrzeni p "
                        "where p.porsken = z.porsken) as osob from vorna_pdf_zasobnik z order by porsken"_s)
                 .radky)
            r << x.text(u"porsken"_s) + u' ' + x.text(u"komplet"_s) + u" '"_s + x.text(u"poznamka"_s) +
                     u"' "_s + x.text(u"osob"_s);
        return r;
    };
    test::sql(stav);
    const QStringList puvodni = radky();
    // A run of series 1 that moved every one of them (the series-2 record included).
    BehZarazeni beh(m_db, u"1"_s);
    for (const qint64 porsken : {2024000001, 2024000002, 2024000003, 2024000004, 2024000005, 2024000006})
        zapis_rozpracovany(m_db, beh.id(), porsken);
    // a failure after the assignments were deleted leaves every record as it was
    test::sql(u"CREATE TRIGGER selhani BEFORE UPDATE ON vorna_pdf_zasobnik FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'server odmítl změnu';"_s);
    // The trigger rejects every update of the records, so ukonci() fails partway. The state before
    // the run must be back in full, including the count of 2 for record 2024000001.
    EXPECT_THROW(beh.ukonci(), DbChyba);
    EXPECT_FALSE(m_db.vTransakci());
    EXPECT_EQ(radky(), puvodni) << "the withdrawn assignments came back";
    test::sql(u"DROP TRIGGER selhani;"_s);
    // The same run can be ended again after a failure, so the failed attempt must not have lost
    // its list of records. Unfiled approvals go back to N and lose their note, and the unfiled
    // waiting record loses its two people. The filed records 2024000003 and 2024000004 keep state,
    // note and assignment, and 2024000005, which was N already, keeps its own note.
    beh.ukonci();
    EXPECT_EQ(radky(), (QStringList{
                           u"2024000001 W '' 0"_s,
                           u"2024000002 N '' 0"_s, // another series, but this run approved it: withdrawn
                           u"2024000003 K 'bez ověření' 0"_s,
                           u"2024000004 W '' 1"_s,
                           u"2024000005 N 'poznámka' 0"_s,
                           u"2024000006 N '' 0"_s,
                       }));
}

// ------------------------------------------------------------------ overview

class PrehledTest : public InboxTest {
protected:
    // Ten records, one for each situation the views tell apart. A NULL porcis is an unfiled
    // record, porcis equal to porsken a filed one, 0 with Z a cancelled one and 9999999999 with A
    // a rejected one. The note of the last record is three spaces, which has to count as no note.
    void SetUp() override {
        InboxTest::SetUp();
        test::sql(u"INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, rada, poznamka, "
                  u"firma, pdf) VALUES "
                  "(2024000001, NULL, 'N', '', '1', '', 'Nový', 'PDF1'),"
                  "(2024000002, NULL, 'W', '', '1', '', 'Čeká', 'PDF2'),"
                  "(2024000003, NULL, 'K', '', '1', 'bez ověření', 'Schválený', 'PDF3'),"
                  "(2024000004, 2024000004, 'K', '', '1', 'bez ověření', 'Zařazený', 'PDF4'),"
                  "(2024000005, 0, 'N', 'Z', '2', '', 'Zrušený', 'PDF5'),"
                  "(2024000006, 9999999999, 'N', 'A', '1', 'Odmítnuta při převzetí: chybná částka', "
                  "'Odmítnutý', 'PDF6'),"
                  "(2024000007, NULL, 'N', '', '2', '', 'Nový 2', 'PDF7'),"
                  "(2024000008, 2024000008, 'W', '', '1', '', 'Zařazený čeká', 'PDF8'),"
                  "(2024000009, NULL, 'K', '', '2', '', 'Schválený 2', 'PDF9'),"
                  "(2024000010, NULL, 'N', '', '1', '   ', 'Mezery', 'PDF10');"_s);
    }
    QList<qint64> prehled(const PodminkaPrehledu& p) { return cisla(otevri(m_db, dotaz_prehledu(p))); }
};

TEST_F(PrehledTest, ConditionsOfTheViewsListTheirRecordsNewestFirst) {
    // The standalone view goes by komplet N alone, so it includes the cancelled 2024000005 and the
    // rejected 2024000006. Mode N instead lists the unfiled records of its series in any state:
    // for series 1 that brings in 2024000002 (W) and 2024000003 (K) and leaves out the rejected
    // one.
    const struct {
        const char* nazev;
        PodminkaPrehledu podminka;
        // Mode W wants waiting records that are already filed, hence 2024000008 and not
        // 2024000002, while mode K takes approved ones whether filed or not. A lower-case "n" is
        // not taken for mode N and gives the standalone list. The series with quotes in it is
        // compared as plain text and matches no record.
        QList<qint64> ocekavano;
    } pripady[] = {
        {"standalone", podminka_nezpracovane(), {2024000010, 2024000007, 2024000006, 2024000005, 2024000001}},
        {"mode N series 1",
         podminka_rezimu(u"N"_s, u"1"_s),
         {2024000010, 2024000003, 2024000002, 2024000001}},
        {"mode N series 2", podminka_rezimu(u"N"_s, u"2"_s), {2024000009, 2024000007}},
        {"mode W series 1", podminka_rezimu(u"W"_s, u"1"_s), {2024000008}},
        {"mode K series 1", podminka_rezimu(u"K"_s, u"1"_s), {2024000004, 2024000003}},
        {"mode K series 2", podminka_rezimu(u"K"_s, u"2"_s), {2024000009}},
        {"mode N series 3", podminka_rezimu(u"N"_s, u"3"_s), {}},
        {"lower-case mode",
         podminka_rezimu(u"n"_s, u"1"_s),
         {2024000010, 2024000007, 2024000006, 2024000005, 2024000001}},
        {"series is a value, not SQL", podminka_rezimu(u"N"_s, u"1' or '1'='1"_s), {}},
        {"cancelled and rejected, every series", podminka_zrusene(), {2024000006, 2024000005}},
        {"with a note", podminka_poznamky(), {2024000006, 2024000004, 2024000003}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        EXPECT_EQ(prehled(p.podminka), p.ocekavano);
    }
}

TEST_F(PrehledTest, OverviewReadsItsColumnsButNeverThePdf) {
    // The window of the query text is checked line by line, so the line breaks are part of what
    // dotaz_prehledu promises: the condition stands on a line of its own between "where" and the
    // ordering.
    const DotazPrehledu d = dotaz_prehledu(podminka_nezpracovane());
    const QStringList radky = d.sql.split(u'\n');
    ASSERT_EQ(radky.size(), 5);
    EXPECT_EQ(radky[1], u"where"_s);
    EXPECT_EQ(radky[2], u"(komplet = \"N\")"_s);
    // The double quotes make a string here because MySQL and MariaDB read them so by default.
    // Under the ANSI_QUOTES mode, "N" would be taken for a column name.
    EXPECT_EQ(radky[4], u"order by porsken desc"_s);
    const DbVysledek v = otevri(m_db, d);
    // komplet stands in the list twice, at positions 3 and 8, so code that goes by column position
    // has to count both. The pdf column must stay out, since its contents would otherwise travel
    // with every row of the list.
    EXPECT_EQ(v.sloupce, (QStringList{u"id"_s, u"porsken"_s, u"porcis"_s, u"komplet"_s, u"doslodne"_s,
                                      u"rada"_s, u"ico"_s, u"varsymbol"_s, u"komplet"_s, u"odmitnuta"_s,
                                      u"firma"_s, u"poznamka"_s, u"mess_id"_s}));
    ASSERT_EQ(v.pocet(), 5);
    EXPECT_EQ(v[0].text(u"firma"_s), u"Mezery"_s);
    // Row 3 is the cancelled 2024000005 with porcis 0 and row 4 is 2024000001 with NULL. The two
    // must stay distinct, because 0 marks a cancelled record and NULL an unfiled one.
    EXPECT_TRUE(v[3].jeNull(u"porcis"_s) == false && v[3].cele(u"porcis"_s) == 0);
    EXPECT_TRUE(v[4].jeNull(u"porcis"_s));
}

TEST_F(PrehledTest, RecordViewFindsTheRecordByItsRegisterNumber) {
    // The search goes by porcis and takes the number as text. Compared with a number, the server
    // turns a text such as "abc" into 0, which would bring up the cancelled record; the query has
    // to prevent that for texts that are not numbers.
    DbVysledek v = otevri(m_db, dotaz_zaznamu(u"2024000004"_s));
    ASSERT_EQ(v.pocet(), 1);
    EXPECT_EQ(v[0].text(u"firma"_s), u"Zařazený"_s);
    EXPECT_TRUE(v[0].ma(u"text_email"_s));
    EXPECT_TRUE(v[0].ma(u"vlozeno"_s));
    EXPECT_FALSE(v[0].ma(u"pdf"_s));
    // Not a number: nothing, in particular not the cancelled record (porcis 0).
    for (const QString& x : {u"abc"_s, u""_s, u"0x"_s})
        EXPECT_EQ(otevri(m_db, dotaz_zaznamu(x)).pocet(), 0) << x.toStdString();
    // "0" is a proper number, so here the cancelled record with porcis 0 is the right answer.
    EXPECT_EQ(cisla(otevri(m_db, dotaz_zaznamu(u"0"_s))), QList<qint64>{2024000005});
}

// ------------------------------------------------------------------ overview rows in the background

// The rows of a whole result, every column as text or NULL, to compare results by.
QList<QStringList> obsah(const QList<DbRadek>& radky) {
    QList<QStringList> o;
    for (const DbRadek& r : radky) {
        QStringList s;
        // Columns are read by position because a name can occur twice, as komplet does in the
        // overview. NULL gets a marker of its own, so it differs from an empty text, which comes
        // out as for example "ico=".
        for (int i = 0; i < r.pocetSloupcu(); ++i)
            s << (r.jeNullNa(i) ? u"<NULL>"_s : r.nazevSloupce(i) + u"="_s + r.text(i));
        o << s;
    }
    return o;
}

QList<DbRadek> radky_vysledku(const DbVysledek& v) {
    return QList<DbRadek>(v.radky.begin(), v.radky.end());
}

// Reads the rows back out of the compact store, so that a comparison covers both the packing and
// the unpacking.
QList<DbRadek> radky_ulozene(const RadkyPrehledu& r) {
    QList<DbRadek> o;
    for (int i = 0; i < r.pocet(); ++i)
        o << r.radek(i);
    return o;
}

// Adds a second connection, m_spravce, which watches the server and locks tables while the queries
// under test run on other connections.
class PrehledNaPozadiTest : public PrehledTest {
protected:
    // The letter ř takes two bytes in UTF-8, so the 70,000 letters make 140,000 bytes, more than
    // the 65,535 that a two-byte length can express.
    void SetUp() override {
        PrehledTest::SetUp();
        // Values whose lengths take one, two and four bytes, NULLs, empty texts and Czech letters.
        test::sql(u"UPDATE vorna_pdf_zasobnik SET text_email = REPEAT('ř', 70000), doslodne = '2024-03-05', "
                  u"ico = '25596641', mess_id = '<a@b.cz>' WHERE porsken = 2024000004;"
                  u"UPDATE vorna_pdf_zasobnik SET doslodne = NULL, varsymbol = '', mess_id = REPEAT('m', 255) "
                  u"WHERE porsken = 2024000001;"_s);
        m_spravce.nastavTrace(QString());
        m_spravce.nastav(test::nastaveni_testdb());
    }
    // Collects a result through the row callback. Returning true asks for the next row; returning
    // false would end the reading early, as a test below does.
    QList<DbRadek> poRadcich(const DotazPrehledu& d) {
        QList<DbRadek> o;
        m_db.dotazPoRadcich(d.sql, d.parametry, [&](const DbRadek& r) {
            o << r;
            return true;
        });
        return o;
    }
    // Whether a statement beginning with `zacatek` still runs on the server.
    bool bezi(const QString& zacatek) {
        // The statement asking the question is itself in the process list, but it begins with
        // "select count(*)" and so does not match the beginnings searched for here. In LIKE, an
        // underscore in `zacatek` stands for any one character, which still matches the underscore
        // itself.
        return m_spravce
                   .dotaz(u"select count(*) as c from information_schema.processlist where info like ?"_s,
                          {DbHodnota::text(zacatek + u"%"_s)})[0]
                   .cele(u"c"_s) > 0;
    }
    DbSpojeni m_spravce;
};

TEST_F(PrehledNaPozadiTest, RowsHandedOverOneByOneAndKeptCompactlyEqualTheWholeResult) {
    const struct {
        const char* nazev;
        DotazPrehledu dotaz;
    } pripady[] = {
        {"standalone", dotaz_prehledu(podminka_nezpracovane())},
        {"mode K series 1", dotaz_prehledu(podminka_rezimu(u"K"_s, u"1"_s))},
        {"no rows", dotaz_prehledu(podminka_rezimu(u"N"_s, u"3"_s))},
        {"record view with a 70,000-letter e-mail text", dotaz_zaznamu(u"2024000004"_s)},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        const QList<QStringList> cele = obsah(radky_vysledku(otevri(m_db, p.dotaz)));
        const QList<DbRadek> proud = poRadcich(p.dotaz);
        EXPECT_EQ(obsah(proud), cele);
        // Kept row by row, and in two batches joined as the window joins them.
        RadkyPrehledu po1, prvni, druha;
        // The rows are split at half the count: five go as two and three, while a single row
        // leaves `prvni` empty. Joining therefore also covers adding a batch to an empty store,
        // and with no rows an empty one to an empty one.
        for (int i = 0; i < proud.size(); ++i) {
            po1.pridej(proud[i]);
            (i < proud.size() / 2 ? prvni : druha).pridej(proud[i]);
        }
        prvni.pridej(druha);
        EXPECT_EQ(obsah(radky_ulozene(po1)), cele);
        EXPECT_EQ(obsah(radky_ulozene(prvni)), cele);
    }
    // The long value really is in the store, letter for letter.
    const QList<DbRadek> zaznam = poRadcich(dotaz_zaznamu(u"2024000004"_s));
    ASSERT_EQ(zaznam.size(), 1);
    RadkyPrehledu r;
    r.pridej(zaznam[0]);
    EXPECT_EQ(r.text(0, r.sloupec(u"text_email"_s)), QString(70000, u'ř'));
    // Columns are found regardless of letter case, and a column the query did not read gives -1
    // and no error.
    EXPECT_EQ(r.text(0, r.sloupec(u"FIRMA"_s)), u"Zařazený"_s);
    EXPECT_EQ(r.sloupec(u"pdf"_s), -1);
}

TEST_F(PrehledNaPozadiTest, StoppingTheRowsEndsTheStatementOnTheServerAndTheConnectionComesBack) {
    // Far more rows than anyone reads: the statement would run for minutes to its end.
    const QString dlouhy = u"select a.seq as x from seq_1_to_1000000 a, seq_1_to_1000 b"_s;
    // The two sequence tables are joined without a condition, which makes 1,000,000 times 1,000,
    // or a thousand million rows. The callback returns false at the tenth, so a count of exactly
    // 10 shows that no further row was handed over after the refusal.
    int precteno = 0;
    m_db.dotazPoRadcich(dlouhy, {}, [&](const DbRadek&) { return ++precteno < 10; });
    EXPECT_EQ(precteno, 10);
    // The server notices the closed connection at its next write; a minute bounds the wait.
    QDeadlineTimer konec(60000);
    while (bezi(dlouhy) && !konec.hasExpired())
        QThread::msleep(10);
    EXPECT_FALSE(bezi(dlouhy)) << "the stopped statement still runs on the server";
    // The same connection object has to answer again at once, with nothing of the abandoned result
    // mixed into the new one.
    EXPECT_EQ(m_db.dotaz(u"select 7 as s"_s)[0].cele(u"s"_s), 7);
}

// Collects what a background query reports, until its end.
struct Prijem {
    // Holds one entry per delivered batch, the number of the query it belongs to. The length is
    // therefore the count of batches, and the values show whether rows of a superseded query got
    // through.
    QList<quint64> davky;
    RadkyPrehledu radky;
    QList<quint64> hotove;
    QList<std::pair<quint64, QString>> chyby;

    // The lambdas keep a pointer to this object, so it must stay where it was built and must not
    // be copied or moved while `n` can still send signals.
    explicit Prijem(NacitaniPrehledu& n) {
        QObject::connect(&n, &NacitaniPrehledu::radky, [this](quint64 c, const RadkyPrehledu& d) {
            davky << c;
            radky.pridej(d);
        });
        QObject::connect(&n, &NacitaniPrehledu::hotovo, [this](quint64 c) { hotove << c; });
        QObject::connect(&n, &NacitaniPrehledu::chyba,
                         [this](quint64 c, const QString& z) { chyby << std::make_pair(c, z); });
    }
    // Lets events run until the object reports no running query; a minute bounds the wait.
    bool cekej(const NacitaniPrehledu& n) {
        // A test runs no event loop of its own, so signals queued for this thread arrive only
        // through processEvents. The result is false when the time ran out with a query still
        // running.
        QDeadlineTimer konec(60000);
        while (n.bezi() && !konec.hasExpired()) {
            QThread::msleep(1);
            QCoreApplication::processEvents();
        }
        return !n.bezi();
    }
};

TEST_F(PrehledNaPozadiTest, BackgroundQueryDeliversItsRowsInOrderInBatches) {
    // 300 more new records, so the rows come in more than one batch.
    test::sql(u"INSERT INTO vorna_pdf_zasobnik (porsken, komplet, rada, firma) "
              u"SELECT 2023000000 + seq, 'N', '1', CONCAT('Dodavatel ', seq) FROM seq_1_to_300;"_s);
    // The query now matches 305 records: the five of the fixture first, then 2023000300 down to
    // 2023000001. Their numbers are all different, so the order is fully determined and the rows
    // can be compared with the whole query directly.
    const DotazPrehledu d = dotaz_prehledu(podminka_nezpracovane());
    NacitaniPrehledu n;
    Prijem p(n);
    const quint64 c = n.spust(test::nastaveni_testdb(), QString(), d);
    EXPECT_TRUE(n.bezi());
    ASSERT_TRUE(p.cekej(n));
    // The end is reported exactly once, with the number that spust() returned for this query.
    EXPECT_EQ(p.hotove, QList<quint64>{c});
    EXPECT_TRUE(p.chyby.isEmpty());
    EXPECT_GT(p.davky.size(), 1) << "the first rows come before the rest";
    EXPECT_EQ(obsah(radky_ulozene(p.radky)), obsah(radky_vysledku(otevri(m_db, d))));
}

// The first screen is read on its own and the rest after its last row by (porsken, id): records
// sharing one porsken across the edge of the first screen (old rows of the default 0, imported
// ones) come exactly once, and so do rows saved between the two statements.
TEST_F(PrehledNaPozadiTest, FirstScreenAndTheRestByKeyNeitherLoseNorRepeatARow) {
    test::sql(u"INSERT INTO vorna_pdf_zasobnik (porsken, komplet, rada, firma) "
              u"SELECT 2023000000 + seq, 'N', '1', CONCAT('Dodavatel ', seq) FROM seq_1_to_40;"
              u"INSERT INTO vorna_pdf_zasobnik (porsken, komplet, rada, firma) "
              u"SELECT 2022000500, 'N', '1', CONCAT('Stejné číslo ', seq) FROM seq_1_to_60;"
              u"INSERT INTO vorna_pdf_zasobnik (porsken, komplet, rada, firma) "
              u"SELECT 0, 'N', '1', CONCAT('Bez čísla ', seq) FROM seq_1_to_30;"_s);
    const PodminkaPrehledu podminka = podminka_nezpracovane();
    // Pairs compare by porsken first and by id on a tie, which is the same order in which the rest
    // is read after the first screen.
    auto klic = [](const DbRadek& r) { return std::make_pair(r.cele(u"porsken"_s), r.cele(u"id"_s)); };
    QList<std::pair<qint64, qint64>> vse;
    for (const DbRadek& r : otevri(m_db, dotaz_prehledu(podminka)).radky)
        vse << klic(r);
    // The whole query sorts by porsken alone, so records sharing a number may come in any order.
    // Sorting by the full key makes the expected list definite.
    std::sort(vse.begin(), vse.end(), std::greater<>());

    // Above the shared number lie 45 records, 5 of the fixture and 40 of 2023, so the screen of 64
    // takes 19 of the 60 and leaves 41. Continuing by porsken alone would either lose those 41 or
    // repeat the 19, which is why the id belongs to the key.
    const DbVysledek prvni = otevri(m_db, dotaz_prvni_obrazovky(podminka, 64));
    ASSERT_EQ(prvni.pocet(), 64);
    // The edge of the first screen lies among the 60 records of one porsken.
    EXPECT_EQ(prvni[63].cele(u"porsken"_s), 2022000500);
    // Saved meanwhile: a newer record (above the screen, it comes with the next refresh) and one
    // beside the shown ones.
    test::sql(u"INSERT INTO vorna_pdf_zasobnik (porsken, komplet, rada, firma) VALUES "
              u"(2025000001, 'N', '1', 'Nový nahoře'), (2022000400, 'N', '1', 'Nový dole');"_s);
    const DbVysledek zbytek =
        otevri(m_db, dotaz_zbytku(podminka, prvni[63].cele(u"porsken"_s), prvni[63].cele(u"id"_s)));
    QList<std::pair<qint64, qint64>> nactene;
    for (const DbRadek& r : prvni.radky)
        nactene << klic(r);
    for (const DbRadek& r : zbytek.radky)
        nactene << klic(r);
    // The two parts are joined without sorting, so this also checks the seam between them: the
    // first row of the rest has to come below the last row of the screen.
    EXPECT_TRUE(std::is_sorted(nactene.begin(), nactene.end(), std::greater<>()));
    QList<std::pair<qint64, qint64>> ocekavane = vse;
    // 2022000400 lies below the edge 2022000500, so the rest must contain it, and its id is looked
    // up because the server assigned it. The new 2025000001 lies above the edge and is not
    // expected, which makes 136 rows: the 135 from before and this one.
    const DbVysledek dole = m_db.dotaz(u"select id, porsken from vorna_pdf_zasobnik where firma = ?"_s,
                                       {DbHodnota::text(u"Nový dole"_s)});
    ASSERT_EQ(dole.pocet(), 1);
    ocekavane << klic(dole[0]);
    std::sort(ocekavane.begin(), ocekavane.end(), std::greater<>());
    EXPECT_EQ(nactene, ocekavane);

    // The background load: the same rows as the whole query, each once, the first screen first.
    NacitaniPrehledu n;
    Prijem p(n);
    const quint64 c = n.spust(test::nastaveni_testdb(), QString(), dotaz_prehledu(podminka));
    ASSERT_TRUE(p.cekej(n));
    EXPECT_EQ(p.hotove, QList<quint64>{c});
    QList<std::pair<qint64, qint64>> pozadi;
    for (const DbRadek& r : radky_ulozene(p.radky))
        pozadi << klic(r);
    QList<std::pair<qint64, qint64>> cele;
    for (const DbRadek& r : otevri(m_db, dotaz_prehledu(podminka)).radky)
        cele << klic(r);
    std::sort(cele.begin(), cele.end(), std::greater<>());
    // Here `pozadi` is compared as it arrived, so the background load itself has to deliver its
    // rows in descending order of porsken and id. Both records saved meanwhile are now included.
    EXPECT_EQ(pozadi, cele);
}

TEST_F(PrehledNaPozadiTest, NewerQuerySupersedesTheRunningOne) {
    // The table locked: the first query waits on the server until the second has been started.
    m_spravce.prikaz(u"lock tables vorna_pdf_zasobnik write"_s);
    NacitaniPrehledu n;
    Prijem p(n);
    const DotazPrehledu prvni = dotaz_prehledu(podminka_nezpracovane());
    const DotazPrehledu druhy = dotaz_prehledu(podminka_poznamky());
    n.spust(test::nastaveni_testdb(), QString(), prvni);
    QDeadlineTimer konec(60000);
    // m_spravce holds the table lock and can still ask for the process list, since
    // information_schema is exempt from LOCK TABLES. Waiting until the first query shows up there
    // makes sure that it is really superseded on the server and not before it was sent.
    while (!bezi(u"select id, porsken"_s) && !konec.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(bezi(u"select id, porsken"_s)) << "the first query did not reach the server";
    const quint64 c = n.spust(test::nastaveni_testdb(), QString(), druhy);
    // The lock is released after the second start, and by the connection that took it. Released
    // earlier, the first query could have delivered rows while it was still the current one.
    m_spravce.prikaz(u"unlock tables"_s);
    ASSERT_TRUE(p.cekej(n));
    EXPECT_EQ(p.hotove, QList<quint64>{c});
    for (const quint64 d : p.davky)
        EXPECT_EQ(d, c) << "rows of the superseded query arrived";
    QList<qint64> vypsane;
    for (const DbRadek& r : radky_ulozene(p.radky))
        vypsane << r.cele(u"porsken"_s);
    EXPECT_EQ(vypsane, (QList<qint64>{2024000006, 2024000004, 2024000003}));
    // Neither of the two queries may leave a statement on the server, and both begin with this
    // text.
    EXPECT_FALSE(bezi(u"select id, porsken"_s));
}

// A superseded statement still working on the server before its first row is stopped there: the
// newer query does not wait for it, and it does not run on.
TEST_F(PrehledNaPozadiTest, SupersededStatementIsStoppedOnTheServer) {
    NacitaniPrehledu n;
    Prijem p(n);
    // Five minutes on the server before any row; the waits below give up after one.
    const QString dlouhy = u"select sleep(300) as s"_s;
    // The query is put together by hand, with a text of its own and no parameters, because none of
    // the overview queries would keep the server busy before its first row.
    n.spust(test::nastaveni_testdb(), QString(), DotazPrehledu{dlouhy, {}});
    QDeadlineTimer konec(60000);
    while (!bezi(dlouhy) && !konec.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(bezi(dlouhy)) << "the first statement did not reach the server";
    const quint64 c = n.spust(test::nastaveni_testdb(), QString(), dotaz_prehledu(podminka_poznamky()));
    // The wait gives up after 60 seconds and the first statement sleeps for 300, so a newer query
    // that had to wait for it would fail here.
    ASSERT_TRUE(p.cekej(n)) << "the newer query waited for the superseded one";
    EXPECT_EQ(p.hotove, QList<quint64>{c});
    // Stopping a superseded statement breaks it off on the server, but that must not reach the
    // user as an error.
    EXPECT_TRUE(p.chyby.isEmpty());
    EXPECT_FALSE(bezi(dlouhy)) << "the superseded statement runs on";
    QList<qint64> vypsane;
    for (const DbRadek& r : radky_ulozene(p.radky))
        vypsane << r.cele(u"porsken"_s);
    EXPECT_EQ(vypsane, (QList<qint64>{2024000006, 2024000004, 2024000003}));
}

TEST_F(PrehledNaPozadiTest, FailedQueryIsReportedInCzechWithTheServersReason) {
    // The overview reads mess_id, so without the column the server rejects the statement, and its
    // message names the column that the check below looks for.
    test::sql(u"ALTER TABLE vorna_pdf_zasobnik DROP COLUMN mess_id;"_s);
    NacitaniPrehledu n;
    Prijem p(n);
    const quint64 c = n.spust(test::nastaveni_testdb(), QString(), dotaz_prehledu(podminka_nezpracovane()));
    ASSERT_TRUE(p.cekej(n));
    // A query ends with either hotovo or chyba: the failed one reports a single error under its
    // own number, with no end and no rows.
    EXPECT_TRUE(p.hotove.isEmpty());
    ASSERT_EQ(p.chyby.size(), 1);
    EXPECT_EQ(p.chyby[0].first, c);
    EXPECT_TRUE(p.chyby[0].second.startsWith(u"Přehled záznamů nelze načíst: "_s)) << p.chyby[0].second.toStdString();
    EXPECT_TRUE(p.chyby[0].second.contains(u"mess_id"_s)) << p.chyby[0].second.toStdString();
    EXPECT_EQ(p.radky.pocet(), 0);
}

TEST_F(PrehledNaPozadiTest, ModelShowsItsColumnsAndColoursFromTheCompactRows) {
    PrehledModel m;
    const DbVysledek v = otevri(m_db, dotaz_prehledu(podminka_nezpracovane()));
    RadkyPrehledu davka;
    for (const DbRadek& r : v.radky)
        davka.pridej(r);
    m.pridej(davka);
    ASSERT_EQ(m.rowCount(), v.pocet());
    for (int i = 0; i < v.pocet(); ++i) {
        SCOPED_TRACE(v[i].text(u"porsken"_s).toStdString());
        EXPECT_EQ(m.data(m.index(i, 0)).toString(), v[i].text(u"porsken"_s));
        EXPECT_EQ(m.data(m.index(i, 5)).toString(), v[i].text(u"firma"_s));
        const QDate d = v[i].datum(u"doslodne"_s);
        // A missing or invalid date has to appear as an empty cell.
        EXPECT_EQ(m.data(m.index(i, 1)).toString(), d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString());
        // Each row is checked in the four combinations of selection and mode N. The model takes
        // the colours from the compact row and barvy_radku from the full one, and the two must
        // agree.
        for (const bool vybrany : {false, true})
            for (const bool rezimN : {false, true})
                EXPECT_EQ(m.barvy(i, vybrany, rezimN), barvy_radku(v[i], vybrany, rezimN));
    }
    // A cancelled record is drawn in its colours (the one with porcis 0).
    int zruseny = -1;
    for (int i = 0; i < v.pocet(); ++i)
        if (v[i].text(u"odmitnuta"_s) == u"Z"_s)
            zruseny = i;
    // Guards the row index: if the list had no cancelled record, the colour check below would ask
    // the model for row -1.
    ASSERT_GE(zruseny, 0);
    EXPECT_EQ(m.barvy(zruseny, false, false).pozadi, QColor(255, 225, 225));
}

// ------------------------------------------------------------------ demo data

// The demo rows load into the reference schema (twice, as a re-load does), cover every state and
// carry a readable PDF each.
TEST_F(InboxTest, DemoDataCoversEveryStateWithReadablePdfs) {
    QFile f(QStringLiteral(VORNA_SOURCE_DIR "/core/register/demo.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString demo = QString::fromUtf8(f.readAll());
    test::sql(demo);
    // The second load meets the rows of the first, so the script has to replace them and not fail
    // on duplicate keys.
    test::sql(demo);

    // The condition is pasted into the statement as it is, so this helper is meant for the fixed
    // texts in this test and not for values from elsewhere.
    const auto pocet = [this](const QString& podminka) {
        return m_db.dotaz(u"select count(*) as c from vorna_pdf_zasobnik where "_s + podminka)[0].cele(
            u"c"_s);
    };
    EXPECT_GT(pocet(u"komplet = 'N' and porcis is null"_s), 0);
    EXPECT_GT(
        pocet(u"komplet = 'W' and porcis is null and porsken in (select porsken from vorna_potvrzeni)"_s), 0);
    EXPECT_GT(pocet(u"komplet = 'K' and porcis is null and poznamka = 'bez ověření'"_s), 0);
    EXPECT_GT(pocet(u"porcis = porsken"_s), 0);
    EXPECT_GT(pocet(u"odmitnuta = 'Z' and porcis = 0"_s), 0);
    EXPECT_GT(
        pocet(u"odmitnuta = 'A' and porcis = 9999999999 and poznamka like 'Odmítnuta při převzetí: %'"_s), 0);
    EXPECT_GT(pocet(u"text_email <> ''"_s), 0);
    EXPECT_GT(pocet(u"vlozeno_poznamka <> ''"_s), 0);
    for (int rada = 1; rada <= 5; ++rada) {
        EXPECT_GT(pocet(u"rada = '%1'"_s.arg(rada)), 0) << rada;
        // `rady` holds the series of a person as digits in one text, and the pattern looks for the
        // digit anywhere in it. That works because the series here have one digit; a series 10
        // would also match a search for 1.
        EXPECT_GT(m_db.dotaz(u"select count(*) as c from vorna_osoby where rady like ?"_s,
                             {DbHodnota::text(u"%"_s + QString::number(rada) + u"%"_s)})[0]
                      .cele(u"c"_s),
                  0)
            << rada;
    }
    // Integer division cuts the sequence off the number: 2024000007 div 1000000 is 2024. A record
    // without a received date is not counted, because a comparison with NULL is not true.
    EXPECT_EQ(
        m_db.dotaz(
                u"select count(*) as c from vorna_pdf_zasobnik where porsken div 1000000 <> year(doslodne)"_s)
            [0]
                .cele(u"c"_s),
        0)
        << "numbers follow the year of the received date";
    EXPECT_GT(m_db.dotaz(u"select count(*) as c from adresar where lic_vnitro = 'N'"_s)[0].cele(u"c"_s), 0);
    const DbVysledek hla = m_db.dotaz(u"select dodavatel from vorna_hla order by id"_s);
    ASSERT_FALSE(hla.prazdny());
    EXPECT_EQ(hla[0].text(u"dodavatel"_s), u"Stavebniny Dvořák s.r.o."_s) << "Czech names arrive intact";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const DbVysledek v = m_db.dotaz(u"select porsken, pdf from vorna_pdf_zasobnik"_s);
    // With an empty table the loop below would check nothing and still pass, so a minimum of
    // records is required first.
    ASSERT_GT(v.pocet(), 10);
    for (const DbRadek& r : v.radky) {
        SCOPED_TRACE(r.text(u"porsken"_s).toStdString());
        const QString cesta = dir.filePath(r.text(u"porsken"_s) + u".pdf"_s);
        test::zapis(cesta, r.bajty(u"pdf"_s));
        // qpdf fails on a broken cross-reference table or a missing page tree.
        const QByteArray strany = test::spust(u"qpdf"_s, {u"--show-npages"_s, cesta});
        EXPECT_EQ(strany.trimmed(), QByteArray("1"));
        // The page count above needs little more than the page tree, while --check goes through
        // the structure of the whole file. The test relies on test::spust throwing when the
        // program fails.
        EXPECT_NO_THROW(test::spust(u"qpdf"_s, {u"--check"_s, cesta}));
    }
}

} // namespace
