// The flow of the e-mail batch without a window, against the test database and the test mail
// server: the signals the window sets its controls from, in their order, and the retrieval run,
// which works while the caller's event loop goes on.
#include "core/common/dialogy_test.h"
#include "core/common/ini.h"
#include "core/document/doklad.h"
#include "core/register/stavy.h"
#include "flows/davka/tok_emailu.h"
#include "tests/fronta/pomoc.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "core/register/pripojeni.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

class TokEmailuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfigurace.path()));
        OkoliTokuEmailu o;
        // Loading as the window's loading does it: the document is loaded and not yet decided.
        o.nacti = [this](const RadekProtokolu& r) {
            doklad.nacti(r.pdf, r.messId, {});
            doklad.setNeulozen(true);
            zaznam << u"načten "_s + QFileInfo(r.pdf).fileName();
        };
        o.vycisti = [this] {
            doklad.vycisti();
            doklad.setNeulozen(false);
            zaznam << u"vyčištěn"_s;
        };
        o.seznam = [this](bool jen) {
            zaznam << (jen ? u"seznam nezpracovaných"_s : u"seznam všech"_s);
            return false;
        };
        o.programovaSlozka = slozka.slozka();
        tok = std::make_unique<TokEmailu>(db, doklad, std::move(o));
        QObject::connect(tok.get(), &TokEmailu::zacatek, [this] { zaznam << u"začátek"_s; });
        QObject::connect(tok.get(), &TokEmailu::bezVycisteni, [this] { zaznam << u"bez vyčištění"_s; });
        QObject::connect(tok.get(), &TokEmailu::pozice,
                         [this](const QString& p, const QString& d) { zaznam << p + u" "_s + d; });
        QObject::connect(tok.get(), &TokEmailu::hotovoZmena,
                         [this](bool h) { zaznam << (h ? u"hotovo"_s : u"další z emailu"_s); });
        QObject::connect(tok.get(), &TokEmailu::konec, [this] { zaznam << u"konec"_s; });
        QObject::connect(tok.get(), &TokEmailu::prijem,
                         [this](bool b) { zaznam << (b ? u"příjem běží"_s : u"příjem skončil"_s); });
        QObject::connect(tok.get(), &TokEmailu::prubehText, [this](const QString& t) { texty << t; });
        QObject::connect(tok.get(), &TokEmailu::prijemDokoncen, [this] { zaznam << u"příjem dokončen"_s; });
    }
    void TearDown() override {
        tok.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Two documents of one message in the working table and waiting, and their protocol file.
    QString davka() {
        nova_nmess(db);
        QStringList protokol;
        for (const QString& nazev : {u"a.pdf"_s, u"b.pdf"_s}) {
            const QString soubor = slozka.cesta(u"davka/001/"_s + nazev);
            QDir().mkpath(QFileInfo(soubor).path());
            zapis(soubor, pdf(nazev));
            const qint64 id = vloz_doklad(db, DokladZeZpravy(u"<m@test>"_s, nazev, QString(), pdf(nazev), {}), u"_nmess"_s);
            db.prikaz(u"insert into vorna_message select * from _nmess where id = ?"_s, {DbHodnota::cele(id)});
            protokol << soubor + u"|05.03.2024|<m@test>|dodavatel@firma.cz"_s;
        }
        const QString cesta = slozka.cesta(u"davka/protokol.txt"_s);
        zapis_protokol(cesta, protokol);
        return cesta;
    }

    void nastavSchranku(const QString& server, const QString& prectene = {}) {
        IniSoubor ini(slozka.cesta(u"vornafpdf.ini"_s));
        ini.writeString(u"POP3"_s, u"IMAPserver"_s, server);
        ini.writeString(u"POP3"_s, u"SSL"_s, u"ne"_s);
        ini.writeString(u"POP3"_s, u"Emailuser"_s, posta().uzivatel);
        ini.writeString(u"POP3"_s, u"Emailpass"_s, posta().heslo);
        if (!prectene.isEmpty())
            ini.writeString(u"POP3"_s, u"Slozka_prectene"_s, prectene);
    }

    // Lets events run until the run and what follows it are done; two minutes at most.
    bool cekejNaPrijem() {
        QDeadlineTimer limit(120000);
        while (!zaznam.contains(u"příjem dokončen"_s)) {
            if (limit.hasExpired()) {
                ADD_FAILURE() << "the retrieval run did not end within two minutes";
                return false;
            }
            QThread::msleep(1);
            QCoreApplication::processEvents();
        }
        return true;
    }

    QVector<Dialog> zobrazene() const { return dialogy.zobrazene; }

    ProgramovaSlozka slozka;
    QTemporaryDir konfigurace;
    ZkusebniDialogy dialogy;
    DbSpojeni db;
    Doklad doklad;
    std::unique_ptr<TokEmailu> tok;
    QStringList zaznam;
    QStringList texty;
};

} // namespace

TEST_F(TokEmailuTest, SignalyDavkyOdPrvnihoDokladuPoHotovo) {
    tok->zpracujfa(davka());
    EXPECT_EQ(zaznam, (QStringList{u"vyčištěn"_s, u"1 / 2 dodavatel@firma.cz a.pdf"_s, u"začátek"_s, u"načten a.pdf"_s}));
    EXPECT_TRUE(tok->otevrena());
    EXPECT_EQ(cti_soubor(soubory_pripojeni(slozka.slozka()).doklad), pdf(u"a.pdf"_s));

    // Kept: recorded from the document's message id and PDF, cleared, the next one opened.
    zaznam.clear();
    dialogy.odpovez(mrYes); // "ponechat"
    tok->dalsiZEmailu();
    EXPECT_EQ(zaznam, (QStringList{u"vyčištěn"_s, u"2 / 2 dodavatel@firma.cz b.pdf"_s, u"načten b.pdf"_s}));
    EXPECT_EQ(radky_zpravy(db, u"<m@test>"_s), (QStringList{u"a.pdf||"_s, u"b.pdf||"_s}));

    // Rejected with a reason: the batch is done at once, the panel stays until "hotovo".
    zaznam.clear();
    dialogy.odpovez(mrNo); // "odmítnout"
    dialogy.odpovezDuvod(u"není naše"_s);
    tok->dalsiZEmailu();
    EXPECT_EQ(zaznam, (QStringList{u"vyčištěn"_s, u"hotovo"_s}));
    EXPECT_EQ(radky_zpravy(db, u"<m@test>"_s), (QStringList{u"a.pdf||"_s, u"b.pdf|odmítnut|není naše"_s}));
    EXPECT_TRUE(tok->otevrena());
    EXPECT_TRUE(tok->hotovo());

    zaznam.clear();
    tok->dalsiZEmailu();
    EXPECT_EQ(zaznam, (QStringList{u"konec"_s, u"další z emailu"_s}));
    EXPECT_FALSE(tok->otevrena());
    EXPECT_FALSE(tok->hotovo());
    EXPECT_TRUE(tok->davka().prazdna());
    EXPECT_EQ(dialogy.dotazyNaDuvod, 1);
}

TEST_F(TokEmailuTest, SeznamySeBehemDavkyOdmitnouANeulozenyDoklad) {
    tok->zpracujfa(davka());
    zaznam.clear();
    tok->otevriSeznam(true);
    ASSERT_EQ(zobrazene().size(), 1);
    EXPECT_EQ(zobrazene()[0].text, u"Načten doklad z emailů.\rFunkci nelze aktivovat!"_s);
    EXPECT_TRUE(zaznam.isEmpty()) << zaznam.join(u", "_s).toStdString();

    // Without a batch an unsaved document asks first; "zpět" leaves it.
    dialogy.odpovez(mrYes); // "ponechat"
    tok->dalsiZEmailu();
    dialogy.odpovez(mrYes); // "ponechat"
    tok->dalsiZEmailu();
    tok->dalsiZEmailu();
    doklad.nacti(slozka.cesta(u"davka/001/a.pdf"_s), QString(), {});
    doklad.setNeulozen(true);
    zaznam.clear();
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrCancel);
    tok->otevriSeznam(false);
    ASSERT_EQ(zobrazene().size(), 1);
    EXPECT_EQ(zobrazene()[0].text, u"Načtený doklad, pokračovat?"_s);
    EXPECT_TRUE(zaznam.isEmpty()) << zaznam.join(u", "_s).toStdString();
    dialogy.odpovez(mrOk);
    tok->otevriSeznam(false);
    EXPECT_EQ(zaznam, (QStringList{u"vyčištěn"_s, u"seznam všech"_s}));
}

// The run works on its own thread: "z e-mailu" comes back at once, the caller's events go on
// while the server keeps the run waiting, and the progress arrives through the event loop.
TEST_F(TokEmailuTest, PrijemNezdrziSmyckuUdalostiAZrusitHoUkonci) {
    Proxy ticho(0, 0, true);
    nastavSchranku(posta().host + u":%1"_s.arg(ticho.port()));
    int tiky = 0;
    QTimer hodiny;
    QObject::connect(&hodiny, &QTimer::timeout, [&] { ++tiky; });
    hodiny.start(10);
    int cekani = 0; // the longest wait told
    QObject::connect(tok.get(), &TokEmailu::prubehCekani, [&](int s) {
        cekani = qMax(cekani, s);
        if (s >= 1)
            tok->zrusPrijem();
    });

    ASSERT_TRUE(tok->zEmailu());
    EXPECT_TRUE(tok->prijemBezi());
    EXPECT_EQ(zaznam, (QStringList{u"vyčištěn"_s, u"příjem běží"_s}));
    EXPECT_TRUE(texty.isEmpty()) << "progress came before the caller's event loop ran";
    ASSERT_TRUE(cekejNaPrijem());

    EXPECT_GE(tiky, 10) << "the caller's timers stood still while the run waited";
    EXPECT_GE(cekani, 1);
    EXPECT_EQ(texty.value(0), u".. připojení .."_s);
    EXPECT_EQ(zaznam, (QStringList{u"vyčištěn"_s, u"příjem běží"_s, u"příjem skončil"_s, u"příjem dokončen"_s}));
    ASSERT_EQ(zobrazene().size(), 1);
    EXPECT_TRUE(zobrazene()[0].text.startsWith(u"Příjem pošty byl zrušen."_s)) << zobrazene()[0].text.toStdString();
    EXPECT_FALSE(tok->prijemBezi());
    EXPECT_FALSE(tok->otevrena());
}

// Messages that cannot be moved to the read folder do not stop the run; their boxes come once it
// has ended, before its batch opens.
TEST_F(TokEmailuTest, ChybyPresunuPoPrijmuPredDavkou) {
    vyprazdni_schranku();
    dorucit(zprava(u"A"_s, "<a@test>", {pdf_cast(u"a.pdf"_s, u"a"_s)}));
    dorucit(zprava(u"B"_s, "<b@test>", {}));
    nastavSchranku(posta().host + u":%1"_s.arg(posta().imap), u"Neexistuje"_s);

    ASSERT_TRUE(tok->zEmailu());
    ASSERT_TRUE(cekejNaPrijem());
    ASSERT_EQ(zobrazene().size(), 2);
    for (const Dialog& d : zobrazene()) {
        EXPECT_EQ(d.caption, u"Zásobník PDF dokladů"_s);
        EXPECT_EQ(d.text, u"Chyba při přesunu emailu na serveru!"_s);
    }
    EXPECT_TRUE(texty.contains(u"kontrola 2/2"_s)) << texty.join(u", "_s).toStdString();
    ASSERT_GE(zaznam.size(), 6);
    EXPECT_EQ(zaznam.mid(0, 3), (QStringList{u"vyčištěn"_s, u"příjem běží"_s, u"příjem skončil"_s}));
    EXPECT_EQ(zaznam.mid(3), (QStringList{u"bez vyčištění"_s, u"vyčištěn"_s, u"1 / 1 faktury@dodavatel.cz a.pdf"_s,
                                          u"začátek"_s, u"načten a.pdf"_s, u"příjem dokončen"_s}));
    EXPECT_TRUE(tok->otevrena());
    EXPECT_EQ(doklad.messId(), u"<a@test>"_s);
}
