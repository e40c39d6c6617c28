// The approval run and its close-down against the real server: only the run's own work left
// unfiled is withdrawn (never another series, another live run's records, or a colleague's
// decisions), and the leftovers of a run that ended without its close-down are withdrawn when the
// next run of the same series ends.
#include "core/register/schvaleni.h"
#include "core/register/uklid.h"
#include "core/register/zaznam.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QStringList>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Unfiled records of series 1, 2 and 5 in every state; 2024000107 is filed.
const QString zaznamy = uR"(
insert into vorna_osoby (id, jmeno, rady) values (1, 'Žaneta Černá', '125'), (2, 'Adam Beneš', '125');
insert into vorna_pdf_zasobnik (id, porsken, porcis, komplet, odmitnuta, rada, poznamka) values
 (101, 2024000101, NULL, 'N', '', '1', ''),
 (102, 2024000102, NULL, 'N', '', '1', ''),
 (103, 2024000103, NULL, 'W', '', '1', ''),
 (104, 2024000104, NULL, 'K', '', '1', 'bez ověření'),
 (105, 2024000105, NULL, 'W', '', '2', ''),
 (106, 2024000106, NULL, 'W', '', '5', ''),
 (107, 2024000107, NULL, 'N', '', '1', ''),
 (108, 2024000108, NULL, 'N', '', '1', ''),
 (109, 2024000109, NULL, 'K', '', '2', 'bez ověření');
insert into vorna_potvrzeni (osoba_id, porsken, osoba_jmeno, typ) values
 (1, 2024000103, 'Žaneta Černá', 'S'), (1, 2024000105, 'Žaneta Černá', 'S'), (2, 2024000106, 'Adam Beneš', '');
)"_s;

class UklidTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::obnov_schema();
        test::sql(zaznamy);
        for (DbSpojeni* db : {&m_a, &m_b, &m_kontrola}) {
            db->nastavTrace(QString());
            db->nastav(test::nastaveni_testdb());
        }
    }
    OtevrenyZaznam otevreny(qint64 porsken, const BehZarazeni& beh) {
        return otevreny_zaznam(porsken, nacti_zaznam(m_kontrola, QString::number(porsken)), beh.id());
    }
    void prirad(DbSpojeni& db, const BehZarazeni& beh, qint64 porsken) {
        seznam_osob(db, beh.rada(), porsken);
        uloz_osoby(db, otevreny(porsken, beh), {true, false});
    }
    // "porsken komplet|porcis|poznamka|assignments" of every record.
    QStringList stav() {
        QStringList s;
        for (const DbRadek& r : m_kontrola
                                    .dotaz(u"select porsken, komplet, porcis, poznamka, (select count(*) from "
                                           u"vorna_potvrzeni p where p.porsken = z.porsken) as osob from "
                                           u"vorna_pdf_zasobnik z order by porsken"_s)
                                    .radky)
            s << u"%1 %2|%3|%4|%5"_s.arg(r.text(u"porsken"_s), r.text(u"komplet"_s),
                                         r.jeNull(u"porcis"_s) ? u"-"_s : r.text(u"porcis"_s),
                                         r.text(u"poznamka"_s), r.text(u"osob"_s));
        return s;
    }
    QStringList behy() {
        QStringList s;
        for (const DbRadek& r : m_kontrola.dotaz(u"select beh from vornafpdf_behy "_s).radky)
            s << r.text(u"beh"_s);
        s.sort();
        return s;
    }
    void stari_id(const QString& beh, int sekund) {
        m_kontrola.prikaz(u"update vornafpdf_behy set obnoveno = utc_timestamp() - interval ? second where beh = ?"_s,
                          {DbHodnota::cele(sekund), DbHodnota::text(beh)});
    }
    // The run's sign of life moved back by `sekund`.
    void stari(const BehZarazeni& beh, int sekund) {
        m_kontrola.prikaz(u"update vornafpdf_behy set obnoveno = utc_timestamp() - interval ? second where beh = ?"_s,
                          {DbHodnota::cele(sekund), DbHodnota::text(beh.id())});
    }

    test::ProgramovaSlozka slozka;
    DbSpojeni m_a;        // the workstation whose run ends
    DbSpojeni m_b;        // a colleague's workstation
    DbSpojeni m_kontrola; // looks at the database
};

TEST_F(UklidTest, TheCloseDownWithdrawsOnlyWhatThisRunLeftUnfiled) {
    BehZarazeni beh(m_a, u"1"_s);
    BehZarazeni kolega(m_b, u"1"_s); // the same series on another workstation
    BehZarazeni jinaRada(m_b, u"2"_s);
    bez_overeni(m_a, otevreny(2024000101, beh));
    prirad(m_a, beh, 2024000102);
    bez_overeni(m_a, otevreny(2024000107, beh));
    ASSERT_EQ(zarad(m_a, otevreny(2024000107, beh), slozka.cesta(u"_opravaf.pdf"_s)), Zarazeni::Zarazeno);
    // Approved here, then given persons by the colleague: the colleague's work now.
    bez_overeni(m_a, otevreny(2024000108, beh));
    prirad(m_b, kolega, 2024000108);
    prirad(m_b, jinaRada, 2024000105); // series 2 on the colleague's run
    const QStringList pred = stav();

    beh.ukonci();
    QStringList po = pred;
    po[0] = u"2024000101 N|-||0"_s; // approved by this run: back to N, the note emptied
    po[1] = u"2024000102 W|-||0"_s; // persons assigned by this run: withdrawn, W stays
    EXPECT_EQ(stav(), po) << "untouched: series 1 records this run never moved, series 2 and 5, the "
                             "filed record and the colleague's record";
    QStringList zive{kolega.id(), jinaRada.id()};
    zive.sort();
    EXPECT_EQ(behy(), zive);

    kolega.ukonci();
    po[7] = u"2024000108 W|-|bez ověření|0"_s;
    EXPECT_EQ(stav(), po);
    jinaRada.ukonci();
    po[4] = u"2024000105 W|-||0"_s;
    EXPECT_EQ(stav(), po);
    EXPECT_TRUE(behy().isEmpty());
}

TEST_F(UklidTest, LeftoversOfAnEndedRunAreWithdrawnWhenTheNextRunOfTheSeriesEnds) {
    auto spadly = std::make_unique<BehZarazeni>(m_b, u"1"_s);
    auto spadlyJinde = std::make_unique<BehZarazeni>(m_b, u"2"_s);
    BehZarazeni zivy(m_b, u"1"_s);
    bez_overeni(m_b, otevreny(2024000101, *spadly));
    prirad(m_b, *spadly, 2024000102);
    m_b.prikaz(u"update vorna_pdf_zasobnik set komplet = 'N' where porsken = 2024000109"_s);
    bez_overeni(m_b, otevreny(2024000109, *spadlyJinde));
    bez_overeni(m_b, otevreny(2024000107, zivy));
    // Both runs end without their close-down: nothing refreshes their sign of life any more.
    const QString idSpadly = spadly->id(), idJinde = spadlyJinde->id();
    spadly.reset();
    spadlyJinde.reset();
    m_kontrola.prikaz(u"update vornafpdf_behy set obnoveno = utc_timestamp() - interval ? second where beh in (?, ?)"_s,
                      {DbHodnota::cele(mrtvy_beh_s + 60), DbHodnota::text(idSpadly), DbHodnota::text(idJinde)});
    stari(zivy, mrtvy_beh_s - 120); // late, but alive
    const QStringList pred = stav();

    BehZarazeni dalsi(m_a, u"1"_s);
    dalsi.ukonci();
    QStringList po = pred;
    po[0] = u"2024000101 N|-||0"_s;
    po[1] = u"2024000102 W|-||0"_s;
    EXPECT_EQ(stav(), po) << "the series-2 leftover and the live run's record stay";
    QStringList zbyle{idJinde, zivy.id()};
    zbyle.sort();
    EXPECT_EQ(behy(), zbyle) << "the ended run of series 1 is forgotten";
}

// A run of series 1 that approved and assigned records of other series (a record opened by its
// number, a series corrected since): its close-down withdraws them too; so does the next run of
// series 1 for an ended run of series 1.
TEST_F(UklidTest, WhatThisRunMovedInAnotherSeriesIsWithdrawnToo) {
    m_b.prikaz(u"update vorna_pdf_zasobnik set komplet = 'N', poznamka = '' where porsken = 2024000109"_s);
    BehZarazeni beh(m_a, u"1"_s);
    bez_overeni(m_a, otevreny(2024000109, beh)); // series 2
    prirad(m_a, beh, 2024000106); // series 5
    beh.ukonci();
    const QStringList po = stav();
    EXPECT_EQ(po[8], u"2024000109 N|-||0"_s) << "approved by this run: back to N";
    EXPECT_EQ(po[5], u"2024000106 W|-||0"_s) << "persons assigned by this run: withdrawn";

    auto spadly = std::make_unique<BehZarazeni>(m_b, u"1"_s);
    bez_overeni(m_b, otevreny(2024000109, *spadly));
    const QString id = spadly->id();
    spadly.reset();
    stari_id(id, mrtvy_beh_s + 60);
    BehZarazeni dalsi(m_a, u"1"_s);
    dalsi.ukonci();
    EXPECT_EQ(stav()[8], u"2024000109 N|-||0"_s) << "the ended series-1 run's approval in series 2";
    EXPECT_TRUE(behy().isEmpty());
}

TEST_F(UklidTest, TheSignOfLifeIsRefreshedAndRecordedAgainWhenTakenForEnded) {
    BehZarazeni beh(m_a, u"1"_s);
    bez_overeni(m_a, otevreny(2024000101, beh));
    stari(beh, mrtvy_beh_s + 60);
    beh.obnov();
    BehZarazeni jiny(m_b, u"1"_s);
    jiny.ukonci();
    EXPECT_EQ(stav()[0], u"2024000101 K|-|bez ověření|0"_s) << "refreshed: alive, its work kept";

    // Taken for ended by another run meanwhile (its row is gone): the refresh records it again.
    m_kontrola.prikaz(u"delete from vornafpdf_behy where beh = ?"_s, {DbHodnota::text(beh.id())});
    beh.obnov();
    EXPECT_EQ(behy(), QStringList{beh.id()});
    // Not refreshed inside another change on the connection.
    stari(beh, 300);
    {
        DbTransakce t(m_a);
        beh.obnov();
    }
    EXPECT_EQ(m_kontrola.dotaz(u"select obnoveno < utc_timestamp() - interval 200 second as stare from vornafpdf_behy"_s)[0]
                  .cele(u"stare"_s),
              1);
}

TEST_F(UklidTest, ACloseDownThatFailsHalfWayChangesNothing) {
    BehZarazeni beh(m_a, u"1"_s);
    prirad(m_a, beh, 2024000102);
    bez_overeni(m_a, otevreny(2024000101, beh));
    const QStringList pred = stav();
    test::sql(u"CREATE TRIGGER selhani BEFORE UPDATE ON vorna_pdf_zasobnik FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'server odmítl změnu';"_s);
    EXPECT_THROW(beh.ukonci(), DbChyba);
    EXPECT_FALSE(m_a.vTransakci());
    EXPECT_EQ(stav(), pred) << "the withdrawn assignments came back";
    EXPECT_EQ(behy(), QStringList{beh.id()});
    test::sql(u"DROP TRIGGER selhani;"_s);
    beh.ukonci();
    EXPECT_EQ(stav()[0], u"2024000101 N|-||0"_s);
    EXPECT_EQ(stav()[1], u"2024000102 W|-||0"_s);
}

} // namespace
