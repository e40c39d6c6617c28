// What a new office meets when it sets up its mailbox: a private certificate authority named in
// PostaCA, a TLS setting that meets a plain-text port, a certificate that fails one of its
// checks, and a stopped server that the operator gives up waiting for ("zrušit").
#include "core/database/db.h"
#include "core/common/ini.h"
#include "core/mail/prijem.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using P = NastaveniSchranky::Protokol;
using D = SchrankaChyba::Druh;

namespace {

// A window that cancels once the server has kept it waiting a second.
struct NetrpelivyPrubeh : PrubehPosty {
    // zruseni() hands out the address of this flag, so setting it in cekani() is what the run
    // sees. Being atomic, it may be written and read from different threads.
    std::atomic<bool> zrus{false};
    int udalosti_ = 0;
    // The values passed to cekani(), in call order, so a test can check which second was reported
    // first.
    QVector<int> cekano;
    const std::atomic<bool>* zruseni() override { return &zrus; }
    void udalosti() override { ++udalosti_; }
    // The value is recorded before the flag is set, so the list also holds the call that caused
    // the cancel. A call with 0 is noted and the run goes on; a call with 1 cancels it. Nothing
    // resets the flag, so a new run needs a new object.
    void cekani(int s) override {
        cekano.append(s);
        if (s >= 1)
            zrus = true;
    }
};

// Runs whole receptions against the test mail server and database. A test writes its settings with
// nastav(), then calls spust() for a result or chybaBehu() for the expected error. Both read the
// same ini, so a key changed between two calls takes effect in the next run.
class NastaveniSchranky_ : public ::testing::Test {
protected:
    // Tests share one database and one mailbox, so both are emptied here. The ini has no path
    // until this point, so it must be set before nastav() writes anything.
    void SetUp() override {
        obnov_schema();
        vyprazdni_schranku();
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
        ini.setPath(slozka.cesta(QStringLiteral("vornafpdf.ini")));
    }
    // Fills in one server key and blanks the other, so a loop that switches protocol does not
    // leave the previous server configured. With imap true and port 1143, IMAPserver becomes the
    // host followed by ":1143" and POP3server becomes empty. PostaCA is not touched here; tests
    // that need it write it themselves.
    void nastav(bool imap, int port, bool tls) {
        ini.writeString(QStringLiteral("POP3"), imap ? QStringLiteral("IMAPserver") : QStringLiteral("POP3server"),
                        posta().host + QStringLiteral(":%1").arg(port));
        ini.writeString(QStringLiteral("POP3"), imap ? QStringLiteral("POP3server") : QStringLiteral("IMAPserver"), QString());
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("SSL"), tls ? QStringLiteral("ano") : QStringLiteral("ne"));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailuser"), posta().uzivatel);
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailpass"), posta().heslo);
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Passtype"), QStringLiteral("D"));
    }
    // A run as the window or the headless tool makes it: no CA given besides the settings.
    VysledekPrijmu spust(PrubehPosty& prubeh, int cteni = 20) {
        // A new receiver is built for each call, so what one run passes to the next lies in the
        // database, the mailbox, the ini and the files under klice. A second spust() therefore
        // behaves like a later start of the program.
        PrijemPosty p(db, ini, slozka.slozka(), prubeh);
        p.nastavKlic(klice.filePath(QStringLiteral("heslo.klic")));
        p.nastavPamet(klice.filePath(QStringLiteral("pamet")));
        p.nastavCasy(10, cteni);
        return p.spust();
    }
    // Turns the expected failure into a value the test can inspect. If the run succeeds, the
    // failure is recorded and a D::Server error with empty text is returned, so the caller's own
    // checks can still run. Exceptions of an unrelated type pass through to the test.
    SchrankaChyba chybaBehu() {
        PrubehPosty prubeh;
        try {
            spust(prubeh);
        } catch (const SchrankaChyba& e) {
            return e;
        }
        ADD_FAILURE() << "the run did not fail";
        return SchrankaChyba(D::Server, {});
    }

    // Members are destroyed in reverse order, so the ini and the connection go before the folder
    // that holds the ini file.
    ProgramovaSlozka slozka;
    // Holds the key file and the "pamet" path outside the program folder. It lasts as long as the
    // test, so successive runs find the same key.
    QTemporaryDir klice;
    DbSpojeni db;
    IniSoubor ini;
};

} // namespace

TEST_F(NastaveniSchranky_, VlastniAutoritaKancelarePostaCA) {
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(QStringLiteral("certifikaty"))));
    // QFile::copy does not overwrite, so this file is copied once, before the loop. The foreign
    // authority's file is copied inside the loop, where the second pass accepts the copy left by
    // the first.
    ASSERT_TRUE(QFile::copy(posta().ca, slozka.cesta(QStringLiteral("certifikaty/kancelar.pem"))));
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imaps" : "pop3s");
        // Both passes deliver a message with the same id, so the row and the mail of the IMAP pass
        // must be gone before the POP3 pass expects one new document.
        obnov_schema();
        vyprazdni_schranku();
        dorucit(zprava(QStringLiteral("Faktura"), "<ca@test>", {pdf_cast(QStringLiteral("f.pdf"), QStringLiteral("ca"))}));
        nastav(imap, imap ? posta().imaps : posta().pop3s, true);
        // Without it the system's roots refuse the office's own authority, and say which check failed.
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("PostaCA"), QString());
        // This refused run must leave the message in the mailbox, because the run with the right
        // authority below expects to receive it.
        const SchrankaChyba e = chybaBehu();
        EXPECT_EQ(e.druh(), D::Certifikat);
        EXPECT_TRUE(e.zprava().contains(QStringLiteral("kontrola vydavatele"))) << e.zprava().toStdString();
        EXPECT_TRUE(e.zprava().contains(QStringLiteral("PostaCA"))) << e.zprava().toStdString();
        // Relative to the program folder.
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("PostaCA"), QStringLiteral("certifikaty/kancelar.pem"));
        PrubehPosty prubeh;
        const VysledekPrijmu v = spust(prubeh);
        ASSERT_EQ(v.doklady.size(), 1);
        EXPECT_EQ(v.doklady[0].messId, QStringLiteral("<ca@test>"));
        // A file that is not there: said before anything is asked of the server.
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("PostaCA"), QStringLiteral("certifikaty/chybi.pem"));
        // chybaBehu() catches SchrankaChyba alone, while this step expects a Chyba, so spust() is
        // called directly.
        try {
            spust(prubeh);
            ADD_FAILURE() << "a missing PostaCA file was taken";
        } catch (const Chyba& chyba) {
            EXPECT_TRUE(chyba.zprava().contains(QStringLiteral("chybi.pem"))) << chyba.zprava().toStdString();
            EXPECT_TRUE(chyba.zprava().contains(QStringLiteral("PostaCA"))) << chyba.zprava().toStdString();
        }
        // Another authority's file: the message names it, and does not tell to set what is set.
        ASSERT_TRUE(QFile::copy(posta().ciziCa, slozka.cesta(QStringLiteral("certifikaty/cizi.pem"))) ||
                    QFile::exists(slozka.cesta(QStringLiteral("certifikaty/cizi.pem"))));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("PostaCA"), QStringLiteral("certifikaty/cizi.pem"));
        const SchrankaChyba cizi = chybaBehu();
        EXPECT_EQ(cizi.druh(), D::Certifikat);
        EXPECT_TRUE(cizi.zprava().contains(QStringLiteral("certifikaty/cizi.pem"))) << cizi.zprava().toStdString();
        EXPECT_FALSE(cizi.zprava().contains(QStringLiteral("uveďte soubor"))) << cizi.zprava().toStdString();
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("PostaCA"), QString());
    }
}

TEST_F(NastaveniSchranky_, TlsNaNesifrovanemPortuRekneSSLne) {
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        // SSL=ano (the default) against the plain port.
        nastav(imap, imap ? posta().imap : posta().pop3, true);
        const SchrankaChyba e = chybaBehu();
        // A port that does not speak TLS is reported under the same kind as a refused certificate,
        // so the text has to tell the operator which of the two happened.
        EXPECT_EQ(e.druh(), D::Certifikat);
        EXPECT_TRUE(e.zprava().contains(QStringLiteral("nepoužívá zabezpečené spojení"))) << e.zprava().toStdString();
        EXPECT_TRUE(e.zprava().contains(QStringLiteral("SSL=ne"))) << e.zprava().toStdString();
        // Error texts are shown to people, so the mailbox password must not appear in them.
        EXPECT_FALSE(e.zprava().contains(posta().heslo));
    }
}

// Connects through vytvor_schranku() directly, without the database or the ini. The name cases use
// the right authority, so the issuer check passes and the server name is what remains to fail; the
// issuer cases keep the right host for the same reason.
TEST(CertifikatSchranky, RekneKteraKontrolaSelhala) {
    struct Pripad {
        const char* popis;
        P protokol;
        // An empty ca means the system's roots; kontrola is the phrase the error text must
        // contain.
        QString ca, host, kontrola;
    };
    const Pripad pripady[] = {
        {"imaps, foreign CA", P::Imap, posta().ciziCa, posta().host, QStringLiteral("kontrola vydavatele")},
        {"pop3s, system roots", P::Pop3, QString(), posta().host, QStringLiteral("kontrola vydavatele")},
        {"imaps, name mismatch", P::Imap, posta().ca, QStringLiteral("localhost"), QStringLiteral("kontrola jména serveru")},
        {"pop3s, name mismatch", P::Pop3, posta().ca, QStringLiteral("localhost"), QStringLiteral("kontrola jména serveru")},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.popis);
        NastaveniSchranky n = nastaveni(p.protokol, true);
        n.caSoubor = p.ca;
        n.host = p.host;
        auto s = vytvor_schranku(n);
        try {
            s->pripoj();
            ADD_FAILURE() << "the certificate was taken";
        } catch (const SchrankaChyba& e) {
            EXPECT_EQ(e.druh(), D::Certifikat);
            EXPECT_TRUE(e.zprava().contains(p.kontrola)) << e.zprava().toStdString();
        }
    }
}

namespace {

// Returns void because the ASSERT macros need it; a failure leaves this helper, not the test that
// called it. The working folder lets the arguments and the configuration file use relative names.
void openssl(const QString& slozka, const QStringList& argumenty) {
    QProcess p;
    p.setWorkingDirectory(slozka);
    p.start(QStringLiteral("openssl"), argumenty);
    ASSERT_TRUE(p.waitForFinished(60000)) << argumenty.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

} // namespace

TEST(CertifikatSchranky, ProslyCertifikatRekneKontroluPlatnosti) {
    // A throwaway authority and a server certificate for 127.0.0.1 that expired in 2020.
    QTemporaryDir d;
    const QString s = d.path();
    // The authority itself is valid for two days, so the server certificate's dates are the thing
    // left to fail.
    openssl(s, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Vorna prosla CA"), QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                QStringLiteral("-out"), QStringLiteral("ca.crt")});
    openssl(s, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"),
                QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr")});
    QDir(s).mkdir(QStringLiteral("db"));
    {
        // "openssl ca" needs its index to exist, even empty, and a starting serial number. The
        // inner block closes the three files, which writes out their buffered content before
        // openssl reads them.
        QFile index(s + QStringLiteral("/db/index.txt"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        QFile f(s + QStringLiteral("/db/serial"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("01\n");
        QFile c(s + QStringLiteral("/ca.cnf"));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        // The subjectAltName matches the address the server listens on, so the name check does not
        // get in the way of the validity check. Paths are relative to the folder that openssl()
        // sets.
        c.write("[ca]\ndefault_ca = c\n[c]\ndir = .\ndatabase = db/index.txt\nserial = db/serial\nnew_certs_dir = db\n"
                "certificate = ca.crt\nprivate_key = ca.key\ndefault_md = sha256\npolicy = p\nx509_extensions = e\n"
                "[p]\ncommonName = supplied\n[e]\nsubjectAltName = IP:127.0.0.1\nbasicConstraints = CA:FALSE\n");
    }
    // Signing goes through "openssl ca" because it takes explicit start and end dates; here they
    // lie one day apart, both in the past. The -batch option keeps it from asking for
    // confirmation.
    openssl(s, {QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-config"), QStringLiteral("ca.cnf"),
                QStringLiteral("-in"), QStringLiteral("server.csr"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                QStringLiteral("-startdate"), QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"),
                QStringLiteral("20200102000000Z")});
    // A TLS server with it on a free loopback port (its standard input stays open while it runs).
    QProcess server;
    server.setWorkingDirectory(s);
    // With both channels merged, the ACCEPT line is found whichever of them it is written to.
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("openssl"), {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
                                            QStringLiteral("-cert"), QStringLiteral("server.crt"), QStringLiteral("-key"),
                                            QStringLiteral("server.key")});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray vystup;
    int port = 0;
    static const QRegularExpression prijima(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
    // Port 0 lets the system choose, so the real port is read from the server's output. Output may
    // arrive in pieces, so the pattern is tried on everything gathered so far. Ten seconds of
    // silence or the server's end stops the loop with port still 0, and the check below prints the
    // output.
    while (!port && server.waitForReadyRead(10000)) {
        vystup += server.readAll();
        const auto m = prijima.match(QString::fromLatin1(vystup));
        if (m.hasMatch())
            port = m.captured(1).toInt();
    }
    ASSERT_GT(port, 0) << vystup.toStdString();
    // One server serves both protocols, because the certificate is refused during the TLS
    // handshake, before any IMAP or POP3 command is exchanged.
    for (const P protokol : {P::Imap, P::Pop3}) {
        NastaveniSchranky n = nastaveni(protokol, true);
        n.port = port;
        n.caSoubor = s + QStringLiteral("/ca.crt");
        auto schranka = vytvor_schranku(n);
        try {
            schranka->pripoj();
            ADD_FAILURE() << "an expired certificate was taken";
        } catch (const SchrankaChyba& e) {
            EXPECT_EQ(e.druh(), D::Certifikat);
            EXPECT_TRUE(e.zprava().contains(QStringLiteral("kontrola platnosti"))) << e.zprava().toStdString();
        }
    }
    server.kill();
    server.waitForFinished(10000);
}

TEST_F(NastaveniSchranky_, ZrusitUkonciCekaniAUlozeneZustane) {
    // The server stops while the big message is on its way; the time-out would take a minute.
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        obnov_schema();
        vyprazdni_schranku();
        // The small message is delivered first, so it is already stored when the transfer of the
        // big one stalls.
        dorucit(zprava(QStringLiteral("Malá"), "<mala@test>", {pdf_cast(QStringLiteral("mala.pdf"), QStringLiteral("malá"))}));
        dorucit(zprava(QStringLiteral("Velká"), "<velka@test>",
                       {pdf_cast(QStringLiteral("velka.pdf"), QStringLiteral("velká")),
                        Cast{"application/octet-stream", "filename=\"data.bin\"", QByteArray(1500000, 'v')}}));
        {
            // The proxy lives within this block, so it is gone before the second run, which is set
            // to the server's own port.
            Proxy proxy(imap ? posta().imap : posta().pop3, 600000, false, true);
            nastav(imap, proxy.port(), false);
            NetrpelivyPrubeh prubeh;
            try {
                spust(prubeh, 60);
                ADD_FAILURE() << "the run ended without the cancel";
            } catch (const SchrankaChyba& e) {
                EXPECT_EQ(e.druh(), D::Zruseno) << e.zprava().toStdString();
                EXPECT_EQ(e.zprava(), QStringLiteral("Příjem pošty byl zrušen."));
            }
            EXPECT_GT(prubeh.udalosti_, 0) << "the window's messages ran while it waited";
            ASSERT_FALSE(prubeh.cekano.isEmpty());
            // Waiting is reported from the first full second, and that same report sets the cancel
            // flag, well before the 60-second limit given to spust().
            EXPECT_EQ(prubeh.cekano.first(), 1);
        }
        // What was stored before the cancel waits; the next run brings the rest, nothing twice.
        const DbVysledek r = db.dotaz(QStringLiteral("select mess_id, stav from vorna_message order by id"));
        ASSERT_EQ(r.pocet(), 1);
        EXPECT_EQ(r[0].text(QStringLiteral("mess_id")), QStringLiteral("<mala@test>"));
        EXPECT_EQ(r[0].text(QStringLiteral("stav")), QString());
        nastav(imap, imap ? posta().imap : posta().pop3, false);
        PrubehPosty prubeh;
        const VysledekPrijmu v = spust(prubeh);
        // The small message was stored by the cancelled run, so this run returns the big one
        // alone; the table then holds 1 + 1 = 2 rows.
        ASSERT_EQ(v.doklady.size(), 1);
        EXPECT_EQ(v.doklady[0].messId, QStringLiteral("<velka@test>"));
        EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vorna_message"))[0].cele(QStringLiteral("n")), 2);
    }
}

TEST_F(NastaveniSchranky_, ChybaDatabazePresuneUlozene) {
    // The second message's waiting row cannot be written: the run ends with the database's
    // error, and the first message, whose document is stored, still leaves INBOX.
    dorucit(zprava(QStringLiteral("A"), "<a@test>", {pdf_cast(QStringLiteral("a.pdf"), QStringLiteral("a"))}));
    dorucit(zprava(QStringLiteral("B"), "<b@test>", {pdf_cast(QStringLiteral("b.pdf"), QStringLiteral("b"))}));
    // The delimiter is changed because the trigger body contains semicolons. The signal makes the
    // insert fail for <b@test> alone, so the row for <a@test> is written normally.
    sql(QStringLiteral("delimiter //\n"
                       "create trigger odmitni_b before insert on vorna_message for each row "
                       "if new.mess_id = '<b@test>' then signal sqlstate '45000' set message_text = 'zapis odmitnut'; "
                       "end if //\n"
                       "delimiter ;\n"));
    nastav(true, posta().imap, false);
    PrubehPosty prubeh;
    EXPECT_THROW(spust(prubeh), DbChyba);
    sql(QStringLiteral("drop trigger odmitni_b;"));
    EXPECT_EQ(db.dotaz(QStringLiteral("select mess_id from vorna_message"))[0].text(QStringLiteral("mess_id")),
              QStringLiteral("<a@test>"));
    // Of the two messages delivered, one has moved to Prectene and one remains in INBOX, although
    // the run ended with an exception.
    EXPECT_EQ(pocet_zprav(QStringLiteral("Prectene")), 1);
    EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 1) << "the message whose storing failed stays for the next run";
}
