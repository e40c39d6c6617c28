// The e-mail batch without windows: the protocol file, the queue state and its advance, the copy
// for attaching, and recording a decision against the test database.
#include "core/common/kodovani.h"
#include "core/register/stavy.h"
#include "core/mail/davka.h"
#include "tests/fronta/pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "core/register/pripojeni.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

// The expected bytes are built with the same joining rule the writer has to follow: CR LF between
// the rows and one more after the last. Reading the file back must still give two rows, with no
// empty third one from that final line end.
TEST(Protokol, ZapisACteniVeWindows1250sCrLf) {
    ProgramovaSlozka slozka;
    const QString cesta = slozka.cesta(u"protokol.txt"_s);
    const QStringList radky{slozeny_radek({u"/d/001/faktura č.1.pdf"_s, u"05.03.2024"_s, u"<a@b>"_s, u"šéf@firma.cz"_s}),
                            slozeny_radek({u"/d/002/dodák.pdf"_s, u"06.03.2024"_s, u"<c@d>"_s, u"x@y.cz"_s})};
    zapis_protokol(cesta, radky);
    const QByteArray bajty = cti_soubor(cesta);
    EXPECT_EQ(bajty, to_cp1250(radky.join(u"\r\n"_s) + u"\r\n"_s));
    // The comparison above relies on the project's own converter, so one literal byte is checked
    // as well. In UTF-8 the same letter would be the two bytes c4 8d.
    EXPECT_TRUE(bajty.contains("\xe8")); // "č" in Windows-1250
    EXPECT_EQ(cti_protokol(cesta), radky);
}

// The fields stand in the order path, date, message id, address. A row that ends early and a row
// with nothing between two bars give the same result, an empty string, so a caller need not count
// the fields first.
TEST(Protokol, RadekSMenePoliDavaPrazdnaPole) {
    struct Pripad {
        QString radek;
        RadekProtokolu r;
    };
    const Pripad pripady[] = {
        {u"/a.pdf|01.02.2024|<id>|a@b.cz"_s, {u"/a.pdf"_s, u"01.02.2024"_s, u"<id>"_s, u"a@b.cz"_s}},
        {u"/a.pdf|01.02.2024"_s, {u"/a.pdf"_s, u"01.02.2024"_s, {}, {}}},
        {u"/a.pdf||<id>|"_s, {u"/a.pdf"_s, {}, u"<id>"_s, {}}},
    };
    for (const Pripad& p : pripady) {
        const RadekProtokolu r = rozloz_radek(p.radek);
        // The source row is appended to each failure, because the loop would otherwise not tell
        // which case broke.
        EXPECT_EQ(r.pdf, p.r.pdf) << p.radek.toStdString();
        EXPECT_EQ(r.datum, p.r.datum) << p.radek.toStdString();
        EXPECT_EQ(r.messId, p.r.messId) << p.radek.toStdString();
        EXPECT_EQ(r.adresa, p.r.adresa) << p.radek.toStdString();
    }
}

// The return value says whether there is a document to open. With three rows the calls give true,
// true, false, and the call that gives false has already emptied the batch, so aktualni() has to
// be read before it.
TEST(Davka, PosunAzDoKonce) {
    DavkaEmailu d;
    d.nastav({u"/b/001/a.pdf|01.01.2024|<1>|x@y.cz"_s, u"/b/002/b.pdf|02.01.2024|<2>|z@y.cz"_s,
              u"/b/003/c.pdf|03.01.2024|<3>|w@y.cz"_s});
    EXPECT_EQ(d.textPozice(), u"1 / 3"_s);
    // The text is the address followed by the bare file name; the folders /b/001/ are dropped.
    EXPECT_EQ(d.textDokladu(), u"x@y.cz a.pdf"_s);
    ASSERT_TRUE(d.posun());
    EXPECT_EQ(d.textPozice(), u"2 / 3"_s);
    EXPECT_EQ(d.aktualni().messId, u"<2>"_s);
    ASSERT_TRUE(d.posun());
    EXPECT_EQ(d.textDokladu(), u"w@y.cz c.pdf"_s);
    // After the last document the batch is reset at once.
    EXPECT_FALSE(d.posun());
    EXPECT_TRUE(d.prazdna());
    EXPECT_EQ(d.pozice(), 0);
    // An empty batch (a document from a folder) only stays reset.
    EXPECT_FALSE(d.posun());
    EXPECT_EQ(d.pozice(), 0);
}

// With one row the first advance is already the end, so the caller must finish the batch without
// having seen a true.
TEST(Davka, DavkaJednohoDokladuKonciPrvnimPosunem) {
    DavkaEmailu d;
    d.nastav({u"/b/a.pdf|01.01.2024|<1>|x@y.cz"_s});
    EXPECT_FALSE(d.posun());
    EXPECT_TRUE(d.prazdna());
}

TEST(Davka, KopieProPripojeni) {
    ProgramovaSlozka slozka;
    zapis(slozka.cesta(u"doklad.pdf"_s), "%PDF-1.4 novy");
    QDir().mkpath(slozka.cesta(u"propojeni"_s));
    // An older copy is planted at the target, so the test would notice a copy step that refuses to
    // overwrite an existing file.
    zapis(soubory_pripojeni(slozka.slozka()).doklad, "%PDF-1.4 stary");
    const QString kopie = kopie_dokladu(slozka.cesta(u"doklad.pdf"_s), slozka.slozka());
    EXPECT_EQ(kopie, soubory_pripojeni(slozka.slozka()).doklad);
    EXPECT_EQ(cti_soubor(kopie), QByteArray("%PDF-1.4 novy"));
    // A missing document leaves no copy, also not the old one.
    kopie_dokladu(slozka.cesta(u"chybi.pdf"_s), slozka.slozka());
    EXPECT_FALSE(QFile::exists(kopie));
}

class Rozhodnuti : public ::testing::Test {
  protected:
    // The order matters: the connection is set to the test database after its schema is renewed,
    // and nova_nmess comes last because it works over that connection.
    void SetUp() override {
        obnov_schema();
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
        nova_nmess(db);
    }
    DbSpojeni db;
};

TEST_F(Rozhodnuti, OdmitnutiNahradiCekajiciRadekNovymId) {
    // A waiting document taken back: its row stays in vorna_message until the decision replaces it.
    DokladZeZpravy d{u"<m1@test>"_s, u"faktura.pdf"_s, QString(), "%PDF-1.4 a", zprava_s_texty({u"text"_s})};
    const qint64 stare = vloz_doklad(db, d);
    // The decision finds its document in _nmess, so the waiting row is put there too, with the
    // same id and content.
    db.prikaz(u"insert into _nmess select * from vorna_message where id = ?"_s, {DbHodnota::cele(stare)});

    // The path need not exist on disk. Only the message id and the path are handed over, so the
    // PDF bytes checked below have to come from the database.
    zaznamenej_rozhodnuti(db, doklad_fronty(d.messId, u"/x/zarchivu/1/faktura.pdf"_s),
                          StavZpravy::odmitnut.toString(), u"není naše"_s);
    const DbVysledek v = db.dotaz(u"select id, stav, duvod, pdf from vorna_message"_s);
    ASSERT_EQ(v.pocet(), 1);
    // One row with a higher id means that the old row was replaced, not updated in place.
    EXPECT_GT(v[0].cele(u"id"_s), stare);
    EXPECT_EQ(v[0].text(u"stav"_s), StavZpravy::odmitnut);
    EXPECT_EQ(v[0].text(u"duvod"_s), u"není naše"_s);
    EXPECT_EQ(v[0].bajty(u"pdf"_s), d.pdf);
}

TEST_F(Rozhodnuti, DokladMimoPracovniTabulkuNemeniNic) {
    DokladZeZpravy d{u"<m1@test>"_s, u"faktura.pdf"_s, QString(), "%PDF-1.4 a", {}};
    vloz_doklad(db, d);
    // _nmess is empty here and the file name differs too, so the lookup must fail before
    // vorna_message is touched.
    EXPECT_THROW(zaznamenej_rozhodnuti(db, {d.messId, u"jina.pdf"_s}, StavZpravy::odmitnut.toString(), u"x"_s),
                 Chyba);
    // The format is name, state and reason with bars between them; two empty parts mean a document
    // that still waits.
    EXPECT_EQ(radky_zpravy(db, d.messId), QStringList{u"faktura.pdf||"_s});
}

// The box after a retrieval run names each message that could not be stored.
TEST(Protokol, TextNeprijatychZprav) {
    // The second message has an invalid time, and its line must then leave out the date together
    // with the comma before it. The lines are parted by a bare CR.
    const QVector<NeprijataZprava> n{
        {u"<a@b>"_s, u"faktury@dodavatel.cz"_s, u"Faktura 7"_s, QDateTime(QDate(2026, 12, 21), QTime(14, 28)),
         u"Zpráva má 200000000 bajtů a je příliš velká."_s},
        {u"<c@d>"_s, u"x@y.cz"_s, u"Bez data"_s, QDateTime(), u"Důvod"_s}};
    EXPECT_EQ(text_neprijatych(n),
              u"Některé zprávy nelze přijmout; zůstaly ve schránce a jsou v protokolu přijatých PDF jako odmítnuté:"
              "\rfaktury@dodavatel.cz, „Faktura 7“, 21.12.2026 14:28: Zpráva má 200000000 bajtů a je příliš velká."
              "\rx@y.cz, „Bez data“: Důvod"_s);
}
