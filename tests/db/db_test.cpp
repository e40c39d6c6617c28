// The database layer against a real MariaDB server: bound values of every kind, the cp1250
// connection, BLOBs up to the server's packet limit, reconnects and the statement trace.
#include "core/database/db.h"
#include "core/common/kodovani.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vorna;
using namespace Qt::StringLiterals;

// gtest finds this overload through the namespace of QString, so it has to stay in the global one,
// outside the unnamed namespace below. Without it a failed comparison would not print the text in
// readable form.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A file that cannot be opened reads as empty here and records no failure, so a caller has to
// check the content itself.
QByteArray obsah(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The table is created once for the suite and emptied before each test, while the connection
// object and the trace folder are new for each test. No connection is opened in SetUp: the first
// statement of a test does that.
class DbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::obnov_schema();
        // One nullable column for each kind of bound value. The cp1250 character set makes hex(s)
        // and length(lt) speak of cp1250 bytes, and DATETIME(3) is needed to keep milliseconds.
        test::sql(u"CREATE TABLE t (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, s VARCHAR(200) NULL, "
                  "lt LONGTEXT NULL, b LONGBLOB NULL, n BIGINT NULL, dd DATE NULL, dt DATETIME(3) NULL, "
                  "de DECIMAL(15,2) NULL) DEFAULT CHARACTER SET cp1250;"_s);
    }
    void SetUp() override {
        // DELETE does not restart the AUTO_INCREMENT counter, so tests that need an id ask for the
        // last one or insert their own.
        test::sql(u"DELETE FROM t;"_s);
        ASSERT_TRUE(m_dir.isValid());
        m_db.nastav(test::nastaveni_testdb());
        m_db.nastavTrace(m_dir.filePath(u"monitor.sql"_s));
    }
    QString trace() const { return from_cp1250(obsah(m_db.traceCesta())); }

    // Declared before m_db and therefore destroyed after it, so the folder outlives the connection
    // that writes its trace there.
    QTemporaryDir m_dir;
    DbSpojeni m_db;
};

// ------------------------------------------------------------------ text

struct TextPripad {
    const char* nazev;
    QString vstup;
    // Differs from the input only where cp1250 lacks a character.
    QString ocekavano;
};

TEST_F(DbTest, TextRoundTripThroughCp1250) {
    // The quotes and backslashes would break or alter a statement if they were pasted into its
    // text. In the case outside cp1250, Ł and ß have a code and stay, each of the two Japanese
    // characters becomes one question mark, and so does the emoji, although it takes two UTF-16
    // units.
    const TextPripad pripady[] = {
        {"quotes", u"O'Brien \"uvozovky\" `zpětné` ';--"_s, u"O'Brien \"uvozovky\" `zpětné` ';--"_s},
        {"backslashes", u"C:\\temp\\nový\\ a \\' a \\\\"_s, u"C:\\temp\\nový\\ a \\' a \\\\"_s},
        {"wildcards", u"100 % _x_"_s, u"100 % _x_"_s},
        {"czech small", u"ěščřžýáíéůú ťďňó"_s, u"ěščřžýáíéůú ťďňó"_s},
        {"czech capital", u"ĚŠČŘŽÝÁÍÉŮÚ ŤĎŇÓ"_s, u"ĚŠČŘŽÝÁÍÉŮÚ ŤĎŇÓ"_s},
        {"euro and dashes", u"€ – „x“ §"_s, u"€ – „x“ §"_s},
        {"outside cp1250", u"Ł ok 日本 😀 ß"_s, u"Ł ok ?? ? ß"_s},
        {"empty", QString(), QString()},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        m_db.prikaz(u"insert into t (s, lt) values (?, ?)"_s,
                    {DbHodnota::text(p.vstup), DbHodnota::text(p.vstup)});
        // Taken right after the insert, before another statement can change it.
        const quint64 id = m_db.posledniId();
        // The text is bound a second time so that the server itself compares it with the stored
        // one. hex() returns plain ASCII digits, which the character set of the connection cannot
        // alter.
        const DbVysledek v = m_db.dotaz(u"select s, lt, s = ? as stejne, hex(s) as h from t where id = ?"_s,
                                        {DbHodnota::text(p.vstup), DbHodnota::cele(qint64(id))});
        ASSERT_EQ(v.pocet(), 1);
        EXPECT_EQ(v[0].text(u"s"_s), p.ocekavano);
        EXPECT_EQ(v[0].text(u"lt"_s), p.ocekavano);
        EXPECT_FALSE(v[0].jeNull(u"s"_s)); // an empty text is not NULL
        EXPECT_EQ(v[0].cele(u"stejne"_s), 1) << "the bound value compares equal on the server";
        // The server holds exactly the cp1250 bytes.
        EXPECT_EQ(QByteArray::fromHex(v[0].text(u"h"_s).toLatin1()), to_cp1250(p.ocekavano));
    }
}

TEST_F(DbTest, LongTextGoesInPiecesAndComesBackWhole) {
    QString dlouhy;
    // The running number makes each line different, so a lost or swapped piece would show. The
    // lines come to 588890 bytes in cp1250, well over the 64 KiB demanded below.
    for (int i = 0; i < 40000; ++i)
        dlouhy += u"řádek %1 ž\r\n"_s.arg(i);
    ASSERT_GT(to_cp1250(dlouhy).size(), 64 * 1024);
    m_db.prikaz(u"insert into t (lt) values (?)"_s, {DbHodnota::text(dlouhy)});
    const DbVysledek v = m_db.dotaz(u"select lt, length(lt) as l from t"_s);
    ASSERT_EQ(v.pocet(), 1);
    // length() counts bytes, not characters; in UTF-8 the accented letters would make it larger.
    EXPECT_EQ(v[0].cele(u"l"_s), to_cp1250(dlouhy).size());
    EXPECT_EQ(v[0].text(u"lt"_s), dlouhy);
}

// ------------------------------------------------------------------ numbers, dates, NULL

TEST_F(DbTest, NullsNumbersDatesAndDecimals) {
    // A leap day with a fraction of a second: 125 ms survives only if the fraction is both bound
    // and read back.
    const QDateTime cas(QDate(2024, 2, 29), QTime(23, 59, 58, 125));
    // The ids are given explicitly so that the order of the result is known. The number does not
    // fit in 32 bits, and the decimal is passed as text, so its trailing zero can be checked
    // below.
    m_db.prikaz(u"insert into t (id, s, n, dd, dt, de) values (1, ?, ?, ?, ?, ?)"_s,
                {DbHodnota::null(), DbHodnota::cele(9999999999LL), DbHodnota::datum(QDate(1899, 12, 30)),
                 DbHodnota::datumCas(cas), DbHodnota::desetinne(u"480.50"_s)});
    // Invalid dates stand in for NULL here, and the decimal fills all 15 digits of its column.
    m_db.prikaz(u"insert into t (id, s, n, dd, dt, de) values (2, ?, ?, ?, ?, ?)"_s,
                {DbHodnota::text(u"x"_s), DbHodnota::cele(-42), DbHodnota::datum(QDate()),
                 DbHodnota::datumCas(QDateTime()), DbHodnota::desetinne(u"-1234567890123.99"_s)});
    m_db.prikaz(
        u"insert into t (id, s, n, dd, dt, de) values (3, ?, ?, ?, ?, ?)"_s,
        {DbHodnota::null(), DbHodnota::null(), DbHodnota::null(), DbHodnota::null(), DbHodnota::null()});

    const DbVysledek v = m_db.dotaz(u"select * from t order by id"_s);
    ASSERT_EQ(v.pocet(), 3);
    EXPECT_TRUE(v[0].jeNull(u"s"_s));
    // NULL reads as an empty text, so only jeNull tells it from a stored empty one.
    EXPECT_EQ(v[0].text(u"s"_s), QString());
    EXPECT_EQ(v[0].cele(u"n"_s), 9999999999LL);
    EXPECT_EQ(v[0].datum(u"dd"_s), QDate(1899, 12, 30));
    EXPECT_EQ(v[0].text(u"dd"_s), u"1899-12-30"_s);
    EXPECT_EQ(v[0].datumCas(u"dt"_s), cas);
    EXPECT_EQ(v[0].text(u"de"_s), u"480.50"_s);

    EXPECT_EQ(v[1].cele(u"n"_s), -42);
    EXPECT_TRUE(v[1].jeNull(u"dd"_s)) << "an invalid date binds NULL";
    EXPECT_FALSE(v[1].datum(u"dd"_s).isValid());
    EXPECT_TRUE(v[1].jeNull(u"dt"_s));
    EXPECT_EQ(v[1].text(u"de"_s), u"-1234567890123.99"_s);

    for (const QString& c : {u"s"_s, u"n"_s, u"dd"_s, u"dt"_s, u"de"_s})
        EXPECT_TRUE(v[2].jeNull(c)) << c.toStdString();
    // A NULL number reads as 0 without an error; code that must tell them apart has to ask jeNull
    // first.
    EXPECT_EQ(v[2].cele(u"n"_s), 0);

    // Column names ignore case; an unknown one is an error; a text is not a whole number.
    EXPECT_EQ(v[0].cele(u"ID"_s), 1);
    EXPECT_TRUE(v[0].ma(u"De"_s));
    EXPECT_FALSE(v[0].ma(u"neni"_s));
    // Reading an unknown column throws, whereas ma answers the question without an exception.
    EXPECT_THROW(v[0].text(u"neni"_s), DbChyba);
    EXPECT_THROW(v[1].cele(u"s"_s), ChybaPrevodu);
}

TEST_F(DbTest, BoundNumbersAndDatesCompareOnTheServer) {
    // These values are written into the SQL itself, so the bound ones below are compared with what
    // the server parsed on its own.
    m_db.prikaz(
        u"insert into t (n, dd, de) values (2024000001, '2024-01-05', 10.10), (2024000002, '2024-01-06', 5)"_s);
    EXPECT_EQ(m_db.dotaz(u"select id from t where n = ?"_s, {DbHodnota::cele(2024000002)}).pocet(), 1);
    // The comparison is strict, so the row of 6 January stays out and one row is left.
    EXPECT_EQ(m_db.dotaz(u"select id from t where dd < ?"_s, {DbHodnota::datum(QDate(2024, 1, 6))}).pocet(),
              1);
    // 10.1 finds 10.10 because the values compare as decimals; as texts they would differ.
    EXPECT_EQ(m_db.dotaz(u"select id from t where de = ?"_s, {DbHodnota::desetinne(u"10.1"_s)}).pocet(), 1);
    // In SQL a comparison with NULL is not true for any row; the bound NULL does not turn into IS
    // NULL.
    EXPECT_EQ(m_db.dotaz(u"select id from t where n = ?"_s, {DbHodnota::null()}).pocet(), 0);
}

TEST_F(DbTest, ChangedRowsCountFoundRows) {
    m_db.prikaz(u"insert into t (s) values ('a'), ('a'), ('b')"_s);
    // CLIENT_FOUND_ROWS: rows that match, also those already holding the value.
    EXPECT_EQ(
        m_db.prikaz(u"update t set s = ? where s = ?"_s, {DbHodnota::text(u"a"_s), DbHodnota::text(u"a"_s)}),
        2u);
    EXPECT_EQ(m_db.prikaz(u"delete from t where s = ?"_s, {DbHodnota::text(u"c"_s)}), 0u);
}

TEST_F(DbTest, WrongParameterCountIsAnError) {
    // One value too few here and one too many below; both are refused, and the correct call after
    // them shows that the connection still works.
    EXPECT_THROW(m_db.dotaz(u"select ? + ?"_s, {DbHodnota::cele(1)}), DbChyba);
    EXPECT_THROW(m_db.dotaz(u"select 1"_s, {DbHodnota::cele(1)}), DbChyba);
    EXPECT_EQ(m_db.dotaz(u"select ? + ? as s"_s, {DbHodnota::cele(1), DbHodnota::cele(2)})[0].cele(u"s"_s),
              3);
}

TEST_F(DbTest, EveryStatementCommitsOnItsOwn) {
    m_db.prikaz(u"insert into t (s) values (?)"_s, {DbHodnota::text(u"viditelný"_s)});
    // A second session sees only committed rows under the usual isolation levels, so finding the
    // row proves that no transaction was left open.
    DbSpojeni druhe;
    druhe.nastavTrace(QString());
    druhe.nastav(test::nastaveni_testdb());
    const DbVysledek v = druhe.dotaz(u"select s from t"_s);
    ASSERT_EQ(v.pocet(), 1);
    EXPECT_EQ(v[0].text(u"s"_s), u"viditelný"_s);
}

TEST_F(DbTest, ServerErrorCarriesItsMessageAndCode) {
    try {
        m_db.dotaz(u"select * from neexistuje"_s);
        FAIL() << "no error";
    } catch (const DbChyba& e) {
        // 1146 is the server's code for a table that does not exist.
        EXPECT_EQ(e.kod(), 1146u);
        EXPECT_TRUE(e.zprava().contains(u"neexistuje"_s)) << e.zprava().toStdString();
    }
    EXPECT_TRUE(m_db.pripojeno()) << "a statement error does not drop the connection";
    EXPECT_EQ(m_db.dotaz(u"select 1 as x"_s)[0].cele(u"x"_s), 1);
}

// ------------------------------------------------------------------ BLOBs

TEST_F(DbTest, BlobsKeepEveryByte) {
    QByteArray vsechny;
    for (int i = 0; i < 256; ++i)
        vsechny.append(char(i));
    // The odd 17 bytes keep the size from being a multiple of a round piece length, so the last
    // piece is a short one.
    QByteArray velky(5 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < velky.size(); ++i)
        velky[i] = char((i * 7919) >> 3);
    // The first case gives its length because the data holds NUL bytes, at which a C string would
    // end. The empty case is an empty value, not a null one, and must not be stored as NULL.
    const struct {
        const char* nazev;
        QByteArray data;
    } pripady[] = {
        {"nul bytes", QByteArray("a\0b\0\0'\\\"", 9)},
        {"every byte value", vsechny},
        {"empty", QByteArray("")},
        {"several pieces", velky},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // The short text is bound after the BLOB, so a mistake in sending the BLOB in pieces would
        // spoil it too.
        m_db.prikaz(u"insert into t (b, s) values (?, ?)"_s,
                    {DbHodnota::blob(p.data), DbHodnota::text(u"po"_s)});
        const quint64 id = m_db.posledniId();
        const DbVysledek v =
            m_db.dotaz(u"select b, s, length(b) as l, b is null as bnull from t where id = ?"_s,
                       {DbHodnota::cele(qint64(id))});
        ASSERT_EQ(v.pocet(), 1);
        EXPECT_EQ(v[0].cele(u"l"_s), p.data.size());
        EXPECT_EQ(v[0].cele(u"bnull"_s), 0);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
        EXPECT_TRUE(v[0].bajty(u"b"_s) == p.data);
        EXPECT_TRUE(v[0].binarni(u"b"_s));
        EXPECT_FALSE(v[0].binarni(u"s"_s));
        EXPECT_EQ(v[0].text(u"s"_s), u"po"_s) << "a parameter after the BLOB";
    }
    // Several big rows in one result.
    const DbVysledek vse = m_db.dotaz(u"select b from t where length(b) > 1000 or id = 0 order by id"_s);
    // The other cases hold 9, 256 and 0 bytes, so only the large value passes the filter.
    ASSERT_EQ(vse.pocet(), 1);
    EXPECT_TRUE(vse[0].bajty(u"b"_s) == velky);
}

// A BLOB or text beyond max_allowed_packet is refused before anything is sent.
TEST_F(DbTest, ValueBeyondThePacketLimitIsRefusedAndTheConnectionStays) {
    const test::MaxPaket limit(1048576);

    m_db.odpoj(); // the new session takes the new limit
    // The limit has to be that of the new session; a value remembered from before odpoj would fail
    // here.
    ASSERT_EQ(m_db.maxPaket(), 1048576u);

    // The two sizes lie on either side of the limit: 1048576 bytes must pass and 1048577 must not.
    const QByteArray presne(1048576, 'x');
    const QByteArray vic(1048577, 'y');
    try {
        m_db.prikaz(u"insert into t (b) values (?)"_s, {DbHodnota::blob(vic)});
        FAIL() << "no error";
    } catch (const DbChyba& e) {
        EXPECT_EQ(e.zprava(), u"Soubor je příliš velký pro uložení do databáze (1048577 bajtů, server dovolí "
                              "nejvýše 1048576 bajtů)."_s);
    }
    // Each ž is one byte in cp1250, so this text is a single byte over the limit.
    EXPECT_THROW(m_db.prikaz(u"insert into t (lt) values (?)"_s, {DbHodnota::text(QString(1048577, u'ž'))}),
                 DbChyba);
    EXPECT_TRUE(m_db.pripojeno());
    // Neither refused insert left a row behind, and the query ran without a new setup.
    EXPECT_EQ(m_db.dotaz(u"select count(*) as c from t"_s)[0].cele(u"c"_s), 0);

    // The largest value the server accepts is stored and read back whole.
    m_db.prikaz(u"insert into t (b) values (?)"_s, {DbHodnota::blob(presne)});
    const DbVysledek v = m_db.dotaz(u"select b from t"_s);
    ASSERT_EQ(v.pocet(), 1);
    EXPECT_TRUE(v[0].bajty(u"b"_s) == presne);
}

// ------------------------------------------------------------------ connecting

TEST_F(DbTest, ConnectsByTheFirstStatementAndAgainAfterAFailure) {
    DbNastaveni spatne = test::nastaveni_testdb();
    spatne.port = test::volny_port();
    // New settings alone do not connect; the statement below makes the attempt and reports its
    // failure.
    m_db.nastav(spatne);
    EXPECT_FALSE(m_db.pripojeno());
    try {
        m_db.dotaz(u"select 1"_s);
        FAIL() << "no error";
    } catch (const DbChyba& e) {
        // These are the client library's codes for a server that cannot be reached, through a
        // local socket or over TCP.
        EXPECT_TRUE(e.kod() == 2002u || e.kod() == 2003u) << e.kod();
        EXPECT_FALSE(e.zprava().isEmpty());
    }
    EXPECT_FALSE(m_db.pripojeno());
    EXPECT_THROW(m_db.dotaz(u"select 1"_s), DbChyba) << "each statement tries again";

    // The same object recovers once it has working settings; the earlier failures leave nothing to
    // reset.
    m_db.nastav(test::nastaveni_testdb());
    EXPECT_EQ(m_db.dotaz(u"select 7 as x"_s)[0].cele(u"x"_s), 7);
    EXPECT_TRUE(m_db.pripojeno());
    // The session speaks cp1250 and commits on its own.
    const DbVysledek v = m_db.dotaz(u"select @@character_set_client as a, @@character_set_results as b, "
                                    "@@character_set_connection as c, @@autocommit as ac, database() as d"_s);
    // The three variables act at different points: how the server reads statements, how it sends
    // results, and what it converts literals to. Czech text survives the whole trip only if they
    // agree.
    EXPECT_EQ(v[0].text(u"a"_s), u"cp1250"_s);
    EXPECT_EQ(v[0].text(u"b"_s), u"cp1250"_s);
    EXPECT_EQ(v[0].text(u"c"_s), u"cp1250"_s);
    EXPECT_EQ(v[0].cele(u"ac"_s), 1);
    EXPECT_EQ(v[0].text(u"d"_s), u"kelmar"_s);
}

TEST_F(DbTest, LostConnectionIsDroppedAndTheNextStatementReconnects) {
    // The server's number for this session, needed both to kill it and to recognise a new one
    // later.
    const qint64 id = m_db.dotaz(u"select connection_id() as id"_s)[0].cele(u"id"_s);
    DbSpojeni jine;
    jine.nastavTrace(QString());
    jine.nastav(test::nastaveni_testdb());
    // Killed from another session, so m_db learns of it only when it sends its next statement.
    jine.prikaz(u"kill ?"_s, {DbHodnota::cele(id)});

    try {
        m_db.dotaz(u"select 1"_s);
        FAIL() << "no error on a killed connection";
    } catch (const DbChyba& e) {
        // Which code arrives depends on the server and on when the client notices the closed
        // connection, so all four forms of a lost session are accepted.
        EXPECT_TRUE(e.kod() == 2006u || e.kod() == 2013u || e.kod() == 4031u || e.kod() == 1927u) << e.kod();
    }
    // Unlike an error in the statement, a lost connection is given up. The failed statement is not
    // repeated silently: its caller gets the exception and only the next one reconnects.
    EXPECT_FALSE(m_db.pripojeno());
    const qint64 nove = m_db.dotaz(u"select connection_id() as id"_s)[0].cele(u"id"_s);
    EXPECT_NE(nove, id);
    EXPECT_EQ(m_db.dotaz(u"select @@character_set_client as a"_s)[0].text(u"a"_s), u"cp1250"_s)
        << "the character set is set again on the new connection";
}

// ------------------------------------------------------------------ trace

TEST_F(DbTest, TraceHasOneLinePerConnectStatementAndError) {
    // The line breaks are deliberate, one LF and one CR LF. Each must become a single space in the
    // trace, so the LF and the two spaces of indentation give three spaces before the 2.
    m_db.dotaz(u"select 1 as \"počet\",\n  2 as druhy\r\nfrom dual"_s);
    EXPECT_THROW(m_db.dotaz(u"select * from neexistuje"_s), DbChyba);

    const QByteArray bajty = obsah(m_db.traceCesta());
    ASSERT_FALSE(bajty.isEmpty());
    EXPECT_TRUE(bajty.endsWith("\r\n"));
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(bajty.count('\n'), bajty.count("\r\n")) << "every line ends with CR LF";
    EXPECT_TRUE(bajty.contains(to_cp1250(u"počet"_s))) << "written in Windows-1250";

    const QStringList radky = trace().split(u"\r\n"_s, Qt::SkipEmptyParts);
    // One line for connecting, one for each of the two statements and one for the error of the
    // second.
    ASSERT_EQ(radky.size(), 4) << trace().toStdString();
    const QRegularExpression cas(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "_s);
    for (const QString& r : radky)
        EXPECT_TRUE(cas.match(r).hasMatch()) << r.toStdString();
    EXPECT_TRUE(radky[0].contains(u"Connect"_s));
    EXPECT_TRUE(radky[0].contains(u"kelmar"_s));
    EXPECT_TRUE(radky[0].contains(test::nastaveni_testdb().user));
    EXPECT_TRUE(radky[1].endsWith(u"select 1 as \"počet\",   2 as druhy from dual"_s))
        << radky[1].toStdString();
    EXPECT_TRUE(radky[2].endsWith(u"select * from neexistuje"_s));
    EXPECT_TRUE(radky[3].contains(u"1146"_s));
    EXPECT_TRUE(radky[3].contains(u"neexistuje"_s));

    // Appended, never truncated: a second connection object adds to the same file.
    DbSpojeni dalsi;
    dalsi.nastav(test::nastaveni_testdb());
    dalsi.nastavTrace(m_db.traceCesta());
    dalsi.dotaz(u"select 2"_s);
    // The second object adds two lines to the four above, its own connect and its statement.
    EXPECT_EQ(trace().split(u"\r\n"_s, Qt::SkipEmptyParts).size(), 6);
}

TEST_F(DbTest, PasswordNeverInTheTrace) {
    const QString heslo = u"Tajne-heslo-42x"_s;
    // A user left by a run that broke off is dropped first, or CREATE USER would fail. The
    // password stands in this SQL, which goes through test::sql and not through the traced m_db.
    test::sql(u"DROP USER IF EXISTS 'vorna_t'@'%'; CREATE USER 'vorna_t'@'%' IDENTIFIED BY '"_s + heslo +
              u"'; GRANT ALL ON kelmar.* TO 'vorna_t'@'%';"_s);
    DbNastaveni n = test::nastaveni_testdb();
    n.user = u"vorna_t"_s;
    n.password = u"spatne-heslo-77"_s;
    m_db.nastav(n);
    try {
        m_db.dotaz(u"select 1"_s);
        FAIL() << "a wrong password was accepted";
    } catch (const DbChyba& e) {
        // 1045 is the server's code for a refused login.
        EXPECT_EQ(e.kod(), 1045u);
        EXPECT_FALSE(e.zprava().contains(n.password));
    }
    n.password = heslo;
    m_db.nastav(n);
    // current_user() names the account the server matched, which proves that the second login used
    // the new settings.
    EXPECT_EQ(m_db.dotaz(u"select current_user() as u"_s)[0].text(u"u"_s), u"vorna_t@%"_s);

    const QByteArray bajty = obsah(m_db.traceCesta());
    // The refused attempt is traced as well as the successful one.
    EXPECT_EQ(bajty.count("Connect"), 2);
    EXPECT_TRUE(bajty.contains("vorna_t"));
    EXPECT_TRUE(bajty.contains("1045"));
    // The last entry is a part shared by both passwords, so one written only in part would be
    // found too.
    for (const QString& h : {u"spatne-heslo-77"_s, heslo, u"heslo"_s}) {
        EXPECT_FALSE(bajty.contains(to_cp1250(h))) << h.toStdString();
        EXPECT_FALSE(bajty.contains(h.toUtf8())) << h.toStdString();
    }
    test::sql(u"DROP USER 'vorna_t'@'%';"_s);
}

TEST_F(DbTest, TraceFallsBackToTheUserDataFolder) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // A null result means that the variable was not set, which differs from set but empty; the
    // restoring step below relies on this.
    const QByteArray stary = qgetenv("XDG_DATA_HOME");
    // Points the user data folder at a temporary one, so the test does not write into the real
    // one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // Worked out while the variable is redirected and kept, since the same call after the restore
    // could give another path.
    const QString nahradni = DbSpojeni::nahradniTraceCesta();
    EXPECT_TRUE(nahradni.startsWith(data.path())) << nahradni.toStdString();

    // The folders of this path do not exist, so the trace cannot be opened there.
    m_db.nastavTrace(m_dir.filePath(u"neni/slozka/monitor.sql"_s));
    // Has to run before the variable is restored, because the fallback file is expected in the
    // redirected folder.
    m_db.dotaz(u"select 'záložní' as z"_s);
    if (stary.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", stary);

    EXPECT_FALSE(QFile::exists(m_db.traceCesta()));
    const QString t = from_cp1250(obsah(nahradni));
    EXPECT_TRUE(t.contains(u"Connect"_s));
    EXPECT_TRUE(t.contains(u"select 'záložní' as z"_s)) << t.toStdString();
}

// ------------------------------------------------------------------ rows built by hand

// Rows can be built from separate values (tests of other units do that); they behave like fetched ones.
TEST(DbRadekTest, RowFromSeparateValues) {
    auto sloupce = std::make_shared<const QStringList>(QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    // After the column names come the raw values, the NULL flags and the binary flags, all in
    // column order. Text is given in cp1250, as a fetched row would hold it.
    const DbRadek r(
        sloupce,
        {to_cp1250(u"žluť"_s), QByteArray(), QByteArray("2024-02-29 08:09:10.5"), QByteArray("\0x", 2)},
        {false, true, false, false}, {false, false, false, true});
    EXPECT_EQ(r.pocetSloupcu(), 4);
    EXPECT_EQ(r.text(u"A"_s), u"žluť"_s);
    EXPECT_EQ(r.text(0), u"žluť"_s);
    EXPECT_TRUE(r.jeNull(u"b"_s));
    EXPECT_FALSE(r.jeNull(u"a"_s));
    // Asking a date and time for its date drops the time part.
    EXPECT_EQ(r.datum(u"c"_s), QDate(2024, 2, 29));
    // The fraction .5 means half a second, hence 500 ms and not 5.
    EXPECT_EQ(r.datumCas(u"c"_s), QDateTime(QDate(2024, 2, 29), QTime(8, 9, 10, 500)));
    EXPECT_TRUE(r.bajty(u"d"_s) == QByteArray("\0x", 2));
    EXPECT_TRUE(r.binarni(u"d"_s));
    // A default row has no columns, and asking it for one must answer false without failing.
    EXPECT_FALSE(DbRadek().ma(u"a"_s));
}

} // namespace
