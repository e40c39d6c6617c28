// A whole change run again after a real collision on the server: a row held by another connection
// makes the change give up waiting (lock wait time-out, 1205); it is repeated until the row is free,
// and gives up cleanly after its attempts.
#include "core/database/db.h"
#include "tests/support/testdb.h"
#include <gtest/gtest.h>
#include <optional>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

class Opakovani : public ::testing::Test {
  protected:
    void SetUp() override {
        test::obnov_schema();
        test::sql(u"CREATE TABLE o (id INT NOT NULL PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB; "
                  "INSERT INTO o VALUES (1, 0);"_s);
        for (DbSpojeni* s : {&db, &jina}) {
            s->nastavTrace(QString());
            s->nastav(test::nastaveni_testdb());
        }
        // the change waits for a held row one second only
        db.prikaz(u"set session innodb_lock_wait_timeout = 1"_s);
    }
    qint64 n() { return jina.dotaz(u"select n from o where id = 1"_s)[0].cele(u"n"_s); }

    // One change: the counter up by one and a row of its own.
    void zmena(int radek) {
        DbTransakce t(db);
        db.prikaz(u"update o set n = n + 1 where id = 1"_s);
        db.prikaz(u"insert into o values (?, 0)"_s, {DbHodnota::cele(radek)});
        t.potvrd();
    }

    DbSpojeni db, jina;
};

TEST_F(Opakovani, RepeatedWholeUntilTheHeldRowIsFree) {
    std::optional<DbTransakce> drzi(std::in_place, jina);
    jina.prikaz(u"update o set n = 100 where id = 1"_s);
    int pokusu = 0;
    const int opakovano = proved_zmenu(db, [&] {
        // the other workstation commits after the change has given up twice
        if (++pokusu == 3) {
            drzi->potvrd();
            drzi.reset();
        }
        zmena(2);
    });
    EXPECT_EQ(pokusu, 3);
    EXPECT_EQ(opakovano, 2);
    EXPECT_EQ(n(), 101) << "the change ran whole once, on the other workstation's value";
    EXPECT_EQ(jina.dotaz(u"select count(*) as c from o"_s)[0].cele(u"c"_s), 2);
}

TEST_F(Opakovani, GivesUpAfterItsAttemptsWithNothingStored) {
    DbTransakce drzi(jina);
    jina.prikaz(u"update o set n = 100 where id = 1"_s);
    int pokusu = 0;
    try {
        proved_zmenu(
            db,
            [&] {
                ++pokusu;
                zmena(2);
            },
            OpakovaniZmeny{3, 5, 20});
        ADD_FAILURE() << "stored although the row stayed held";
    } catch (const DbChyba& e) {
        EXPECT_TRUE(e.jeKolizeZamku()) << e.kod();
        EXPECT_EQ(e.zprava(),
                  u"Změna se ani na 3. pokus neuložila: pokaždé se střetla se současnou změnou jiné "
                  "stanice. Nic z ní nebylo uloženo; zkuste to znovu."_s);
    }
    EXPECT_EQ(pokusu, 3);
    drzi.vrat();
    EXPECT_EQ(n(), 0);
    EXPECT_EQ(jina.dotaz(u"select count(*) as c from o"_s)[0].cele(u"c"_s), 1);
    // the connection goes on normally
    zmena(3);
    EXPECT_EQ(n(), 1);
}

TEST_F(Opakovani, NoRepetitionBeginsAfterTheTimeAllowed) {
    DbTransakce drzi(jina);
    jina.prikaz(u"update o set n = 100 where id = 1"_s);
    int pokusu = 0;
    // each attempt waits out the one-second lock wait: the third would begin after two seconds
    try {
        proved_zmenu(
            db,
            [&] {
                ++pokusu;
                zmena(2);
            },
            OpakovaniZmeny{12, 5, 20, 2});
        ADD_FAILURE() << "stored although the row stayed held";
    } catch (const DbChyba& e) {
        EXPECT_TRUE(e.jeKolizeZamku()) << e.kod();
        EXPECT_TRUE(e.zprava().startsWith(u"Změna se ani na 2. pokus neuložila"_s))
            << e.zprava().toStdString();
    }
    EXPECT_EQ(pokusu, 2);
    drzi.vrat();
    EXPECT_EQ(n(), 0);
}

TEST_F(Opakovani, OtherFailuresAndChangesInsideATransactionRunOnce) {
    struct Pripad {
        const char* popis;
        bool vTransakci;
        int radek; // 1: a duplicate key, no collision
    };
    for (const Pripad c :
         {Pripad{"duplicate key", false, 1}, Pripad{"inside an open transaction", true, 1}}) {
        SCOPED_TRACE(c.popis);
        std::optional<DbTransakce> vnejsi;
        if (c.vTransakci)
            vnejsi.emplace(db);
        int pokusu = 0;
        try {
            proved_zmenu(db, [&] {
                ++pokusu;
                zmena(c.radek);
            });
            ADD_FAILURE() << "the duplicate key was stored";
        } catch (const DbChyba& e) {
            EXPECT_TRUE(e.jeDuplicita()) << e.kod();
        }
        EXPECT_EQ(pokusu, 1);
        vnejsi.reset();
        EXPECT_EQ(n(), 0);
    }
    // a collision inside an open transaction is not repeated either: the outer change is lost
    DbTransakce drzi(jina);
    jina.prikaz(u"update o set n = 100 where id = 1"_s);
    DbTransakce vnejsi(db);
    int pokusu = 0;
    EXPECT_THROW(proved_zmenu(db,
                              [&] {
                                  ++pokusu;
                                  zmena(4);
                              }),
                 DbChyba);
    EXPECT_EQ(pokusu, 1);
}

} // namespace
