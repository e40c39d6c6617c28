// Verification and approval against the real server: the person list and its order, saving the
// persons with their carried-over decisions, "bez ověření", filing with the archive file,
// rejection, the two withdrawals, and changes cut off half-way by a killed connection.
#include "core/common/chyba.h"
#include "core/common/soubory.h"
#include "core/register/schvaleni.h"
#include "core/register/stavy.h"
#include "core/register/uklid.h"
#include "core/register/zaznam.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Persons: their series, names whose collated order differs from the byte order of cp1250
// ("Č" and "Ž" sort with "C" and "Z").
const QString osoby = uR"(
insert into vorna_osoby (id, jmeno, rady) values
 (1, 'Žaneta Černá', '135'), (2, 'Adam Beneš', '2'), (3, 'Čeněk Dvořák', '13'),
 (4, 'Zdeněk Adámek', '12345'), (5, 'Eva Říhová', '4');
insert into vorna_pdf_zasobnik (id, porsken, porcis, komplet, odmitnuta, rada, poznamka, firma) values
 (11, 2024000001, NULL, 'W', '', '1', '', 'Alfa'),
 (12, 2024000002, NULL, 'N', '', '1', '', 'Beta'),
 (13, 2024000003, NULL, 'K', '', '1', 'bez ověření', 'Gama'),
 (14, 2024000004, NULL, 'W', '', '2', '', 'Delta');
insert into vorna_potvrzeni (osoba_id, porsken, osoba_jmeno, typ, poznamka, potvrzeno) values
 (1, 2024000001, 'Žaneta Černá', 'S', 'v pořádku', '2024-03-05 10:00:00'),
 (3, 2024000001, 'Čeněk Dvořák', 'O', 'chybí objednávka', NULL),
 (1, 2024000004, 'Žaneta Černá', 'X', 'jiný doklad', '2024-01-01 08:00:00');
)"_s;

// Each test runs its actions through m_db and reads the outcome through m_kontrola, a second
// connection. The expectations therefore describe what another workstation would see, not what the
// acting session believes it wrote. googletest builds a new fixture per test, so the connections,
// the temporary list and the folder are not carried from one test to the next.
class SchvaleniTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::obnov_schema();
        test::sql(osoby);
        for (DbSpojeni* db : {&m_db, &m_kontrola}) {
            db->nastavTrace(QString());
            db->nastav(test::nastaveni_testdb());
        }
    }

    // The assignments of a document as "id name typ poznamka potvrzeno", in person order.
    QStringList prirazeni(qint64 porsken) {
        // Ordering by osoba_id keeps the comparison independent of the order in which rows were
        // inserted. A person without a decision ends in bare separators, for example "4 Zdeněk
        // Adámek|||". Unlike in stav, a NULL time gets no sign of its own here.
        QStringList s;
        for (const DbRadek& r :
             m_kontrola
                 .dotaz(u"select osoba_id, osoba_jmeno, typ, poznamka, potvrzeno from vorna_potvrzeni "
                        u"where porsken = ? order by osoba_id"_s,
                        {DbHodnota::cele(porsken)})
                 .radky)
            s << u"%1 %2|%3|%4|%5"_s.arg(r.text(u"osoba_id"_s), r.text(u"osoba_jmeno"_s), r.text(u"typ"_s),
                                         r.text(u"poznamka"_s), r.text(u"potvrzeno"_s));
        return s;
    }
    // The status columns of a record: "komplet|porcis|odmitnuta|poznamka" (porcis NULL as "-").
    QString stav(qint64 porsken) {
        // The record must exist, because the first row is taken without asking whether there is
        // one.
        const DbRadek r =
            m_kontrola.dotaz(u"select komplet, porcis, odmitnuta, poznamka from vorna_pdf_zasobnik "
                             u"where porsken = ?"_s,
                             {DbHodnota::cele(porsken)})[0];
        // NULL needs its own sign because 0 is a real value of porcis: a cancelled record reads
        // "N|0|Z|", one that is merely unfiled "N|-||".
        return u"%1|%2|%3|%4"_s.arg(r.text(u"komplet"_s),
                                    r.jeNull(u"porcis"_s) ? u"-"_s : r.text(u"porcis"_s),
                                    r.text(u"odmitnuta"_s), r.text(u"poznamka"_s));
    }
  public:
    // The record as the window opens it: its state as read now (no such record: an empty row).
    OtevrenyZaznam otevreny(qint64 porsken, const QString& beh = {}) {
        // Reads through m_kontrola, so the row is the state other connections can see at this
        // moment. An action later compares the record with it, so the moment of this call matters.
        // It is public because the cut-off test calls it through a SchvaleniTest&: a TEST_F body
        // is a derived class and cannot reach protected members through a reference to its base.
        return otevreny_zaznam(porsken, nacti_zaznam(m_kontrola, QString::number(porsken)), beh);
    }
  protected:
    // Folds the assignment mark into the name, so one list comparison checks membership, order and
    // the tick together.
    static QStringList jmena(const QVector<OsobaSeznamu>& o) {
        QStringList s;
        for (const OsobaSeznamu& x : o)
            s << (x.prirazena ? u"+"_s : QString()) + x.jmeno;
        return s;
    }

    // Root of the files a test works with; archiv_soubor resolves to archiv_pdf below it.
    test::ProgramovaSlozka slozka;
    // The acting connection. It also owns the temporary table _osoby that seznam_osob fills and
    // uloz_osoby needs, so those two calls must go through the same connection.
    DbSpojeni m_db;
    DbSpojeni m_kontrola; // another workstation's view
};

TEST_F(SchvaleniTest, PersonListMatchesTheSeriesAsTextAndSortsByCollatedName) {
    // Series 1 shows the collation at work: Čeněk, Žaneta, Zdeněk, because "Ža" comes before "Zd"
    // once Ž counts as Z. By cp1250 bytes the order would be reversed, with Z at 5A, Ž at 8E and Č
    // at C8. Document 2024000002 has no assignments in the data, so its cases expect no plus sign.
    const struct {
        const char* nazev;
        QString rada;
        qint64 porsken;
        QStringList ocekavano;
    } pripady[] = {
        {"series 1, two assigned",
         u"1"_s,
         2024000001,
         {u"+Čeněk Dvořák"_s, u"+Žaneta Černá"_s, u"Zdeněk Adámek"_s}},
        {"series 3", u"3"_s, 2024000002, {u"Čeněk Dvořák"_s, u"Žaneta Černá"_s, u"Zdeněk Adámek"_s}},
        {"series 5", u"5"_s, 2024000002, {u"Žaneta Černá"_s, u"Zdeněk Adámek"_s}},
        {"\"13\" is a substring of \"135\", not of \"12345\"",
         u"13"_s,
         2024000002,
         {u"Čeněk Dvořák"_s, u"Žaneta Černá"_s}},
        {"series 2, assigned to another document only",
         u"2"_s,
         2024000002,
         {u"Adam Beneš"_s, u"Zdeněk Adámek"_s}},
        {"no person of series 6", u"6"_s, 2024000002, {}},
        {"a pattern character is plain text", u"%"_s, 2024000002, {}},
        {"an SQL text is a value", u"1' or '1'='1"_s, 2024000002, {}},
    };
    // All cases share one connection, so each call must also replace the list left by the case
    // before it.
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        EXPECT_EQ(jmena(seznam_osob(m_db, p.rada, p.porsken)), p.ocekavano);
    }
    // An empty text is contained in any series, so a bare substring match would return all five
    // persons here. The expected result is nobody, even though this document has two assignments.
    EXPECT_TRUE(seznam_osob(m_db, QString(), 2024000001).isEmpty());
    // The list is the connection's own table: another connection does not see it.
    seznam_osob(m_db, u"1"_s, 2024000001);
    // Three rows stand for Čeněk, Žaneta and Zdeněk, the persons whose series contains 1.
    EXPECT_EQ(m_db.dotaz(u"select count(*) as c from _osoby"_s)[0].cele(u"c"_s), 3);
    EXPECT_THROW(m_kontrola.dotaz(u"select count(*) as c from _osoby"_s), DbChyba);
}

TEST_F(SchvaleniTest, SavingPersonsReplacesTheAssignmentsAndKeepsTheDecisionsOfThoseWhoStay) {
    // Žaneta is assigned to both 2024000001 and 2024000004. This snapshot exposes a delete or a
    // carry-over that matches by person alone and forgets the document.
    const QStringList jineDoklady = prirazeni(2024000004);
    // List of series 1 for 2024000001: Čeněk (assigned), Žaneta (assigned), Zdeněk.
    ASSERT_EQ(seznam_osob(m_db, u"1"_s, 2024000001).size(), 3);
    // Žaneta stays, Čeněk goes, Zdeněk comes.
    UlozeneOsoby u = uloz_osoby(m_db, otevreny(2024000001), {false, true, true});
    EXPECT_EQ(u.pocet, 2);
    EXPECT_EQ(u.radek, u"Ověřuje: Žaneta Černá, Zdeněk Adámek"_s);
    // Žaneta's type, note and time must survive the replacement of the rows, while Zdeněk starts
    // without a decision. Čeněk's row disappears together with his objection note.
    EXPECT_EQ(prirazeni(2024000001),
              (QStringList{u"1 Žaneta Černá|S|v pořádku|2024-03-05 10:00:00"_s, u"4 Zdeněk Adámek|||"_s}));
    EXPECT_EQ(stav(2024000001), u"W|-||"_s);
    EXPECT_EQ(prirazeni(2024000004), jineDoklady) << "the same person's other document keeps its values";

    // Saved again with the same persons: nothing of theirs is lost.
    seznam_osob(m_db, u"1"_s, 2024000001);
    // The record is opened again for this save, since an action checks the record against the
    // state read at opening. Zdeněk is now on the list as already assigned, so both persons take
    // the path of those who stay.
    u = uloz_osoby(m_db, otevreny(2024000001), {false, true, true});
    EXPECT_EQ(prirazeni(2024000001),
              (QStringList{u"1 Žaneta Černá|S|v pořádku|2024-03-05 10:00:00"_s, u"4 Zdeněk Adámek|||"_s}));

    // A first assignment of a record without any.
    seznam_osob(m_db, u"1"_s, 2024000002);
    // Flags belong to the list by position, not by person id: the first of the three is Čeněk,
    // whose id is 3. The list order must therefore not change between showing it and saving.
    u = uloz_osoby(m_db, otevreny(2024000002), {true, false, false});
    EXPECT_EQ(u.pocet, 1);
    EXPECT_EQ(u.radek, u"Ověřuje: Čeněk Dvořák"_s);
    EXPECT_EQ(stav(2024000002), u"W|-||"_s);
    EXPECT_EQ(prirazeni(2024000004), jineDoklady);
}

TEST_F(SchvaleniTest, SavingNoPersonDeletesTheAssignmentsAndSetsN) {
    seznam_osob(m_db, u"1"_s, 2024000001);
    const UlozeneOsoby u = uloz_osoby(m_db, otevreny(2024000001), {false, false, false});
    EXPECT_EQ(u.pocet, 0);
    EXPECT_EQ(u.radek, QString());
    EXPECT_TRUE(prirazeni(2024000001).isEmpty());
    // Without persons there is nothing to wait for, so W falls back to N; porcis stays NULL
    // throughout.
    EXPECT_EQ(stav(2024000001), u"N|-||"_s);
    // The single assignment of the other document belongs to Žaneta too, so it would vanish if the
    // delete were not limited to this document.
    EXPECT_EQ(prirazeni(2024000004).size(), 1);
}

TEST_F(SchvaleniTest, SavingPersonsOnANewConnectionChangesNothing) {
    const QStringList pred = prirazeni(2024000001);
    // Without an opened list (the temporary table belongs to a connection that is gone).
    try {
        // The flags are empty on purpose: a missing list must be noticed as such, not taken for a
        // list of zero persons that matches zero flags and would delete the assignments.
        uloz_osoby(m_db, otevreny(2024000001), {});
        // FAIL returns from the test at once, so the later attempts do not run after it.
        FAIL() << "no error";
    } catch (const DbChyba& e) {
        // C++ takes the first handler that matches, so a raw database error is caught here before
        // the more general handler below could accept it.
        FAIL() << "a raw database error: " << e.zprava().toStdString();
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().startsWith(u"Seznam osob k ověření už není k dispozici"_s))
            << e.zprava().toStdString();
    }
    seznam_osob(m_db, u"1"_s, 2024000001);
    // Disconnecting drops the temporary table. The three flags of the next save would fit the lost
    // list, so the refusal has to come from the missing table and not from a wrong count.
    m_db.odpoj();
    EXPECT_THROW(uloz_osoby(m_db, otevreny(2024000001), {false, false, false}), Chyba);
    // A list that does not match the check list.
    seznam_osob(m_db, u"1"_s, 2024000001);
    // Three persons are listed but two flags given; guessing the third would silently drop or add
    // somebody.
    EXPECT_THROW(uloz_osoby(m_db, otevreny(2024000001), {false, false}), Chyba);
    EXPECT_EQ(prirazeni(2024000001), pred);
    EXPECT_EQ(stav(2024000001), u"W|-||"_s);
}

TEST_F(SchvaleniTest, WithoutVerificationApprovesTheRecord) {
    // Approval changes N to K and writes the note, but porcis stays NULL: approving a record does
    // not file it.
    bez_overeni(m_db, otevreny(2024000002));
    EXPECT_EQ(stav(2024000002), u"K|-||bez ověření"_s);
    EXPECT_EQ(stav(2024000001), u"W|-||"_s);
}

TEST_F(SchvaleniTest, FilingNeedsAnApprovalOrAnAssignmentAndArchivesTheOpenedPdf) {
    const QString pracovni = slozka.cesta(u"_opravaf.pdf"_s);
    test::zapis(pracovni, "%PDF-1.4 otevreny zaznam\n%%EOF\n");
    // A past time in whole seconds: a copy stamped with the current time cannot equal it by
    // chance, and file systems with coarse time stamps do not round it.
    const QDateTime cas(QDate(2024, 3, 1), QTime(12, 30, 0));
    {
        // setFileTime needs an open file, and ReadWrite opens it without truncating the content.
        // The block closes the handle before the filing reads the file.
        QFile f(pracovni);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(cas, QFileDevice::FileModificationTime));
    }
    // Filing sets porcis to the record's own number and leaves komplet alone, so the third record
    // stays W. It is filed although Čeněk's assignment has no confirmation time: an assignment is
    // enough, a finished decision is not required. The refused case is reported by the return
    // value, not by an exception.
    const struct {
        const char* nazev;
        qint64 porsken;
        Zarazeni ocekavano;
        QString stavPo;
    } pripady[] = {
        {"approved, no assignment", 2024000003, Zarazeni::Zarazeno, u"K|2024000003||bez ověření"_s},
        {"not approved, no assignment", 2024000002, Zarazeni::NeniOsoba, u"N|-||"_s},
        {"waiting for persons", 2024000001, Zarazeni::Zarazeno, u"W|2024000001||"_s},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        EXPECT_EQ(zarad(m_db, otevreny(p.porsken), pracovni), p.ocekavano);
        EXPECT_EQ(stav(p.porsken), p.stavPo);
        const QString archiv = slozka.cesta(u"archiv_pdf/%1.pdf"_s.arg(p.porsken));
        EXPECT_EQ(archiv_soubor(p.porsken), archiv);
        // Checks both directions: a filed record has its archive file, and a refused one leaves
        // none behind. The test does not create archiv_pdf, so the filing has to.
        ASSERT_EQ(QFile::exists(archiv), p.ocekavano == Zarazeni::Zarazeno);
        if (p.ocekavano == Zarazeni::Zarazeno) {
            QFile a(archiv);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly));
            EXPECT_EQ(a.readAll(), QByteArray("%PDF-1.4 otevreny zaznam\n%%EOF\n"));
            EXPECT_EQ(QFileInfo(archiv).lastModified(), cas) << "the copy has the source's file date";
        }
    }
}

TEST_F(SchvaleniTest, FilingRewritesAnExistingArchiveFile) {
    const QString pracovni = slozka.cesta(u"_opravaf.pdf"_s);
    test::zapis(pracovni, "%PDF-1.4 novy\n");
    QDir().mkpath(slozka.cesta(u"archiv_pdf"_s));
    test::zapis(archiv_soubor(2024000003), QByteArray(100000, 'x')); // longer than the new one
    EXPECT_EQ(zarad(m_db, otevreny(2024000003), pracovni), Zarazeni::Zarazeno);
    QFile a(archiv_soubor(2024000003));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    // Comparing the whole content reveals a leftover tail: writing 14 bytes over 100000 without
    // truncating would leave the rest of the x characters in place.
    EXPECT_EQ(a.readAll(), QByteArray("%PDF-1.4 novy\n"));
}

TEST_F(SchvaleniTest, FilingWithoutTheOpenedPdfFilesWithoutArchiveFile) {
    // The working file is never created here. A missing source does not stop the filing, in
    // contrast to an archive that cannot be written.
    EXPECT_EQ(zarad(m_db, otevreny(2024000003), slozka.cesta(u"_opravaf.pdf"_s)), Zarazeni::Zarazeno);
    EXPECT_EQ(stav(2024000003), u"K|2024000003||bez ověření"_s);
    EXPECT_FALSE(QFile::exists(archiv_soubor(2024000003)));
}

TEST_F(SchvaleniTest, FilingWhoseArchiveCannotBeWrittenLeavesTheRecordUnfiled) {
    const QString pracovni = slozka.cesta(u"_opravaf.pdf"_s);
    test::zapis(pracovni, "%PDF-1.4\n");
    // A plain file occupying the folder's name makes the failure independent of access rights.
    test::zapis(slozka.cesta(u"archiv_pdf"_s), "not a folder"); // the folder cannot be made
    EXPECT_THROW(zarad(m_db, otevreny(2024000003), pracovni), Chyba);
    EXPECT_EQ(stav(2024000003), u"K|-||bez ověření"_s);
    EXPECT_THROW(zarad(m_db, otevreny(2029000001), pracovni), Chyba) << "no such record";
}

TEST_F(SchvaleniTest, RejectionKeepsTheReasonAsTypedAndDeletesTheAssignments) {
    odmitni(m_db, otevreny(2024000001), u"Chybná částka\nviz e-mail"_s);
    // 9999999999 exceeds the 32-bit range, so porcis has to be handled as a 64-bit number. The
    // line break inside the reason must reach the database unchanged.
    EXPECT_EQ(stav(2024000001), u"N|9999999999|A|Odmítnuta při převzetí: Chybná částka\nviz e-mail"_s);
    EXPECT_TRUE(prirazeni(2024000001).isEmpty());
    EXPECT_EQ(prirazeni(2024000004).size(), 1);
    EXPECT_EQ(stav(2024000002), u"N|-||"_s);
}

TEST_F(SchvaleniTest, CancellingAndWithdrawing) {
    zrus_zaznam(m_db, otevreny(2024000002));
    EXPECT_EQ(stav(2024000002), u"N|0|Z|"_s);
    // The result tells whether the note "bez ověření" was taken away, not whether the withdrawal
    // happened: this record goes from W to N and still yields false.
    EXPECT_FALSE(zrus_zarazeni(m_db, otevreny(2024000001)));
    // A withdrawal by hand returns the record to N, whereas the close-down of a run deletes the
    // assignments and leaves W.
    EXPECT_EQ(stav(2024000001), u"N|-||"_s);
    EXPECT_TRUE(prirazeni(2024000001).isEmpty());
    // An approval without verification goes back to N without its note, as the close-down of a
    // run takes it (the note used to stay on a record in N).
    EXPECT_TRUE(zrus_zarazeni(m_db, otevreny(2024000003)));
    EXPECT_EQ(stav(2024000003), u"N|-||"_s);
    EXPECT_EQ(prirazeni(2024000004).size(), 1);
    // A note of another kind is not this program's to take.
    test::sql(u"update vorna_pdf_zasobnik set komplet = 'K', poznamka = 'dohodnuto s dodavatelem' "
              u"where porsken = 2024000003"_s);
    EXPECT_FALSE(zrus_zarazeni(m_db, otevreny(2024000003)));
    EXPECT_EQ(stav(2024000003), u"N|-||dohodnuto s dodavatelem"_s);
}

// Another workstation filed, rejected or cancelled the record after this one opened it: every
// action refuses, names the change, and changes nothing.
TEST_F(SchvaleniTest, ActionsRefuseARecordChangedElsewhereSinceItWasOpened) {
    const QString pracovni = slozka.cesta(u"_opravaf.pdf"_s);
    test::zapis(pracovni, "%PDF-1.4\n");
    const struct {
        const char* nazev;
        QString prikaz;
        QString zprava;
    } zmeny[] = {
        {"filed", u"update vorna_pdf_zasobnik set komplet = 'K', porcis = porsken where porsken = 2024000002"_s,
         u"Záznam 2024000002 byl mezitím zařazen pro přenos do evidence přijatých faktur jinou stanicí."_s},
        {"rejected",
         u"update vorna_pdf_zasobnik set porcis = 9999999999, odmitnuta = 'A', "
         u"poznamka = 'Odmítnuta při převzetí: duplicita' where porsken = 2024000002"_s,
         u"Záznam 2024000002 byl mezitím odmítnut (Odmítnuta při převzetí: duplicita) jinou stanicí."_s},
        {"cancelled", u"update vorna_pdf_zasobnik set porcis = 0, odmitnuta = 'Z' where porsken = 2024000002"_s,
         u"Záznam 2024000002 byl mezitím označen jako zrušený jinou stanicí."_s},
    };
    const struct {
        const char* nazev;
        std::function<void(DbSpojeni&, const OtevrenyZaznam&)> akce;
    } akce[] = {
        {"saving persons",
         [](DbSpojeni& db, const OtevrenyZaznam& z) {
             // The list has to be filled first on the same connection; otherwise uloz_osoby would
             // stop at the missing list and the test would not see the refusal for a changed
             // record.
             seznam_osob(db, u"1"_s, z.porsken);
             uloz_osoby(db, z, {true, false, false});
         }},
        {"bez ověření", [](DbSpojeni& db, const OtevrenyZaznam& z) { bez_overeni(db, z); }},
        {"zařadit", [&](DbSpojeni& db, const OtevrenyZaznam& z) { zarad(db, z, pracovni); }},
        {"odmítnout", [](DbSpojeni& db, const OtevrenyZaznam& z) { odmitni(db, z, u"jiný důvod"_s); }},
        {"zrušit záznam", [](DbSpojeni& db, const OtevrenyZaznam& z) { zrus_zaznam(db, z); }},
        {"withdrawing the filing", [](DbSpojeni& db, const OtevrenyZaznam& z) { zrus_zarazeni(db, z); }},
        {"the check before the reason is asked",
         [](DbSpojeni& db, const OtevrenyZaznam& z) { over_odmitnuti(db, z); }},
    };
    // Three changes times seven actions give 21 rounds, all on record 2024000002, which is why
    // each round rebuilds the data.
    for (const auto& zmena : zmeny)
        for (const auto& a : akce) {
            SCOPED_TRACE(std::string(zmena.nazev) + ", " + a.nazev);
            test::obnov_schema();
            test::sql(osoby);
            // Must be read before the change below, as this stale copy is what the action is
            // judged by.
            const OtevrenyZaznam z = otevreny(2024000002);
            m_kontrola.prikaz(zmena.prikaz);
            // Taken after the other station's change, so the final comparison proves that this
            // change survives, not that the original state does.
            const QString po = stav(2024000002);
            try {
                a.akce(m_db, z);
                ADD_FAILURE() << "not refused";
            } catch (const ZaznamZmenen& e) {
                EXPECT_EQ(e.zprava(), zmena.zprava);
            }
            // A refusal has to end its transaction, or its locks would keep blocking other
            // connections.
            EXPECT_FALSE(m_db.vTransakci());
            EXPECT_EQ(stav(2024000002), po);
            EXPECT_TRUE(prirazeni(2024000002).isEmpty());
            EXPECT_FALSE(QFile::exists(archiv_soubor(2024000002)));
        }
}

// The check before the reason dialog passes an unchanged record and changes nothing.
TEST_F(SchvaleniTest, TheCheckBeforeARejectionChangesNothing) {
    const QString pred = stav(2024000002);
    over_odmitnuti(m_db, otevreny(2024000002));
    EXPECT_FALSE(m_db.vTransakci());
    EXPECT_EQ(stav(2024000002), pred);
    // The record is not held: another connection changes it at once.
    EXPECT_EQ(m_kontrola.prikaz(u"update vorna_pdf_zasobnik set poznamka = 'x' where porsken = 2024000002"_s), 1u);
}

TEST_F(SchvaleniTest, ApprovalAfterAColleagueAssignedPersonsAndCancellingAFiledRecordAreRefused) {
    // Opened as N here; a colleague assigns a person meanwhile.
    const OtevrenyZaznam z = otevreny(2024000002);
    // The colleague's list is filled on m_kontrola because the temporary table is visible just to
    // the connection that saves from it.
    seznam_osob(m_kontrola, u"1"_s, 2024000002);
    uloz_osoby(m_kontrola, otevreny(2024000002), {true, false, false});
    try {
        bez_overeni(m_db, z);
        ADD_FAILURE() << "not refused";
    } catch (const ZaznamZmenen& e) {
        EXPECT_EQ(e.zprava(), u"Záznamu 2024000002 mezitím jiná stanice přiřadila osoby k ověření."_s);
    }
    EXPECT_EQ(stav(2024000002), u"W|-||"_s);
    EXPECT_EQ(prirazeni(2024000002).size(), 1);

    // A filed record keeps its filing and its archive file.
    const QString pracovni = slozka.cesta(u"_opravaf.pdf"_s);
    test::zapis(pracovni, "%PDF-1.4\n");
    ASSERT_EQ(zarad(m_db, otevreny(2024000003), pracovni), Zarazeni::Zarazeno);
    try {
        // Opened after the filing, so the copy is up to date: the refusal comes from the filed
        // state itself, and the message does not speak of a change made meanwhile.
        zrus_zaznam(m_db, otevreny(2024000003));
        ADD_FAILURE() << "not refused";
    } catch (const ZaznamZmenen& e) {
        EXPECT_EQ(e.zprava(),
                  u"Záznam 2024000003 je zařazen pro přenos do evidence přijatých faktur; zrušit jej nelze."_s);
    }
    EXPECT_EQ(stav(2024000003), u"K|2024000003||bez ověření"_s);
    EXPECT_TRUE(QFile::exists(archiv_soubor(2024000003)));
    // Filing twice (the overview of a second window still lists it) is refused too.
    OtevrenyZaznam starsi = otevreny(2024000003);
    // Imitates a window that read the record before it was filed. Only porcis differs from the
    // database, and that alone must be enough for a refusal.
    starsi.porcis.reset();
    EXPECT_THROW(zarad(m_db, starsi, pracovni), ZaznamZmenen);
}

// The connection is killed while the action waits for a row that another workstation holds (the
// record's entry among the approval run's work in progress, written last), after its first
// statements ran: nothing of the action is left.
TEST_F(SchvaleniTest, AnActionCutOffHalfWayLeavesTheRecordAsItWas) {
    BehZarazeni beh(m_kontrola, u"1"_s); // makes the run's tables
    const QString id = beh.id();
    const QString pracovni = slozka.cesta(u"_opravaf.pdf"_s);
    const struct {
        const char* nazev;
        std::function<void(SchvaleniTest&, DbSpojeni&)> akce;
    } pripady[] = {
        {"saving persons",
         [&id](SchvaleniTest& t, DbSpojeni& db) {
             seznam_osob(db, u"1"_s, 2024000001);
             uloz_osoby(db, t.otevreny(2024000001, id), {false, false, true});
         }},
        {"rejection",
         [&id](SchvaleniTest& t, DbSpojeni& db) { odmitni(db, t.otevreny(2024000001, id), u"důvod"_s); }},
        {"withdrawing the filing",
         [&id](SchvaleniTest& t, DbSpojeni& db) { zrus_zarazeni(db, t.otevreny(2024000001, id)); }},
        {"filing",
         [&id, &pracovni](SchvaleniTest& t, DbSpojeni& db) { zarad(db, t.otevreny(2024000001, id), pracovni); }},
    };
    test::zapis(pracovni, "%PDF-1.4 otevreny zaznam\n");
    // The row must exist beforehand so that the holder has something to lock. Its value "jinde"
    // also shows afterwards whether the action's write got through.
    test::sql(u"insert into vornafpdf_rozpracovane (porsken, beh) values (2024000001, 'jinde')"_s);
    const QStringList pred = prirazeni(2024000001);
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Asked anew in each round, because the kill ends the session and the next one has another
        // id.
        const qint64 spojeni = m_db.dotaz(u"select connection_id() as id"_s)[0].cele(u"id"_s);
        DbSpojeni drzitel;
        drzitel.nastavTrace(QString());
        drzitel.nastav(test::nastaveni_testdb());
        // Held in an optional so that the lock can be released by hand before the end of the
        // round.
        std::optional<DbTransakce> drzi;
        drzi.emplace(drzitel);
        drzitel.dotaz(u"select beh from vornafpdf_rozpracovane where porsken = 2024000001 for update"_s);

        std::atomic<bool> zabito{false};
        // The action blocks the main thread on the locked row, so a second thread with its own
        // connection has to find and kill it. With 1000 tries 20 ms apart it gives up after about
        // 20 seconds plus the time of its queries.
        std::thread vrah([&] {
            DbSpojeni db;
            db.nastavTrace(QString());
            db.nastav(test::nastaveni_testdb());
            for (int i = 0; i < 1000; ++i) {
                // Matches while the session's current statement names the work-in-progress table.
                // Earlier statements of the action that do not name it pass, so the kill lands
                // after they have run.
                const DbVysledek v =
                    db.dotaz(u"select id from information_schema.processlist where id = ? and "
                             u"info like '% vornafpdf_rozpracovane%'"_s,
                             {DbHodnota::cele(spojeni)});
                if (!v.prazdny()) {
                    db.prikaz(u"kill ?"_s, {DbHodnota::cele(spojeni)});
                    zabito = true;
                    return;
                }
                QThread::msleep(20);
            }
        });
        // Keeps a copy of the error, because the checks must wait until the thread is joined and
        // the lock released.
        std::optional<DbChyba> chyba;
        try {
            p.akce(*this, m_db);
        } catch (const DbChyba& e) {
            chyba = e;
        }
        vrah.join();
        drzi.reset();
        EXPECT_TRUE(zabito);
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(chyba);
        EXPECT_TRUE(chyba->jeZtrataSpojeni()) << chyba->zprava().toStdString();
        EXPECT_EQ(prirazeni(2024000001), pred);
        EXPECT_EQ(stav(2024000001), u"W|-||"_s);
        EXPECT_EQ(m_kontrola.dotaz(u"select beh from vornafpdf_rozpracovane where porsken = 2024000001"_s)[0].text(
                      u"beh"_s),
                  u"jinde"_s);
        // A rollback on the server cannot undo a file copy, so the filing has to remove it itself.
        // For the other actions the folder may not exist, which also gives an empty list.
        EXPECT_TRUE(QDir(slozka.cesta(u"archiv_pdf"_s)).entryList(QDir::Files).isEmpty())
            << "no archive file and no copy of it left";
    }
}

} // namespace
