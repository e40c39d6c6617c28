// The transport against the real Dovecot: both protocols, plain and implicit TLS, certificate
// and login refusals, silent servers.
#include "core/mail/schranka.h"
#include "tests/posta/posta.h"
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using P = NastaveniSchranky::Protokol;
using D = SchrankaChyba::Druh;

namespace {

// One protocol and TLS combination that the Prenos tests run with. The field jmeno ends up as the
// last part of the test name, so it must be unique and made only of characters gtest accepts in
// names, such as letters and digits.
struct Varianta {
    const char* jmeno;
    P protokol;
    bool tls;
};
const Varianta varianty[] = {
    {"imap", P::Imap, false}, {"imaps", P::Imap, true}, {"pop3", P::Pop3, false}, {"pop3s", P::Pop3, true}};

// Every test here counts messages in one shared mailbox, so it is emptied before each test and
// each variant; otherwise message numbers and counts would depend on what ran earlier.
class Prenos : public ::testing::TestWithParam<Varianta> {
protected:
    void SetUp() override { vyprazdni_schranku(); }
};

// Runs connect and list and hands back the error that either of them threw. Both calls sit in the
// try because the test only cares that the refusal arrives, not at which step. Returning a copy
// lets the caller examine the error after the connection object is gone.
SchrankaChyba chybaPripojeni(const NastaveniSchranky& n) {
    auto s = vytvor_schranku(n);
    try {
        s->pripoj();
        s->seznam();
    } catch (const SchrankaChyba& e) {
        return e;
    }
    // Reached only when nothing was thrown. ADD_FAILURE does not leave the function, so a value
    // must still be returned; D::Server is none of the kinds the callers expect, so their own
    // comparison fails as well.
    ADD_FAILURE() << "the connection was not refused";
    return SchrankaChyba(D::Server, {});
}

} // namespace

TEST_P(Prenos, SeznamHlavickaZpravaAPresun) {
    // Only the first message carries an attachment, which is what makes its listed size greater
    // than that of the second.
    const QByteArray a = zprava(QStringLiteral("První"), "<prvni@test>", {pdf_cast(QStringLiteral("a.pdf"), QStringLiteral("A"))});
    const QByteArray b = zprava(QStringLiteral("Druhá"), "<druha@test>", {});
    const QByteArray c = zprava(QStringLiteral("Třetí"), "<treti@test>", {});
    dorucit(a);
    dorucit(b);
    dorucit(c);
    const bool imap = GetParam().protokol == P::Imap;
    auto s = vytvor_schranku(nastaveni(GetParam().protokol, GetParam().tls));
    s->pripoj();
    const auto seznam = s->seznam();
    // ASSERT rather than EXPECT, since the lines below index into the list and would read past its
    // end if it were shorter.
    ASSERT_EQ(seznam.size(), 3);
    EXPECT_EQ(seznam[0].cislo, 1);
    EXPECT_EQ(seznam[1].cislo, 2);
    EXPECT_GT(seznam[0].velikost, seznam[1].velikost);
    EXPECT_FALSE(seznam[0].smazana);
    // Listed again on the same connection (INBOX already selected): the same list.
    const auto znovuNaSpojeni = s->seznam();
    ASSERT_EQ(znovuNaSpojeni.size(), 3);
    EXPECT_EQ(znovuNaSpojeni[2].uid, seznam[2].uid);
    EXPECT_EQ(znovuNaSpojeni[2].velikost, seznam[2].velikost);
    if (imap) {
        // The header fields that tell a known message come with the list, nothing more of the message.
        EXPECT_TRUE(seznam[1].hlavicka.contains("Message-ID: <druha@test>")) << seznam[1].hlavicka.constData();
        EXPECT_TRUE(seznam[1].hlavicka.contains("Date: Mon, 16 Oct 2023 10:15:00 +0200"));
        EXPECT_FALSE(seznam[1].hlavicka.contains("Content-Type"));
        EXPECT_LT(seznam[0].uid, seznam[1].uid);
    } else {
        // POP3 has no numeric UIDs, so messages are told apart by their UIDL, which has to be
        // present and differ between messages. The listing brings no header fields here; they have
        // to be requested separately.
        EXPECT_FALSE(seznam[0].uidl.isEmpty());
        EXPECT_NE(seznam[0].uidl, seznam[1].uidl);
        EXPECT_TRUE(seznam[0].hlavicka.isEmpty());
    }
    const QByteArray h = s->hlavicka(seznam[1]);
    EXPECT_TRUE(h.contains("Message-ID: <druha@test>"));
    EXPECT_FALSE(h.contains("This is a multi-part"));
    // Compares the tail of the message instead of the whole: delivery may add headers at the
    // front, and the last 200 bytes show that the transfer ran to the end. The trim drops line
    // breaks that may differ at the very end.
    const QByteArray cela = s->zprava(seznam[0]);
    EXPECT_TRUE(cela.contains(a.right(200).trimmed())) << "the whole message arrives";
    // The first and the third: two messages that were no neighbours, one command.
    EXPECT_EQ(s->presun({seznam[0], seznam[2]}, QStringLiteral("Prectene")), Schranka::Presun::Presunuto);
    // The session is closed before the folders are counted. In POP3 a deletion takes effect only
    // when the session ends with QUIT, so counting earlier could miss one.
    s->odpoj();
    if (imap) {
        // Moved means gone from INBOX: nothing stays behind flagged.
        EXPECT_EQ(pocet_zprav(QStringLiteral("Prectene")), 2);
        EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 1);
        EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0);
        // A fresh session, so the list reflects the mailbox after the move: of three messages two
        // went to Prectene, and only the second remains.
        auto znovu = vytvor_schranku(nastaveni(GetParam().protokol, GetParam().tls));
        znovu->pripoj();
        const auto s2 = znovu->seznam();
        ASSERT_EQ(s2.size(), 1);
        EXPECT_TRUE(s2[0].hlavicka.contains("<druha@test>"));
        // The target folder does not exist, so the copy fails, and the message has to stay in
        // INBOX, readable by the request that follows.
        EXPECT_EQ(znovu->presun({s2[0]}, QStringLiteral("Neexistuje")), Schranka::Presun::KopieSelhala);
        // After the refused move the next request still works (a new connection when needed).
        EXPECT_TRUE(znovu->hlavicka(s2[0]).contains("<druha@test>"));
        // A message flagged \Deleted by someone else is listed as such.
        oznac_smazane();
        // The flag was set outside the znovu session, so another new connection lists the mailbox
        // to pick it up.
        auto treti = vytvor_schranku(nastaveni(GetParam().protokol, GetParam().tls));
        treti->pripoj();
        const auto s3 = treti->seznam();
        ASSERT_EQ(s3.size(), 1);
        EXPECT_TRUE(s3[0].smazana);
    } else {
        EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 3) << "POP3 never moves or deletes";
        EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0);
    }
}

// No messages is a valid state: the list comes back empty, and an exception would fail the test.
TEST_P(Prenos, PrazdnaSchranka) {
    auto s = vytvor_schranku(nastaveni(GetParam().protokol, GetParam().tls));
    s->pripoj();
    EXPECT_TRUE(s->seznam().isEmpty());
}

TEST_P(Prenos, SpatneHesloOdmitnutoZpravouServeru) {
    NastaveniSchranky n = nastaveni(GetParam().protokol, GetParam().tls);
    n.heslo = QStringLiteral("Spatne-Heslo-987");
    const SchrankaChyba e = chybaPripojeni(n);
    EXPECT_EQ(e.druh(), D::Prihlaseni) << e.zprava().toStdString();
    // The error text joins the transport's own Czech sentence with the server's reply, so the user
    // sees both.
    EXPECT_TRUE(e.zprava().contains(QStringLiteral("odmítl přihlášení"))) << e.zprava().toStdString();
    EXPECT_TRUE(e.zprava().contains(QStringLiteral("Authentication failed"))) << e.zprava().toStdString();
    // Neither the password that was tried nor the working one may leak into a text that can be
    // displayed or logged.
    EXPECT_FALSE(e.zprava().contains(n.heslo));
    EXPECT_FALSE(e.zprava().contains(posta().heslo));
}

TEST_P(Prenos, TicheServeryNezdrziNavzdy) {
    // A server that accepts and never answers: the greeting (or the TLS handshake) never comes.
    Proxy ticho(0, 0, true);
    NastaveniSchranky n = nastaveni(GetParam().protokol, GetParam().tls);
    n.port = ticho.port();
    // Both limits are shortened, because the TCP connection succeeds and the wait then stalls
    // either in the TLS handshake or in reading the greeting, depending on the variant.
    n.casPripojeni = 1;
    n.casCteni = 1;
    const SchrankaChyba e = chybaPripojeni(n);
    EXPECT_EQ(e.druh(), D::CasVyprsel) << e.zprava().toStdString();
    EXPECT_TRUE(e.zprava().contains(QStringLiteral("neodpovídá"))) << e.zprava().toStdString();
}

// Each TEST_P above runs once per row of varianty, with names such as
// Posta/Prenos.PrazdnaSchranka/pop3s.
INSTANTIATE_TEST_SUITE_P(Posta, Prenos, ::testing::ValuesIn(varianty),
                         [](const auto& i) { return std::string(i.param.jmeno); });

TEST(Certifikat, NeduveryhodnyNeboCiziJmenoOdmitnuto) {
    struct Pripad {
        const char* popis;
        P protokol;
        QString ca;
        QString host;
    };
    // Each row spoils one thing only: the CA rows keep the correct host, and the name rows keep
    // the correct CA, so a refusal can be put down to that single cause.
    const Pripad pripady[] = {
        {"imaps, foreign CA", P::Imap, posta().ciziCa, posta().host},
        {"pop3s, foreign CA", P::Pop3, posta().ciziCa, posta().host},
        {"imaps, system roots", P::Imap, QString(), posta().host},
        {"pop3s, system roots", P::Pop3, QString(), posta().host},
        {"imaps, name mismatch", P::Imap, posta().ca, QStringLiteral("localhost")},
        {"pop3s, name mismatch", P::Pop3, posta().ca, QStringLiteral("localhost")},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.popis);
        NastaveniSchranky n = nastaveni(p.protokol, true);
        n.caSoubor = p.ca;
        n.host = p.host;
        const SchrankaChyba e = chybaPripojeni(n);
        EXPECT_EQ(e.druh(), D::Certifikat) << e.zprava().toStdString();
        EXPECT_TRUE(e.zprava().startsWith(QStringLiteral("Certifikát poštovního serveru"))) << e.zprava().toStdString();
        EXPECT_FALSE(e.zprava().contains(n.heslo));
    }
}

// Not part of the Prenos fixture, so it empties the mailbox itself. One delivery serves both
// protocols, as reading leaves the message in place.
TEST(Spojeni, PreruseniBehemPrenosu) {
    vyprazdni_schranku();
    dorucit(zprava(QStringLiteral("Velká"), "<velka@test>",
                   {Cast{"application/octet-stream", "filename=\"data.bin\"", QByteArray(400000, 'x')}}));
    for (const P protokol : {P::Imap, P::Pop3}) {
        SCOPED_TRACE(protokol == P::Imap ? "imap" : "pop3");
        NastaveniSchranky n = nastaveni(protokol, false);
        // The proxy takes the real port before n.port is redirected to it. Its limit of 100000
        // leaves room for login and listing but lies far below the 400000 byte attachment, so the
        // break falls inside the message download.
        Proxy proxy(n.port, 100000);
        n.port = proxy.port();
        auto s = vytvor_schranku(n);
        s->pripoj();
        const auto seznam = s->seznam();
        ASSERT_EQ(seznam.size(), 1);
        try {
            // A partial message must never be returned as if complete; the cut has to surface as
            // an exception.
            const QByteArray z = s->zprava(seznam[0]);
            ADD_FAILURE() << "a cut transfer was taken as a message of " << z.size() << " bytes";
        } catch (const SchrankaChyba& e) {
            EXPECT_EQ(e.druh(), D::Preruseno) << e.zprava().toStdString();
        }
    }
}

TEST(Nastaveni, ServerSPortem) {
    struct Pripad {
        QString text;
        P protokol;
        bool tls;
        QString host;
        int port;
    };
    // Without a port in the text, the protocol and TLS choose it: 995 or 110 for POP3, 993 or 143
    // for IMAP. A port in the text wins, as in the last row, where 995 stands although plain POP3
    // would give 110. Spaces around the text are dropped.
    const Pripad pripady[] = {
        {QStringLiteral("pop.kancelar.cz"), P::Pop3, true, QStringLiteral("pop.kancelar.cz"), 995},
        {QStringLiteral("pop.kancelar.cz"), P::Pop3, false, QStringLiteral("pop.kancelar.cz"), 110},
        {QStringLiteral("imap.kancelar.cz"), P::Imap, true, QStringLiteral("imap.kancelar.cz"), 993},
        {QStringLiteral("imap.kancelar.cz"), P::Imap, false, QStringLiteral("imap.kancelar.cz"), 143},
        {QStringLiteral(" 127.0.0.1:2143 "), P::Imap, false, QStringLiteral("127.0.0.1"), 2143},
        {QStringLiteral("mail.cz:995"), P::Pop3, false, QStringLiteral("mail.cz"), 995},
    };
    for (const Pripad& p : pripady) {
        NastaveniSchranky n;
        n.protokol = p.protokol;
        n.tls = p.tls;
        n.nastavServer(p.text);
        EXPECT_EQ(n.host, p.host) << p.text.toStdString();
        EXPECT_EQ(n.skutecnyPort(), p.port) << p.text.toStdString();
    }
}

TEST(Seznam, DlouheHlavickyPrijdouCele) {
    // Subjects folded in hundreds of lines, one of them long: the header fields of each message
    // come whole with the list, and a message's fields are never another's.
    vyprazdni_schranku();
    QVector<QByteArray> zpravy;
    for (int i = 1; i <= 30; ++i) {
        QByteArray z = zprava(QStringLiteral("krátký"), "<dlouha-" + QByteArray::number(i) + "@test>", {});
        QByteArray predmet = "Subject: Faktura " + QByteArray::number(i);
        // Adds 200 continuation lines, each starting with a space as header folding requires. Line
        // r == 7 holds 70 times 'h' ('a' + 7), the others a single letter, so a run of 70 'h'
        // later proves that the long line arrived unbroken.
        for (int r = 0; r < 200; ++r)
            predmet += "\r\n " + QByteArray(r == 7 ? 70 : 1, char('a' + r % 26));
        // Replaces the Subject line from its name up to, but not including, its CRLF. The new text
        // has no line break at its end, so the old one still closes the field.
        z.replace(z.indexOf("Subject: "), z.indexOf("\r\n", z.indexOf("Subject: ")) - z.indexOf("Subject: "), predmet);
        zpravy.append(z);
    }
    dorucit_primo(zpravy);
    // Only IMAP is tried, since a POP3 listing carries no header fields.
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "imaps" : "imap");
        auto s = vytvor_schranku(nastaveni(P::Imap, tls));
        s->pripoj();
        const auto seznam = s->seznam();
        ASSERT_EQ(seznam.size(), 30);
        for (int i = 0; i < 30; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(seznam[i].cislo, i + 1);
            // Either the fields came with the list or the header is read on its own later; never
            // another message's or a cut one.
            const QByteArray h = seznam[i].hlavicka.isEmpty() ? s->hlavicka(seznam[i]) : seznam[i].hlavicka;
            // The number is closed by "@test>", so message 1 cannot be mistaken for 10 or 11.
            EXPECT_TRUE(h.contains(QByteArray("Message-ID: <dlouha-" + QByteArray::number(i + 1) + "@test>")));
            EXPECT_TRUE(h.contains(QByteArray(70, 'h'))) << "the whole subject";
        }
    }
    vyprazdni_schranku();
}

// Needs no server: the UID set is computed from the numbers and UIDs alone, which are the only
// fields the helper z fills in.
TEST(Seznam, MnozinaUidJenZVybranychSousedu) {
    const auto z = [](int cislo, quint64 uid) {
        ZpravaSchranky x;
        x.cislo = cislo;
        x.uid = uid;
        return x;
    };
    struct Pripad {
        QVector<ZpravaSchranky> zpravy;
        QString mnozina;
    };
    // Ranges follow the message numbers, not the UIDs. In the last row, order of input does not
    // matter: numbers 1, 2, 3 give 5:9, numbers 7 and 8 give 30:31, and number 10 stands alone as
    // 40. Spanning UIDs 7 and 8 is harmless, because neighbouring numbers leave no message between
    // them.
    const Pripad pripady[] = {
        {{}, QString()},
        {{z(4, 17)}, QStringLiteral("17")},
        // Neighbours in the list make one range over their UIDs, gaps of expunged UIDs included.
        {{z(1, 5), z(2, 6), z(3, 9)}, QStringLiteral("5:9")},
        // A message in between that was not chosen (a known one) splits the range.
        {{z(1, 5), z(3, 9)}, QStringLiteral("5,9")},
        {{z(3, 9), z(1, 5), z(2, 6), z(7, 30), z(8, 31), z(10, 40)}, QStringLiteral("5:9,30:31,40")},
    };
    for (const Pripad& p : pripady)
        EXPECT_EQ(mnozina_uid(p.zpravy), p.mnozina);
}
