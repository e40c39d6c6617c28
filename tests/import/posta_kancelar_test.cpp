// Two scheduled mailbox fetches at once (`vornafpdf-import --posta` of two workstations, each from its
// own program folder) against one mailbox: on the single test server and through two nodes of the
// Galera cluster. Every message is stored exactly once, reported by exactly one run and moved once.
#include "core/database/db.h"
#include "core/common/ini.h"
#include "tests/import/beh.h"
#include "tests/posta/posta.h"
#include "tests/support/kancelar.h"
#include "tests/support/testdb.h"
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SoubeznaPosta : public ::testing::TestWithParam<DruhServeru> {
  protected:
    void SetUp() override {
        if (kancelar.chybi())
            GTEST_SKIP() << "VORNA_TEST_GALERA_PORTS is not set: run the tests with scripts/test";
        kancelar.obnov_schema();
        kancelar.pripoj(db, 0);
        vyprazdni_schranku();
    }
    void TearDown() override { vyprazdni_schranku(); }

    // Workstation `s`: its program folder (its database node, the plain IMAP port of the test
    // server) and its own user's home, where its password key lies.
    struct Stanice {
        Slozka slozka;
        QTemporaryDir domov;
        QProcessEnvironment prostredi = QProcessEnvironment::systemEnvironment();
    };
    std::unique_ptr<Stanice> stanice(int s) {
        auto st = std::make_unique<Stanice>();
        zapis_nastaveni_testdb(st->slozka.cesta(u"vorna.ini"_s), kancelar.port(s));
        IniSoubor ini(st->slozka.cesta(u"vornafpdf.ini"_s));
        ini.writeStrings(u"POP3"_s, {{u"IMAPserver"_s, posta().host + u":%1"_s.arg(posta().imap)},
                                     {u"SSL"_s, u"ne"_s},
                                     {u"Emailuser"_s, posta().uzivatel},
                                     {u"Emailpass"_s, posta().heslo},
                                     {u"Passtype"_s, u"D"_s}});
        st->prostredi.insert(u"HOME"_s, st->domov.path());
        st->prostredi.insert(u"XDG_CONFIG_HOME"_s, st->domov.filePath(u"config"_s));
        st->prostredi.insert(u"XDG_CACHE_HOME"_s, st->domov.filePath(u"cache"_s));
        return st;
    }
    qint64 pocet(const QString& dotaz) {
        kancelar.cti_aktualne(db);
        return db.dotaz(dotaz)[0].cele(u"n"_s);
    }

    Kancelar kancelar{GetParam()};
    DbSpojeni db;
};

// Rounds of messages with three documents each, two runs started at the same moment every round.
TEST_P(SoubeznaPosta, TwoRunsAtOnceStoreAndMoveEveryMessageOnce) {
    constexpr int kKol = 3;
    constexpr int kZprav = 40;
    const std::unique_ptr<Stanice> a = stanice(0), b = stanice(1);
    for (int kolo = 0; kolo < kKol; ++kolo) {
        SCOPED_TRACE(kolo);
        QVector<QByteArray> zpravy;
        for (int i = 0; i < kZprav; ++i) {
            const QString z = u"%1-%2"_s.arg(kolo).arg(i);
            zpravy << zprava(u"Faktury "_s + z, "<k" + z.toLatin1() + "@dodavatel.cz>",
                             {pdf_cast(u"faktura_%1.pdf"_s.arg(z), u"f"_s + z), pdf_cast(u"dodaci_%1.pdf"_s.arg(z), u"d"_s + z),
                              pdf_cast(u"priloha_%1.pdf"_s.arg(z), u"p"_s + z)});
        }
        dorucit_primo(zpravy);
        QProcess* pa = a->slozka.spust({u"--posta"_s}, a->domov.path(), a->prostredi);
        QProcess* pb = b->slozka.spust({u"--posta"_s}, b->domov.path(), b->prostredi);
        const Beh ba = dokonci(pa), bb = dokonci(pb);
        // Neither run fails for what the other did (a message it moved meanwhile is skipped).
        EXPECT_EQ(ba.kod, 0) << ba.chyby.toStdString();
        EXPECT_EQ(bb.kod, 0) << bb.chyby.toStdString();
        EXPECT_EQ(ba.chyby, QString());
        EXPECT_EQ(bb.chyby, QString());
        // Each document reported as waiting by exactly one of the runs.
        QHash<QString, int> hlaseno;
        QHash<QString, QSet<int>> kdo;
        for (int r = 0; r < 2; ++r)
            for (const QJsonObject& o : (r == 0 ? ba : bb).radky) {
                EXPECT_EQ(o[u"vysledek"_s].toString(), u"ceka"_s);
                ++hlaseno[o[u"mess_id"_s].toString() + u'|' + QFileInfo(o[u"soubor"_s].toString()).fileName()];
                kdo[o[u"mess_id"_s].toString()].insert(r);
            }
        EXPECT_EQ(hlaseno.size(), 3 * kZprav);
        for (auto it = hlaseno.cbegin(); it != hlaseno.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << "reported twice: " << it.key().toStdString();
        for (auto it = kdo.cbegin(); it != kdo.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << "reported by both runs: " << it.key().toStdString();
        // Stored exactly once, the message once in the program's table, moved once.
        const qint64 celkem = 3 * kZprav * (kolo + 1);
        EXPECT_EQ(pocet(u"select count(*) as n from vorna_message"_s), celkem);
        EXPECT_EQ(pocet(u"select count(distinct mess_id, nazev_pdf) as n from vorna_message"_s), celkem);
        EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where eml is null or pdf is null"_s), 0);
        EXPECT_EQ(pocet(u"select count(*) as n from _nmess"_s), celkem);
        EXPECT_EQ(pocet(u"select count(*) as n from vornafpdf_zprava"_s), kZprav * (kolo + 1));
        // No message taken for another one under its Message-ID.
        QString odvozene;
        for (const DbRadek& r : db.dotaz(u"select mess_id, puvodni_id, velikost, otisk from vornafpdf_zprava where "
                                         "puvodni_id is not null"_s)
                                    .radky)
            odvozene += r.text(u"mess_id"_s) + u' ' + r.text(u"puvodni_id"_s) + u' ' + r.text(u"velikost"_s) + u'\n';
        EXPECT_EQ(odvozene, QString());
        EXPECT_EQ(pocet_zprav(u"Prectene"_s), kZprav * (kolo + 1));
        EXPECT_EQ(pocet_zprav(u"INBOX"_s) - pocet_smazanych(u"INBOX"_s), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Servery, SoubeznaPosta, ::testing::Values(DruhServeru::Jeden, DruhServeru::Galera),
                         [](const auto& i) { return nazev_serveru(i.param); });

} // namespace
