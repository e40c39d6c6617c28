// Attaching a document to invoices against a real server and the real page joiner: the pages
// and their order in the stored PDFs (read back with mutool), the write-back of the document's
// queue row, failures that change no record, and the advance of an e-mail batch.
#include "core/register/pripojeni.h"
#include "core/mail/davka.h"
#include "tests/pripojeni/pomoc.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

void PrintTo(const QString& s, std::ostream* os);

namespace {

const QString zprava = u"<m1@dodavatel.cz>"_s;

class PripojeniTest : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        m_db.nastavTrace(QString());
        m_db.nastav(nastaveni_testdb());
        m_soubory = soubory_pripojeni(m_slozka.slozka());
        QDir().mkpath(m_soubory.slozka);
        jednoduche_pdf(m_soubory.doklad, 2, u"Doklad "_s);
    }
    QStringList strany(quint32 id) { return strany_zaznamu(m_db, id, m_slozka.cesta(u"kontrola.pdf"_s)); }

    ProgramovaSlozka m_slozka;
    DbSpojeni m_db;
    SouboryPripojeni m_soubory;
};

TEST_F(PripojeniTest, TwoPageDocumentFollowsTheOnePageInvoice) {
    const quint32 id = vloz_fakturu(m_db, 2024000001, u"Faktura "_s, 1, m_slozka);
    fronta_zprav(m_db, zprava, {u"dodak.pdf"_s});
    const DbRadek pred = m_db.dotaz(u"select * from vorna_pdf_zasobnik where id = ?"_s, {DbHodnota::cele(id)})[0];

    pripoj_k_fakturam(m_db, {id}, {zprava, u"dodak.pdf"_s}, m_soubory);

    EXPECT_EQ(strany(id), (QStringList{u"Faktura 1"_s, u"Doklad 1"_s, u"Doklad 2"_s}));
    // nothing else of the record changes
    const DbRadek po = m_db.dotaz(u"select * from vorna_pdf_zasobnik where id = ?"_s, {DbHodnota::cele(id)})[0];
    for (const QString& s : {u"porsken"_s, u"porcis"_s, u"komplet"_s, u"odmitnuta"_s, u"firma"_s,
                             u"varsymbol"_s, u"poznamka"_s, u"doslodne"_s})
        EXPECT_EQ(po.text(s), pred.text(s)) << s.toStdString();
    EXPECT_EQ(m_db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s), 1);
    // the document's queue row, processed
    EXPECT_EQ(stav_ve_fronte(m_db, zprava, u"dodak.pdf"_s), u"zpracován"_s);
    // the working files stay where they were made
    EXPECT_EQ(pocet_stran(m_soubory.spojeny), 3);
    EXPECT_EQ(pocet_stran(m_soubory.faktura), 1);
}

TEST_F(PripojeniTest, EachOfThreeInvoicesKeepsItsOwnPagesFirst) {
    const quint32 a = vloz_fakturu(m_db, 2024000001, u"A "_s, 1, m_slozka);
    const quint32 b = vloz_fakturu(m_db, 2024000002, u"B "_s, 2, m_slozka);
    const quint32 c = vloz_fakturu(m_db, 2024000003, u"C "_s, 3, m_slozka);
    const quint32 jina = vloz_fakturu(m_db, 2024000004, u"D "_s, 1, m_slozka);
    const QByteArray jinaPred = ulozene_pdf(m_db, jina);
    QList<int> poradi;
    PrubehPripojeni prubeh;
    prubeh.predFakturou = [&](int i) { poradi << i; };

    pripoj_k_fakturam(m_db, {a, b, c}, {}, m_soubory, prubeh);

    EXPECT_EQ(strany(a), (QStringList{u"A 1"_s, u"Doklad 1"_s, u"Doklad 2"_s}));
    EXPECT_EQ(strany(b), (QStringList{u"B 1"_s, u"B 2"_s, u"Doklad 1"_s, u"Doklad 2"_s}));
    EXPECT_EQ(strany(c), (QStringList{u"C 1"_s, u"C 2"_s, u"C 3"_s, u"Doklad 1"_s, u"Doklad 2"_s}));
    EXPECT_EQ(ulozene_pdf(m_db, jina), jinaPred);
    EXPECT_EQ(poradi, (QList<int>{0, 1, 2}));

    // attaching again appends the pages again
    pripoj_k_fakturam(m_db, {b}, {}, m_soubory);
    EXPECT_EQ(strany(b), (QStringList{u"B 1"_s, u"B 2"_s, u"Doklad 1"_s, u"Doklad 2"_s, u"Doklad 1"_s,
                                      u"Doklad 2"_s}));
}

TEST_F(PripojeniTest, ADocumentWithoutMessageIdWritesNoQueueRow) {
    // a document from a folder or the scanner; a new database has no _nmess at all
    const quint32 id = vloz_fakturu(m_db, 2024000001, u"Faktura "_s, 1, m_slozka);
    pripoj_k_fakturam(m_db, {id}, doklad_fronty(QString(), m_slozka.cesta(u"sken.pdf"_s)), m_soubory);
    EXPECT_EQ(strany(id).size(), 3);
    EXPECT_EQ(m_db.dotaz(u"select count(*) as n from vorna_message"_s)[0].cele(u"n"_s), 0);
}

TEST_F(PripojeniTest, NoInvoiceChangesWhenOneOfThemFails) {
    const QByteArray jenPrvni = "#!/bin/sh\nfor a; do o=\"$a\"; done\ncp \"$1\" \"$o\"\n";
    const QByteArray smeti = "#!/bin/sh\nfor a; do o=\"$a\"; done\necho '%PDF-1.4 zkráceno' > \"$o\"\n";
    const QByteArray selhani = "#!/bin/sh\necho chyba >&2\nexit 3\n";
    const QString pdftk = m_slozka.cesta(u"pdfm/pdftk"_s);
    struct {
        const char* popis;
        QByteArray poskozenePdf; // the stored PDF of the second invoice; its own when empty
        QByteArray joiner;       // a joiner of our own in "pdfm"; the system's when empty
        bool bezDokladu = false; // "_doklad.pdf" missing
        bool smazanaFaktura = false; // the third invoice was deleted before the run
        QString vZprave;         // the message names this
        bool bezRadkuFronty = false; // _nmess holds no row of the document
    } pripady[] = {
        {"a corrupt stored PDF of one invoice", "%PDF-1.4\nto není PDF\n", {}, false, false, u"2024000002"_s},
        {"an empty stored PDF of one invoice", QByteArray(""), {}, false, false, u"2024000002"_s},
        {"the joiner leaves out the document's pages", {}, jenPrvni, false, false, u"2024000001"_s},
        {"the joiner writes no readable PDF", {}, smeti, false, false, u"2024000001"_s},
        {"the joiner fails and writes nothing", {}, selhani, false, false, u"2024000001"_s},
        {"the document's copy is missing", {}, {}, true, false, u"_doklad.pdf"_s},
        {"an invoice that is no longer there", {}, {}, false, true, u"(id "_s},
        {"the document's queue row is missing", {}, {}, false, false, u"dodak.pdf"_s, true},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        obnov_schema();
        m_db.odpoj();
        QFile::remove(pdftk);
        if (!c.joiner.isEmpty())
            spustitelny(pdftk, c.joiner);
        if (c.bezDokladu)
            QFile::remove(m_soubory.doklad);
        else
            jednoduche_pdf(m_soubory.doklad, 2, u"Doklad "_s);
        QList<quint32> id{vloz_fakturu(m_db, 2024000001, u"A "_s, 1, m_slozka)};
        id << (c.poskozenePdf.isNull() ? vloz_fakturu(m_db, 2024000002, u"B "_s, 1, m_slozka)
                                       : vloz_fakturu_s_pdf(m_db, 2024000002, c.poskozenePdf));
        id << vloz_fakturu(m_db, 2024000003, u"C "_s, 1, m_slozka);
        QList<QByteArray> pred;
        for (quint32 i : id)
            pred << ulozene_pdf(m_db, i);
        if (c.smazanaFaktura)
            m_db.prikaz(u"delete from vorna_pdf_zasobnik where id = ?"_s, {DbHodnota::cele(id[2])});
        fronta_zprav(m_db, zprava, {c.bezRadkuFronty ? u"jiny.pdf"_s : u"dodak.pdf"_s});

        try {
            pripoj_k_fakturam(m_db, id, {zprava, u"dodak.pdf"_s}, m_soubory);
            ADD_FAILURE() << "the attach run did not fail";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(c.vZprave)) << e.zprava().toStdString();
            EXPECT_TRUE(e.zprava().contains(u"Žádná faktura nebyla změněna"_s) ||
                        e.zprava().contains(u"nebyl připojen k žádné faktuře"_s))
                << e.zprava().toStdString();
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ulozene_pdf(m_db, id[i]), pred[i]) << "invoice " << i;
        if (!c.smazanaFaktura) {
            EXPECT_EQ(ulozene_pdf(m_db, id[2]), pred[2]);
        }
        // the queue row is not written back
        EXPECT_EQ(stav_ve_fronte(m_db, zprava, u"dodak.pdf"_s), u"<není>"_s);
        EXPECT_EQ(m_db.dotaz(u"select stav from _nmess"_s)[0].text(u"stav"_s), QString());
        EXPECT_FALSE(m_db.vTransakci());
    }
    // the connection goes on working after the rolled-back change
    QFile::remove(pdftk);
    jednoduche_pdf(m_soubory.doklad, 2, u"Doklad "_s);
    const quint32 id = vloz_fakturu(m_db, 2024000009, u"Z "_s, 1, m_slozka);
    fronta_zprav(m_db, zprava, {u"dodak.pdf"_s});
    pripoj_k_fakturam(m_db, {id}, {zprava, u"dodak.pdf"_s}, m_soubory);
    EXPECT_EQ(strany(id).size(), 3);
    EXPECT_EQ(stav_ve_fronte(m_db, zprava, u"dodak.pdf"_s), u"zpracován"_s);
}

TEST_F(PripojeniTest, AnEmptySelectionIsRefusedAndChangesNothing) {
    fronta_zprav(m_db, zprava, {u"dodak.pdf"_s});
    try {
        pripoj_k_fakturam(m_db, {}, {zprava, u"dodak.pdf"_s}, m_soubory);
        ADD_FAILURE() << "an empty selection was accepted";
    } catch (const Chyba& e) {
        EXPECT_EQ(e.zprava(), u"Vyberte faktury pro připojení dokladu!"_s);
    }
    EXPECT_EQ(stav_ve_fronte(m_db, zprava, u"dodak.pdf"_s), u"<není>"_s);
}

TEST_F(PripojeniTest, TheDocumentsQueueRowIsWrittenBackWithItsState) {
    // the declined run writes the row back as waiting; a row of the same message stays as it is
    fronta_zprav(m_db, zprava, {u"dodak.pdf"_s, u"faktura.pdf"_s});
    m_db.prikaz(u"update _nmess set duvod = 'staré' where nazev_pdf = 'dodak.pdf'"_s);
    zapis_doklad_zpet(m_db, doklad_fronty(zprava, m_slozka.cesta(u"davka/dodak.pdf"_s)), QString());
    const DbVysledek v = m_db.dotaz(u"select nazev_pdf, stav, duvod from vorna_message"_s);
    ASSERT_EQ(v.pocet(), 1);
    EXPECT_EQ(v[0].text(u"nazev_pdf"_s), u"dodak.pdf"_s);
    EXPECT_EQ(v[0].text(u"stav"_s), QString());
    EXPECT_EQ(v[0].text(u"duvod"_s), QString());
    // without a message id nothing is written, not even into a missing _nmess
    m_db.prikaz(u"drop table _nmess"_s);
    EXPECT_NO_THROW(zapis_doklad_zpet(m_db, doklad_fronty(QString(), u"/x/sken.pdf"_s), u"zpracován"_s));
}

// ------------------------------------------------------------------ rules without a database

TEST(PripojeniPravidla, TheMenuEntryHasThreeOutcomes) {
    const struct {
        bool faktura, jiny, nacten;
        AkcePripojeni akce;
    } pripady[] = {
        {true, false, false, AkcePripojeni::FakturaKFakture}, // a record is open
        {true, false, true, AkcePripojeni::FakturaKFakture},
        {false, true, true, AkcePripojeni::Pripojit},
        {false, false, false, AkcePripojeni::NahradaPdf},     // the window is empty
        {false, false, true, AkcePripojeni::Nic},             // a document with no type chosen
    };
    for (const auto& p : pripady)
        EXPECT_EQ(akce_pripojeni(p.faktura, p.jiny, p.nacten), p.akce)
            << p.faktura << p.jiny << p.nacten;
}

TEST(PripojeniPravidla, TheBatchMovesOnAndEnds) {
    DavkaEmailu s;
    s.nastav({u"/d/a.pdf|01.03.2024|<m1>|a@x.cz"_s, u"/d/b.pdf|02.03.2024|<m2>|b@y.cz"_s,
              u"/d/c.pdf|03.03.2024|<m3>"_s});
    EXPECT_TRUE(s.posun());
    EXPECT_EQ(s.pozice(), 1);
    EXPECT_EQ(s.textPozice(), u"2 / 3"_s);
    EXPECT_EQ(s.textDokladu(), u"b@y.cz b.pdf"_s);
    EXPECT_EQ(s.aktualni().pdf, u"/d/b.pdf"_s);
    EXPECT_EQ(s.aktualni().datum, u"02.03.2024"_s);
    EXPECT_EQ(s.aktualni().messId, u"<m2>"_s);

    EXPECT_TRUE(s.posun());
    EXPECT_EQ(s.textPozice(), u"3 / 3"_s);
    EXPECT_EQ(s.textDokladu(), u" c.pdf"_s); // a line without a sender
    EXPECT_FALSE(s.posun());
    EXPECT_EQ(s.pozice(), 0);
    EXPECT_TRUE(s.prazdna());

    // no batch (a document from a folder): only reset
    EXPECT_FALSE(s.posun());
    EXPECT_EQ(s.pozice(), 0);
}

} // namespace
