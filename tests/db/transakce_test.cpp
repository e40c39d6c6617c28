// Transactions, named locks and time-outs of the database layer against real servers: the test run's
// server, and for a server that stops answering a throwaway one of this test's own.
#include "core/database/db.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Compared word for word by the killed-connection cases and by the commit that follows a time-out
// in an open change.
const QString kZtrataZmeny =
    u"Spojení s databází bylo přerušeno uprostřed rozpracované změny; změna nebyla uložena."_s;

// Two connections play two workstations: m_db makes the change under test, m_druhe looks on, holds
// rows and locks and kills m_db's connection. Counting through m_druhe is what makes the checks
// meaningful, since m_db would also see its own uncommitted rows.
class TransakceTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so table t outlives each test and SetUp has to empty it. The
    // engine must be InnoDB: the tests rest on rollback and row locks.
    static void SetUpTestSuite() {
        test::obnov_schema();
        test::sql(u"CREATE TABLE t (id INT NOT NULL PRIMARY KEY, s VARCHAR(50) NULL) ENGINE=InnoDB;"_s);
    }
    void SetUp() override {
        test::sql(u"DELETE FROM t;"_s);
        for (DbSpojeni* db : {&m_db, &m_druhe}) {
            db->nastavTrace(QString());
            db->nastav(test::nastaveni_testdb());
        }
    }
    // Outside a DbTransakce the row commits at once. The same id twice hits the primary key, which
    // is how the duplicate is provoked.
    void vloz(int id) { m_db.prikaz(u"insert into t (id, s) values (?, 'x')"_s, {DbHodnota::cele(id)}); }
    // Rows as another workstation sees them.
    qint64 radku() { return m_druhe.dotaz(u"select count(*) as c from t"_s)[0].cele(u"c"_s); }
    // The server gives each connection its own id, so a different number later proves that a new
    // connection was made. The query itself is a statement and makes a closed m_db connect again
    // where that is allowed.
    qint64 idSpojeni(DbSpojeni& db) { return db.dotaz(u"select connection_id() as id"_s)[0].cele(u"id"_s); }
    // Sent through m_druhe, so m_db isn't told: it learns of the loss only from its next
    // statement.
    void zabij(qint64 id) { m_druhe.prikaz(u"kill ?"_s, {DbHodnota::cele(id)}); }
    // is_free_lock answers 1 for a free lock and 0 for a held one, whichever connection holds it,
    // and doesn't take it. So m_druhe can watch a lock of m_db without disturbing it.
    bool volny(const QString& zamek) {
        return m_druhe.dotaz(u"select is_free_lock(?) as v"_s, {DbHodnota::text(zamek)})[0].cele(u"v"_s) == 1;
    }

    DbSpojeni m_db;
    DbSpojeni m_druhe;
};

// The message of a DbChyba thrown by `f`, or nothing.
std::optional<DbChyba> chybaZ(const std::function<void()>& f) {
    // Only DbChyba is turned into a value; any other exception goes on to the caller. The error is
    // returned by value, so it can be examined after the failed statement's scope has ended.
    try {
        f();
    } catch (const DbChyba& e) {
        return e;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ transactions

TEST_F(TransakceTest, ATransactionStoresAllOrNothing) {
    enum class Konec { Potvrdit, Vratit, Vyjimka, BezPotvrzeni };
    const struct {
        const char* nazev;
        Konec konec;
        qint64 radku;
    } pripady[] = {
        {"committed", Konec::Potvrdit, 2},
        {"rolled back", Konec::Vratit, 0},
        {"left by an exception", Konec::Vyjimka, 0},
        {"left without a commit", Konec::BezPotvrzeni, 0},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        test::sql(u"DELETE FROM t;"_s);
        // The try block encloses the transaction, so in the exception case `zmena` is destroyed by
        // unwinding before the handler runs. That destructor is what has to take the rows back.
        try {
            DbTransakce zmena(m_db);
            vloz(1);
            vloz(2);
            EXPECT_TRUE(m_db.vTransakci());
            EXPECT_EQ(radku(), 0) << "nothing is visible before the commit";
            if (p.konec == Konec::Potvrdit)
                zmena.potvrd();
            else if (p.konec == Konec::Vratit)
                zmena.vrat();
            else if (p.konec == Konec::Vyjimka)
                throw Chyba(u"část změny se nepodařila"_s);
        } catch (const Chyba& e) {
            // A Chyba in one of the other three cases, say from a failed commit, fails the test
            // here instead of passing as the expected end.
            EXPECT_EQ(p.konec, Konec::Vyjimka) << e.zprava().toStdString();
        }
        EXPECT_FALSE(m_db.vTransakci());
        EXPECT_EQ(radku(), p.radku);
        // Afterwards every statement commits on its own again.
        vloz(9);
        // Counted by the other connection: 2 + 1 = 3 after the commit, 0 + 1 = 1 after the other
        // ends. A transaction left open by mistake would hide row 9.
        EXPECT_EQ(radku(), p.radku + 1);
    }
}

TEST_F(TransakceTest, AJoinedTransactionThatFailsTakesTheWholeChangeBack) {
    {
        DbTransakce vnejsi(m_db);
        vloz(1);
        {
            // A second DbTransakce on the same connection joins the open one: its potvrd() only
            // agrees to the change, and the outer potvrd() stores it.
            DbTransakce vnitrni(m_db);
            vloz(2);
            vnitrni.potvrd();
        }
        EXPECT_EQ(radku(), 0) << "the joined transaction commits nothing by itself";
        vnejsi.potvrd();
    }
    EXPECT_EQ(radku(), 2);

    test::sql(u"DELETE FROM t;"_s);
    const QString zrusena =
        u"Rozpracovaná změna byla zrušena, protože se její část nepodařila; nic z ní nebylo uloženo."_s;
    {
        DbTransakce vnejsi(m_db);
        vloz(1);
        try {
            // Destroyed by the exception without potvrd(), which dooms the outer change too,
            // although the exception itself is swallowed just below.
            DbTransakce vnitrni(m_db);
            vloz(2);
            throw Chyba(u"část se nepodařila"_s);
        } catch (const Chyba&) {
        }
        // The caller goes on as if nothing happened: nothing of it may be stored on its own.
        const auto dalsi = chybaZ([&] { vloz(3); });
        ASSERT_TRUE(dalsi);
        EXPECT_EQ(dalsi->zprava(), zrusena);
        // The outer commit must fail as well. If it returned quietly, the caller would take the
        // change for stored.
        const auto potvrzeni = chybaZ([&] { vnejsi.potvrd(); });
        ASSERT_TRUE(potvrzeni);
        EXPECT_EQ(potvrzeni->zprava(), zrusena);
    }
    EXPECT_EQ(radku(), 0);
    vloz(4);
    // The single row is 4. Had row 3 slipped through on its own after the rollback, the count
    // would be 2.
    EXPECT_EQ(radku(), 1);
}

// The connection is killed from another connection while the change is open: whatever comes next
// in the transaction fails, no new connection stores anything half-way, and only after the
// transaction's end does the next statement connect again.
TEST_F(TransakceTest, KilledConnectionInsideATransactionStoresNothing) {
    enum class Dal { Potvrdit, Vratit, Prikaz };
    const struct {
        const char* nazev;
        Dal dal;
    } pripady[] = {
        {"commit", Dal::Potvrdit},
        {"rollback", Dal::Vratit},
        {"a further statement", Dal::Prikaz},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        test::sql(u"DELETE FROM t;"_s);
        // Read anew in each round, because the round before ended on a new connection with another
        // id.
        const qint64 puvodni = idSpojeni(m_db);
        {
            DbTransakce zmena(m_db);
            vloz(1);
            // The server rolls back row 1 together with the killed connection; m_db still believes
            // itself connected until the next call.
            zabij(puvodni);
            const auto e = chybaZ([&] {
                if (p.dal == Dal::Potvrdit)
                    zmena.potvrd();
                else if (p.dal == Dal::Vratit)
                    zmena.vrat();
                else
                    vloz(2);
            });
            ASSERT_TRUE(e);
            EXPECT_EQ(e->zprava(), kZtrataZmeny);
            EXPECT_TRUE(e->jeZtrataSpojeni()) << e->kod();
            EXPECT_FALSE(m_db.pripojeno());
            // Only here does the caller try once more: the first failure has already shown the
            // loss, so this second statement is the one that could tempt the layer to reconnect.
            if (p.dal == Dal::Prikaz) {
                // Still inside: no silent reconnect that would store the rest on its own.
                const auto znovu = chybaZ([&] { vloz(3); });
                ASSERT_TRUE(znovu);
                EXPECT_EQ(znovu->zprava(), kZtrataZmeny);
                EXPECT_FALSE(m_db.pripojeno());
            }
        }
        EXPECT_FALSE(m_db.vTransakci());
        EXPECT_EQ(radku(), 0) << "nothing of the change was stored";
        // Must stand after the block that holds `zmena`: while the transaction object lives, the
        // query would fail instead of connecting.
        EXPECT_NE(idSpojeni(m_db), puvodni) << "outside the transaction the next statement reconnects";
        vloz(5);
        EXPECT_EQ(radku(), 1);
    }
}

// A duplicate key is told apart; a row lock that is not released in time rolls the whole change back.
TEST_F(TransakceTest, ServerErrorsCallersTellApart) {
    // Stored at once, and used twice: as the key that the duplicate collides with and as the row
    // that the two connections later contend for.
    vloz(1);
    const auto duplicita = chybaZ([&] { vloz(1); });
    ASSERT_TRUE(duplicita);
    EXPECT_TRUE(duplicita->jeDuplicita());
    EXPECT_FALSE(duplicita->jeKolizeZamku());
    EXPECT_FALSE(duplicita->jeZtrataSpojeni());

    // Keeps the lock on row 1 until jina.vrat(), well past the whole attempt of m_db.
    DbTransakce jina(m_druhe);
    m_druhe.prikaz(u"update t set s = 'jiná' where id = 1"_s);
    // Holds for this session only and shortens the wait to one second. It has to be set before the
    // transaction whose update is to give up.
    m_db.prikaz(u"set session innodb_lock_wait_timeout = 1"_s);
    {
        DbTransakce zmena(m_db);
        vloz(2);
        const auto cekani = chybaZ([&] { m_db.prikaz(u"update t set s = 'moje' where id = 1"_s); });
        ASSERT_TRUE(cekani);
        // 1205 is the server's code for an expired lock wait. By itself the server may undo just
        // the one statement; the test demands that row 2 goes too.
        EXPECT_EQ(cekani->kod(), 1205u);
        EXPECT_TRUE(cekani->jeKolizeZamku());
        EXPECT_FALSE(cekani->jeDuplicita());
        EXPECT_EQ(cekani->zprava(), u"Záznam právě mění jiná stanice a databáze se nedočkala jeho uvolnění; "
                                    "rozpracovaná změna nebyla uložena. Zkuste to znovu."_s);
        // The commit repeats the collision as its reason, so a caller who sees only this error can
        // still tell that trying again makes sense.
        const auto potvrzeni = chybaZ([&] { zmena.potvrd(); });
        ASSERT_TRUE(potvrzeni);
        EXPECT_TRUE(potvrzeni->jeKolizeZamku());
    }
    // Ends the other change before the reading, so that the 'x' expected below shows that neither
    // update was stored.
    jina.vrat();
    const DbVysledek v = m_db.dotaz(u"select id, s from t order by id"_s);
    ASSERT_EQ(v.pocet(), 1) << "the row inserted before the lock wait is not stored";
    EXPECT_EQ(v[0].text(u"s"_s), u"x"_s);
}

// ------------------------------------------------------------------ named locks

TEST_F(TransakceTest, ASecondConnectionWaitsForTheLockAndGetsItAfterTheRelease) {
    const QString nazev = u"vorna_test_zamek"_s;
    // Held in an optional so that reset() can release the lock in the middle of the test, without
    // a scope of its own.
    auto drzi = std::make_optional<DbZamek>(m_db, nazev, 5);
    QElapsedTimer hodiny;
    hodiny.start();
    const auto e = chybaZ([&] { DbZamek druhy(m_druhe, nazev, 1); });
    ASSERT_TRUE(e);
    // Asked to wait 1 s; the limit of 900 ms leaves room for inexact timing, yet an immediate
    // refusal would fail.
    EXPECT_GE(hodiny.elapsed(), 900) << "the second connection waited";
    EXPECT_EQ(e->zprava(), u"Jiná stanice právě provádí stejnou akci (zámek „vorna_test_zamek“ se do 1 s "
                           "neuvolnil); zkuste to za chvíli znovu."_s);
    drzi.reset();
    EXPECT_TRUE(volny(nazev));
    {
        DbZamek druhy(m_druhe, nazev, 1);
        EXPECT_FALSE(volny(nazev));
    }
    EXPECT_TRUE(volny(nazev));
    // The lock is free here, so the refusal comes from the length of the wait alone. A wait equal
    // to the read time-out is already too long: the client could drop the connection before the
    // server answers.
    EXPECT_THROW(DbZamek(m_db, nazev, test::nastaveni_testdb().cekaniCteni), Chyba)
        << "a wait the read time-out would cut off";
}

// Each path ends in an exception, with lock and transaction nested both ways, because C++ destroys
// them in reverse order of their making.
TEST_F(TransakceTest, TheLockIsReleasedOnEveryPath) {
    const QString nazev = u"vorna_test_cesty"_s;
    const struct {
        const char* nazev;
        std::function<void()> cesta;
    } pripady[] = {
        {"an exception", [&] {
             DbZamek z(m_db, nazev, 1);
             EXPECT_FALSE(volny(nazev));
             throw Chyba(u"selhalo"_s);
         }},
        {"inside a transaction that failed", [&] {
             // Made before the lock, so it is destroyed after it: the lock must be released while
             // the failed transaction is still open, when ordinary statements are refused.
             DbTransakce zmena(m_db);
             DbZamek z(m_db, nazev, 1);
             vloz(1);
             { DbTransakce cast(m_db); } // a part that ended without its commit
             // A rollback doesn't free a named lock on the server; it lasts until it is released
             // or the connection ends.
             EXPECT_FALSE(volny(nazev));
             zmena.potvrd(); // throws: the change was rolled back
         }},
        {"a lock inside a transaction", [&] {
             // Made before the transaction, so the rollback comes first and other stations can
             // enter only once the change is undone.
             DbZamek z(m_db, nazev, 1);
             DbTransakce zmena(m_db);
             vloz(2);
             throw Chyba(u"selhalo"_s);
         }},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        EXPECT_THROW(p.cesta(), Chyba);
        EXPECT_TRUE(volny(nazev));
        // Shows that the lock was really released: a dropped connection would have freed it as
        // well.
        EXPECT_TRUE(m_db.pripojeno());
    }
    EXPECT_EQ(radku(), 0);
}

TEST_F(TransakceTest, KilledConnectionLosesTheLockAndDoesNotReconnectWhileItIsHeld) {
    const QString nazev = u"vorna_test_ztraceny"_s;
    const qint64 puvodni = idSpojeni(m_db);
    {
        DbZamek z(m_db, nazev, 1);
        zabij(puvodni);
        // The first round discovers the loss, the second checks that the layer still refuses to
        // connect. A new connection would carry on without the lock that protects the work.
        for (int i = 0; i < 2; ++i) {
            const auto e = chybaZ([&] { vloz(1); });
            ASSERT_TRUE(e);
            EXPECT_EQ(e->zprava(),
                      u"Spojení s databází bylo přerušeno a zámek „vorna_test_ztraceny“ tím zanikl; akce se "
                      "přerušila."_s);
            EXPECT_TRUE(e->jeZtrataSpojeni());
            EXPECT_FALSE(m_db.pripojeno());
        }
        // With a wait of 0 it gets the lock at once or throws, and a throw fails the test.
        DbZamek jinde(m_druhe, nazev, 0); // the server let the lock go with the connection
    }
    EXPECT_EQ(radku(), 0);
    // `z` is gone by now, so the next statement may connect again.
    EXPECT_NE(idSpojeni(m_db), puvodni);
}

// ------------------------------------------------------------------ a server that stops answering

// A throwaway server of this test's own: it is paused (SIGSTOP), which the shared one must never be.
class PozastavenyServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_slozka = new QTemporaryDir();
        ASSERT_TRUE(s_slozka->isValid());
        // The script prints the port as text; toInt() gives 0 for anything unreadable, which the
        // check below catches.
        s_port = skript({u"freeport"_s}).trimmed().toInt();
        ASSERT_GT(s_port, 0);
        skript({u"start"_s, datadir(), QString::number(s_port)});
        QFile f(datadir() + u"/mysqld.pid"_s);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The process id is needed for the signals: SIGSTOP and SIGCONT go straight to the server
        // process.
        s_pid = f.readAll().trimmed().toInt();
        ASSERT_GT(s_pid, 0);
    }
    static void TearDownTestSuite() {
        // A server left paused couldn't react to the stop command. The check matters because
        // kill() with pid 0 signals the whole process group, the test run included.
        if (s_pid > 0)
            ::kill(s_pid, SIGCONT);
        // A failed stop is recorded as a test failure and goes no further, so the folder below is
        // still removed.
        try {
            skript({u"stop"_s, datadir()});
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // Only after the stop: deleting the QTemporaryDir removes the data directory that the
        // server works in.
        delete s_slozka;
        s_slozka = nullptr;
    }
    void SetUp() override {
        DbNastaveni n;
        n.host = u"127.0.0.1"_s;
        n.port = s_port;
        n.user = u"root"_s;
        n.database = QString();
        // Short time-outs for the test; the program's default stays.
        n.cekaniCteni = 1;
        // The one second also stands in the expected messages ("ani po 1 s"), so both have to
        // change together.
        n.cekaniZapisu = 1;
        m_db.nastavTrace(QString());
        m_db.nastav(n);
        m_db.prikaz(u"create database if not exists pauza"_s);
        // Replacing the table gives each test an empty one on the shared server. It is always
        // named with its database, here and in the tests.
        m_db.prikaz(u"create or replace table pauza.t (id int not null primary key, b longblob null) "
                    "engine=InnoDB"_s);
    }

    static QString datadir() { return s_slozka->filePath(u"db"_s); }
    static QByteArray skript(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(VORNA_SOURCE_DIR "/scripts/testdb.sh"), args);
        // exitCode() means something only after a normal exit, hence the order. A script that
        // can't start or runs over 120 s fails too.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("testdb.sh failed: " + p.readAllStandardError().toStdString());
        return p.readAllStandardOutput();
    }
    qint64 radku() {
        return m_db.dotaz(u"select count(*) as c from pauza.t"_s)[0].cele(u"c"_s);
    }

    // Runs `f` while the server is paused; the server goes on again on every path. Gives the error `f`
    // ended with; a statement still waiting after 30 s fails the test.
    std::optional<DbChyba> pozastaveny(const std::function<void()>& f) {
        // Made before the signal is sent, so the server continues also when one of the exceptions
        // below leaves the method.
        struct Pokracuj {
            ~Pokracuj() { ::kill(s_pid, SIGCONT); }
        } pokracuj;
        if (::kill(s_pid, SIGSTOP) != 0)
            throw std::runtime_error("the test server cannot be paused");
        // The signal stops the server's threads as each is next scheduled: until all of them stand,
        // a statement sent now may still be answered.
        if (!zastaven(s_pid))
            throw std::runtime_error("the test server did not stop within 10 s");
        // Runs in a thread of its own so that this one can measure the wait. launch::async is
        // needed: a deferred task wouldn't start, and wait_for would never report it ready.
        auto vysledek = std::async(std::launch::async, [&] { return chybaZ(f); });
        if (vysledek.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ::kill(s_pid, SIGCONT);
            ADD_FAILURE() << "the statement still waits for the paused server after 30 s";
        }
        return vysledek.get();
    }

    // Every thread of process `pid` is stopped ("T" in /proc/<pid>/task/<tid>/stat); waits up to 10 s.
    static bool zastaven(int pid) {
        // 1000 rounds of 10 ms make the 10 s. One thread that is still running is enough for
        // another round.
        for (int i = 0; i < 1000; ++i) {
            const QDir ulohy(u"/proc/%1/task"_s.arg(pid));
            bool vse = true;
            for (const QString& t : ulohy.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile f(ulohy.filePath(t + u"/stat"_s));
                if (!f.open(QIODevice::ReadOnly))
                    continue; // the thread has ended
                const QByteArray stat = f.readAll();
                // The thread's name stands in brackets and may itself hold spaces or brackets, so
                // the last ")" is the sure landmark. In "1234 (mariadbd) T 1" it is at 14 and the
                // state at 16. A line too short for that counts as not stopped.
                const qsizetype konec = stat.lastIndexOf(')');
                if (konec < 0 || konec + 2 >= stat.size() || stat.at(konec + 2) != 'T') {
                    vse = false;
                    break;
                }
            }
            if (vse)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static QTemporaryDir* s_slozka;
    static int s_port;
    static int s_pid;
    DbSpojeni m_db;
};

QTemporaryDir* PozastavenyServerTest::s_slozka = nullptr;
int PozastavenyServerTest::s_port = 0;
int PozastavenyServerTest::s_pid = 0;

TEST_F(PozastavenyServerTest, AStatementEndsWithTheTimeOutMessage) {
    const QString mimo =
        u"Databázový server neodpovídá ani po 1 s; spojení bylo ukončeno. Akci zopakujte, až bude server opět "
        "dostupný."_s;
    // 33,554,432 bytes, so that the sending itself gets stuck and the write time-out is tried, not
    // only the wait for an answer.
    const QByteArray velka(32 * 1024 * 1024, 'p'); // more than the socket buffers take
    const struct {
        const char* nazev;
        // True opens a transaction with row 3 before the pause; the expected message then also
        // says that the change wasn't stored.
        bool vZmene;
        std::function<void()> prikaz;
        QString zprava;
    } pripady[] = {
        {"waiting for an answer", false, [&] { m_db.dotaz(u"select 1"_s); }, mimo},
        {"sending a large value", false,
         [&] { m_db.prikaz(u"insert into pauza.t (id, b) values (1, ?)"_s, {DbHodnota::blob(velka)}); }, mimo},
        {"a statement of an open change", true,
         [&] { m_db.prikaz(u"insert into pauza.t (id) values (2)"_s); },
         u"Databázový server neodpovídá ani po 1 s; spojení bylo ukončeno uprostřed rozpracované změny a "
         "změna nebyla uložena."_s},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        m_db.maxPaket(); // read before the pause
        std::optional<DbTransakce> zmena;
        if (p.vZmene) {
            zmena.emplace(m_db);
            m_db.prikaz(u"insert into pauza.t (id) values (3)"_s);
        }
        const auto e = pozastaveny(p.prikaz);
        ASSERT_TRUE(e) << "the statement went through on a paused server";
        EXPECT_EQ(e->zprava(), p.zprava);
        EXPECT_TRUE(e->jeVyprseniCasu());
        EXPECT_TRUE(e->jeZtrataSpojeni());
        EXPECT_FALSE(m_db.pripojeno());
        if (zmena) {
            // The connection is gone but the transaction object still stands. Its commit must
            // report the lost change, not another time-out.
            const auto potvrzeni = chybaZ([&] { zmena->potvrd(); });
            ASSERT_TRUE(potvrzeni);
            EXPECT_EQ(potvrzeni->zprava(), kZtrataZmeny);
            // Ends the transaction before the count below, which could not reconnect inside it.
            zmena.reset();
        }
        EXPECT_EQ(radku(), 0) << "the server answers again and holds nothing of it";
    }
}

// A COMMIT the server never answered may or may not have been stored: the message says so, and the
// change is there whole or not at all.
TEST_F(PozastavenyServerTest, ACommitWithoutAnAnswerIsNotClaimedAsStored) {
    DbTransakce zmena(m_db);
    // Two rows in one change, so a half-stored change would show as a count of 1.
    m_db.prikaz(u"insert into pauza.t (id) values (1), (2)"_s);
    // Only the COMMIT meets the paused server. It may already lie in the socket and be carried out
    // once the server continues, so the client can't know the result.
    const auto e = pozastaveny([&] { zmena.potvrd(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->zprava(), u"Databázový server neodpovídá ani po 1 s při potvrzování změny; spojení bylo "
                           "ukončeno. Změna se uložila buď celá, nebo vůbec; po obnovení spojení ověřte, zda je "
                           "uložená."_s);
    EXPECT_TRUE(e->jeVyprseniCasu());
    // Counts while `zmena` still exists: the unanswered commit must have ended the transaction, or
    // this query couldn't connect again.
    const qint64 n = radku();
    EXPECT_TRUE(n == 0 || n == 2) << n;
}

} // namespace
