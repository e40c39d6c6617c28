// Mailboxes of office size (1,000 and 5,000 messages) over IMAP and POP3, plain and TLS: the list
// arrives whole and in order, a run finds the few new messages among the known ones, moves them
// out of INBOX, and the next run finds nothing new.
#include "core/database/db.h"
#include "core/common/ini.h"
#include "core/mail/prijem.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using P = NastaveniSchranky::Protokol;

namespace {

// One parameter set of the suite; zprav is the number of messages delivered, and every expected
// count in the tests is derived from it.
struct Velikost {
    const char* jmeno;
    P protokol;
    bool tls;
    int zprav;
};
// Each protocol runs with and without TLS at both sizes. jmeno ends up in the gtest name, so it
// must stay unique and use only letters, digits and underscores.
const Velikost velikosti[] = {
    {"imap_1000", P::Imap, false, 1000}, {"imaps_1000", P::Imap, true, 1000},
    {"pop3_1000", P::Pop3, false, 1000}, {"pop3s_1000", P::Pop3, true, 1000},
    {"imap_5000", P::Imap, false, 5000}, {"imaps_5000", P::Imap, true, 5000},
    {"pop3_5000", P::Pop3, false, 5000}, {"pop3s_5000", P::Pop3, true, 5000},
};

// The insert in SetUp builds the same text in SQL with concat. Change both together, or the
// prepared rows no longer match the delivered messages.
QByteArray messageId(int i) { return "<velka-" + QByteArray::number(i) + "@dodavatel.cz>"; }

// A short message as offices get them; the new ones carry an invoice.
QByteArray zpravaVelke(int i, bool nova) {
    QVector<Cast> casti{Cast{"text/plain; charset=utf-8", {}, "Dobrý den, zasíláme fakturu č. " + QByteArray::number(i)}};
    if (nova)
        casti.append(pdf_cast(QStringLiteral("faktura_%1.pdf").arg(i), QStringLiteral("faktura %1").arg(i)));
    // The minute 10 + i % 50 stays within 10 to 59, so it is two digits for any i: 49 gives 10:59
    // and 50 wraps to 10:10. Dates therefore do not rise with i.
    return zprava(QStringLiteral("Faktura %1 za služby").arg(i), messageId(i), casti,
                  "=?UTF-8?Q?Dodavatel_s=2Er=2Eo=2E?= <faktury@dodavatel.cz>",
                  "Mon, 16 Oct 2023 10:" + QByteArray::number(10 + i % 50) + ":00 +0200");
}

class VelkaSchranka : public ::testing::TestWithParam<Velikost> {
protected:
    void SetUp() override {
        obnov_schema();
        // The tests expect exact counts, so a message left over from an earlier case would fail
        // them.
        vyprazdni_schranku();
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
        n = GetParam().zprav;
        // First, middle and last message, for n = 1000 these are 1, 500 and 1000. Keep them
        // ascending: the run's documents are compared with this list index by index.
        nove = {1, n / 2, n};
        QVector<QByteArray> zpravy;
        for (int i = 1; i <= n; ++i)
            zpravy.append(zpravaVelke(i, nove.contains(i)));
        dorucit_primo(zpravy);
        // Every other message is known, in every state the queue gives its rows.
        db.prikaz(QStringLiteral("insert into vorna_message (mess_id, nazev_pdf, stav) "
                                 "select concat('<velka-', seq, '@dodavatel.cz>'), 'faktura.pdf', "
                                 "elt(1 + seq % 3, '', 'zpracován', 'odmítnut') from seq_1_to_5000 "
                                 "where seq <= ? and seq not in (?, ?, ?)"),
                  {DbHodnota::cele(n), DbHodnota::cele(nove[0]), DbHodnota::cele(nove[1]), DbHodnota::cele(nove[2])});
        ini.setPath(slozka.cesta(QStringLiteral("vornafpdf.ini")));
        const bool imap = GetParam().protokol == P::Imap;
        const TestovaPosta& t = posta();
        const int port = imap ? (GetParam().tls ? t.imaps : t.imap) : (GetParam().tls ? t.pop3s : t.pop3);
        // Only the server key of the protocol under test is written, with the port joined to the
        // host.
        ini.writeString(QStringLiteral("POP3"), imap ? QStringLiteral("IMAPserver") : QStringLiteral("POP3server"),
                        t.host + QStringLiteral(":%1").arg(port));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("SSL"), GetParam().tls ? QStringLiteral("ano") : QStringLiteral("ne"));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailuser"), t.uzivatel);
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailpass"), t.heslo);
    }
    void TearDown() override { vyprazdni_schranku(); }

    // Each call builds a new PrijemPosty, so a second run gets nothing from the first object. The
    // database, the ini and the paths under klice are the same for both.
    VysledekPrijmu spust() {
        PrubehPosty prubeh;
        PrijemPosty p(db, ini, slozka.slozka(), prubeh);
        p.nastavKlic(klice.filePath(QStringLiteral("heslo.klic")));
        p.nastavCa(posta().ca);
        p.nastavPamet(klice.filePath(QStringLiteral("pamet")));
        p.nastavCasy(10, 20);
        return p.spust();
    }

    int n = 0;
    QVector<int> nove;
    ProgramovaSlozka slozka;
    // gtest makes a new fixture for each test, so the key and memory files start out absent and
    // are deleted with the directory.
    QTemporaryDir klice;
    DbSpojeni db;
    IniSoubor ini;
};

} // namespace

TEST_P(VelkaSchranka, SeznamCelyAVPoradi) {
    auto s = vytvor_schranku(nastaveni(GetParam().protokol, GetParam().tls));
    s->pripoj();
    const QVector<ZpravaSchranky> seznam = s->seznam();
    // Must be an ASSERT, since the loop indexes the list up to n - 1.
    ASSERT_EQ(seznam.size(), n);
    QSet<QString> uidl;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i + 1);
        const ZpravaSchranky& z = seznam[i];
        ASSERT_EQ(z.cislo, i + 1);
        EXPECT_GT(z.velikost, 300);
        if (GetParam().protokol == P::Imap) {
            if (i > 0) {
                // Only strict growth is required, gaps between uids are fine. The first message
                // has no predecessor to compare with.
                ASSERT_GT(z.uid, seznam[i - 1].uid);
            }
            // Each message's own header fields, none cut or spliced.
            ASSERT_TRUE(z.hlavicka.contains(QByteArray("Message-ID: " + messageId(i + 1) + "\r\n"))) << z.hlavicka.constData();
            EXPECT_FALSE(z.smazana);
        } else {
            // The set drops duplicates, so a repeated id leaves it smaller than n.
            uidl.insert(z.uidl);
        }
    }
    if (GetParam().protokol == P::Pop3) {
        EXPECT_EQ(uidl.size(), n) << "every message has its own unique id";
    }
}

TEST_P(VelkaSchranka, NoveMeziZnamymiPresunutyAZnovuNic) {
    const VysledekPrijmu v = spust();
    EXPECT_EQ(v.zprav, n);
    EXPECT_EQ(v.novych, 3);
    ASSERT_EQ(v.doklady.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(v.doklady[k].messId, QString::fromLatin1(messageId(nove[k])));
    // The n - 3 prepared rows plus one for each new message, which carries a single PDF: 997 + 3 =
    // 1000.
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vorna_message"))[0].cele(QStringLiteral("n")), n);
    const bool imap = GetParam().protokol == P::Imap;
    if (imap) {
        // The known messages still in INBOX (their documents in the queue) leave it with the new ones.
        EXPECT_EQ(v.presunutoZnamych, n - 3);
        EXPECT_EQ(pocet_zprav(QStringLiteral("Prectene")), n);
        EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 0);
        EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0);
    }
    // The next run: every message known (POP3 by the unique ids seen before), nothing stored twice.
    const VysledekPrijmu v2 = spust();
    // Over IMAP the first run emptied INBOX, so nothing is left to list. POP3 has no folders to
    // move messages to, so all n are listed again.
    EXPECT_EQ(v2.zprav, imap ? 0 : n);
    EXPECT_EQ(v2.novych, 0);
    EXPECT_TRUE(v2.doklady.isEmpty());
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vorna_message"))[0].cele(QStringLiteral("n")), n);
}

// The lambda names each case by jmeno instead of its index, as in
// Posta/VelkaSchranka.SeznamCelyAVPoradi/imap_1000.
INSTANTIATE_TEST_SUITE_P(Posta, VelkaSchranka, ::testing::ValuesIn(velikosti),
                         [](const auto& i) { return std::string(i.param.jmeno); });
