// The self-update check against the real FTP server of scripts/test (VORNA_TEST_FTP_*), with
// installers signed in the test by a throwaway certification authority.
#include "flows/aktualizace/tok_aktualizace.h"
#include "core/common/chyba.h"
#include "core/common/dialogy_test.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/platform/platforma.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Reads the value through the local 8-bit encoding. A variable that is not set gives an empty
// text, which SetUp uses to decide whether to skip the test.
QString env(const char* n) {
    return QString::fromLocal8Bit(qgetenv(n));
}

// Creates the parent folders first, so callers can name a path whose folder does not exist yet.
void zapis_text(const QString& cesta, const QByteArray& obsah) {
    QDir().mkpath(QFileInfo(cesta).path());
    test::zapis(cesta, obsah);
    // The permissions are set after writing. The owner's execute bit lets the text be started as a
    // script, and the read bits for group and others let a server running under another account
    // deliver it.
    QFile::setPermissions(cesta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther | QFileDevice::ExeOwner);
}

// The throwaway authorities and signers, made once for the test executable.
class Certifikaty {
  public:
    // The function-local static runs the costly key generation on the first call and shares the
    // result between tests. The temporary folder with the keys lives until the executable ends.
    static Certifikaty& ja() {
        static Certifikaty c;
        return c;
    }
    QString ca() const { return m_d.filePath(u"ca.pem"_s); }
    // Signs `soubor` with the signer `kdo` ("vorna", "jiny", "cizi"): a detached DER signature
    // into `soubor` + ".p7s".
    void podepis(const QString& soubor, const QString& kdo) const {
        // "-binary" keeps openssl from converting line ends before signing, so the signature
        // covers the exact bytes on disk. Changing the file afterwards makes this signature
        // invalid.
        test::spust(u"openssl"_s, {u"cms"_s, u"-sign"_s, u"-binary"_s, u"-in"_s, soubor, u"-signer"_s,
                                   m_d.filePath(kdo + u".pem"_s), u"-inkey"_s, m_d.filePath(kdo + u".key"_s),
                                   u"-outform"_s, u"DER"_s, u"-out"_s, soubor + u".p7s"_s});
    }

  private:
    // The authorities come first because signing a certificate needs their key and certificate
    // files. The three signers differ from the expected one in a single respect: "jiny" has
    // another common name under the same authority, while "cizi" has the expected common name
    // under an authority the tests do not pass as a root.
    Certifikaty() {
        const QString d = m_d.path() + u'/';
        autorita(d + u"ca"_s, u"/CN=Zkušební autorita kanceláře"_s);
        autorita(d + u"ca2"_s, u"/CN=Cizí autorita"_s);
        podpisovy(d + u"vorna"_s, u"/O=Kancelář/CN=Vorna Build Účtárna"_s, d + u"ca"_s);
        podpisovy(d + u"jiny"_s, u"/CN=Jiný vydavatel"_s, d + u"ca"_s);
        podpisovy(d + u"cizi"_s, u"/CN=Vorna Build Účtárna"_s, d + u"ca2"_s);
    }
    // Makes a self-signed root in one command. "-nodes" leaves the key without a passphrase so
    // nothing prompts during a test, and "-utf8" is needed for the accented subject names. The CA
    // and keyCertSign extensions entitle it to issue the signers' certificates.
    static void autorita(const QString& z, const QString& subj) {
        test::spust(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-utf8"_s,
                                   u"-keyout"_s, z + u".key"_s, u"-out"_s, z + u".pem"_s, u"-subj"_s, subj,
                                   u"-days"_s, u"3"_s, u"-addext"_s, u"basicConstraints=critical,CA:TRUE"_s,
                                   u"-addext"_s, u"keyUsage=critical,keyCertSign,cRLSign"_s});
    }
    // Works in two steps: a key with a certificate request, then a certificate issued for that
    // request by `ca`. The extensions go through a file because the second step takes them from
    // there, not from the request; the file is rewritten with the same content on each call.
    void podpisovy(const QString& z, const QString& subj, const QString& ca) const {
        test::spust(u"openssl"_s, {u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-utf8"_s, u"-keyout"_s,
                                   z + u".key"_s, u"-out"_s, z + u".csr"_s, u"-subj"_s, subj});
        const QString ext = m_d.filePath(u"ext.cnf"_s);
        test::zapis(ext, "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=codeSigning\n");
        test::spust(u"openssl"_s, {u"x509"_s, u"-req"_s, u"-in"_s, z + u".csr"_s, u"-CA"_s, ca + u".pem"_s,
                                   u"-CAkey"_s, ca + u".key"_s, u"-CAcreateserial"_s, u"-out"_s, z + u".pem"_s,
                                   u"-days"_s, u"3"_s, u"-extfile"_s, ext});
    }
    // Holds the keys, certificates and requests; QTemporaryDir deletes them with the object.
    QTemporaryDir m_d;
};

// A loopback socket that listens and never accepts: connections succeed, nothing is said.
class MlcisiServer {
  public:
    // The port is left at zero in the address, so the kernel picks a free one and getsockname
    // reads it back. If a step fails, m_port stays 0, which is why the tests assert that port() is
    // above 0. Up to the backlog the kernel completes connections by itself, so no accept is
    // needed.
    MlcisiServer() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), l) == 0 && ::listen(m_fd, 8) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &l) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~MlcisiServer() { zavri(); }
    // Can be called repeatedly: the descriptor is set to -1 after closing, so the destructor does
    // not close a number that may already belong to something else.
    void zavri() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int port() const { return m_port; }

  private:
    int m_fd = -1;
    int m_port = 0;
};

// The program folder one level below a temporary folder of its own, so the update log beside
// it ("../updlog") belongs to this test alone.
class ProgramovaSlozka {
  public:
    // The previous program folder is remembered in the initialiser, before the global setting is
    // changed. Two live objects must therefore be destroyed in reverse order of creation, or the
    // wrong folder is restored.
    ProgramovaSlozka() : m_predchozi(program_folder()) {
        QDir().mkpath(m_d.filePath(u"program"_s));
        set_program_folder(slozka());
    }
    // Runs before the members are destroyed, so the global setting no longer points into the
    // temporary folder when that folder is deleted.
    ~ProgramovaSlozka() { set_program_folder(m_predchozi); }
    // The trailing slash is part of the value: cesta() simply appends the name, and the installer
    // test expects it in the "/DIR=" argument.
    QString slozka() const { return m_d.path() + u"/program/"_s; }
    QString cesta(const QString& r) const { return slozka() + r; }

  private:
    QTemporaryDir m_d;
    QString m_predchozi;
};

// Equals the common name (CN) of the signer "vorna", without its organisation part.
const QString k_vydavatel = u"Vorna Build Účtárna"_s;
// The moment given to the program file in SetUp. Its single-digit month, day, hour, minute and
// second also exercise the padding with zeros. It must stay in step with k_lokalniText, which is
// the same moment as text.
const QDateTime k_lokalni(QDate(2026, 3, 4), QTime(9, 5, 7));

// Gives a test its own program folder, its own folder on the FTP server and settings `n` that lead
// to it. A test publishes a version file with verze() and an installer with instalator(), runs the
// check, then inspects the result, the files and the two logs.
class AktualizaceTest : public ::testing::Test {
  protected:
    // A skip here also keeps the test body from running. The test's name becomes part of the
    // server folder, so tests do not see one another's files, and that folder is emptied first in
    // case an earlier run left something.
    void SetUp() override {
        if (env("VORNA_TEST_FTP_HOST").isEmpty())
            GTEST_SKIP() << "VORNA_TEST_FTP_* not set: run through scripts/test";
        const std::string jmeno = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        n.host = env("VORNA_TEST_FTP_HOST");
        n.port = env("VORNA_TEST_FTP_PORT").toInt();
        n.uzivatel = env("VORNA_TEST_FTP_USER");
        n.heslo = env("VORNA_TEST_FTP_PASSWORD");
        n.slozka = u"aktualizace/"_s + QString::fromStdString(jmeno);
        n.vydavatel = k_vydavatel;
        n.ca = Certifikaty::ja().ca();
        n.casovyLimitMs = 3000;
        server = env("VORNA_TEST_FTP_ROOT") + u'/' + n.slozka + u'/';
        QDir(server).removeRecursively();
        QDir().mkpath(server);
        // Walks from the test's folder up to the FTP root and adds read and traverse rights for
        // others at each level. One closed folder on the way would hide the files below it from a
        // server running as another user.
        for (QString p = server; p.startsWith(env("VORNA_TEST_FTP_ROOT")) && p.size() > 1;
             p = QFileInfo(QDir::cleanPath(p)).path())
            QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        // The file's modification time serves as the local version: the tests expect it back as
        // `lokalni`.
        program = slozka.cesta(u"vornafpdf"_s);
        zapis_text(program, "#!/bin/sh\n");
        // setFileTime needs an open file, and ReadWrite opens it without truncating the content.
        // This has to come after zapis_text, since writing would set the time to now.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(k_lokalni, QFileDevice::FileModificationTime));
    }
    // The version file with the program's line at `radek` (from 0) carrying `razitko`.
    void verze(const QString& razitko, int radek = 1) {
        QByteArray obsah;
        for (int i = 0; i <= qMax(radek, 2); ++i) {
            if (i == radek)
                obsah += "vornafpdf.exe\t4.2\t" + razitko.toLatin1() + " sestaveni 17\r\n";
            else
                obsah += "setupvornafa.exe\tinstalace\t2020-01-01 00:00:00\r\n";
        }
        zapis_text(server + u"setupvornafa.ver"_s, obsah);
    }
    // The installer: a script that writes its arguments beside itself.
    void instalator(const QString& podpisuje = u"vorna"_s, bool pozmenit = false) {
        // The order matters: the script is signed first and replaced afterwards when `pozmenit` is
        // set, so the signature is genuine but belongs to other bytes. An empty `podpisuje` makes
        // no signature, yet one from an earlier call would stay, so callers have to remove it
        // themselves.
        const QString cesta = server + u"setupvornafa.run"_s;
        zapis_text(cesta, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/instalace.txt\"\n");
        if (!podpisuje.isEmpty())
            Certifikaty::ja().podepis(cesta, podpisuje);
        if (pozmenit)
            zapis_text(cesta, "#!/bin/sh\nrm -rf \"$HOME\"\n");
        QFile::setPermissions(cesta + u".p7s"_s, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    // Decodes the log from code page 1250. A missing file and an empty one both give an empty
    // text, so tests that must tell them apart look for the file itself.
    QString verzeLog() const {
        QFile f(slozka.cesta(u"verze.log"_s));
        return f.open(QIODevice::ReadOnly) ? from_cp1250(f.readAll()) : QString();
    }
    // The log lies beside the program folder, not in it; cleanPath resolves the ".." so the path
    // is a plain one inside the temporary folder.
    QString updlog() const {
        QFile f(QDir::cleanPath(slozka.slozka() + u"../updlog/vornafpdf.log"_s));
        return f.open(QIODevice::ReadOnly) ? from_cp1250(f.readAll()) : QString();
    }
    ProgramovaSlozka slozka;
    NastaveniAktualizace n;
    QString server, program;
};

const QString k_lokalniText = u"2026-03-04 09:05:07"_s;

// Follows the successful path from check to installation, once with passive and once with active
// FTP. The server's stamp is one second later than the local one, the smallest difference the
// format can show.
TEST_F(AktualizaceTest, NovejsiOSekunduSeStahneOveriZaznamenaASpusti) {
    for (const bool pasivni : {true, false}) {
        SCOPED_TRACE(pasivni ? "pasivní" : "aktivní");
        n.pasivni = pasivni;
        verze(u"2026-03-04 09:05:08"_s);
        instalator();
        // An older entry is put into the update log so the test can prove that new entries are
        // appended and the existing ones kept.
        const QString predchozi = u"01.01.2026 8:00:00 - NOVÁ VERZE programu\r\n"_s;
        QDir().mkpath(QDir::cleanPath(slozka.slozka() + u"../updlog"_s));
        test::zapis(QDir::cleanPath(slozka.slozka() + u"../updlog/vornafpdf.log"_s), to_cp1250(predchozi));

        const VysledekKontroly v = zkontroluj_aktualizaci(n);
        ASSERT_EQ(v.stav, VysledekKontroly::NovaVerze) << v.duvod.toStdString() << v.chyba.toStdString();
        EXPECT_EQ(v.lokalni, k_lokalniText);
        EXPECT_EQ(v.server, u"2026-03-04 09:05:08"_s);
        EXPECT_EQ(verzeLog(), u"Verze programu: 2026-03-04 09:05:07\r\nVerze internet: 2026-03-04 09:05:08\r\n"_s);
        // downloaded into this run's working folder, never beside the shared program
        EXPECT_EQ(v.instalator, cesta_instalatoru_behu());
        EXPECT_TRUE(v.instalator.startsWith(slozka.cesta(u"aktualizace/"_s))) << v.instalator.toStdString();
        EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"setupvornafa.run"_s)));
        EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"setupvornafa.ver"_s)));
        QFile a(server + u"setupvornafa.run"_s), b(v.instalator);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
        const QStringList log = split_lines(updlog());
        ASSERT_GE(log.size(), 2);
        // split_lines gives the lines without their ends, so the line break is added back for the
        // comparison.
        EXPECT_EQ(log[0] + u"\r\n"_s, predchozi);
        // The hour may have one digit, as in the older entry's "8:00:00", while day, month,
        // minutes and seconds have two.
        EXPECT_TRUE(QRegularExpression(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d{1,2}:\\d\\d:\\d\\d - NOVÁ VERZE programu$"_s)
                        .match(log[1])
                        .hasMatch())
            << log[1].toStdString();
        EXPECT_TRUE(log[1].startsWith(QDate::currentDate().toString(u"dd.MM.yyyy"_s)));

        ZkusebniDialogy d;
        // The answer must be queued before dokonci_aktualizaci, which shows the dialog and starts
        // the installer within the call.
        d.odpovez(mrOk);
        EXPECT_TRUE(dokonci_aktualizaci(v));
        ASSERT_EQ(d.zobrazene.size(), 1);
        EXPECT_EQ(d.zobrazene[0].caption, u"Zásobník PDF dokladů"_s);
        EXPECT_EQ(d.zobrazene[0].text, u"Nalezena nová verze aplikace Evidence PDF dokladů!\rAplikace bude ukončena "
                                       u"a spuštěna instalace."_s);
        EXPECT_EQ(d.zobrazene[0].druh, DruhDialogu::Informace);
        const QString vystup = slozka_behu_aktualizace() + u"/instalace.txt"_s;
        // The installer is a separate process, so its output is polled for up to 200 × 20 ms, that
        // is 4 seconds plus overhead. Size is tested instead of existence because the shell
        // creates the file before printf fills it.
        for (int i = 0; i < 200 && !QFileInfo(vystup).size(); ++i)
            QThread::msleep(20);
        QFile f(vystup);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The script prints one line per argument, so this equality also proves that there was
        // exactly one.
        EXPECT_EQ(QString::fromUtf8(f.readAll()), u"/DIR="_s + slozka.slozka() + u'\n');
        // Without this the second pass would find the first pass's output and stop waiting before
        // its own installer had run.
        QFile::remove(vystup);
        // Neither log holds the password.
        EXPECT_FALSE(verzeLog().contains(n.heslo));
        EXPECT_FALSE(updlog().contains(n.heslo));
    }
}

TEST_F(AktualizaceTest, StejnaRazitkaNeboRadekJenNaPrvniRadceNic) {
    struct Pripad {
        QString razitko;
        int radek;
        QString server; // the server's stamp in "verze.log"
    };
    // Three reasons to do nothing: an equal stamp, a stamp one second older on the third line, and
    // a much newer one on the first line. In the last case no server stamp is found, so the second
    // line of "verze.log" ends after its label.
    for (const Pripad& p : {Pripad{k_lokalniText, 1, k_lokalniText}, Pripad{u"2026-03-04 09:05:06"_s, 2, u"2026-03-04 09:05:06"_s},
                            Pripad{u"2030-01-01 00:00:00"_s, 0, QString()}}) {
        SCOPED_TRACE(p.razitko.toStdString() + " line " + std::to_string(p.radek));
        verze(p.razitko, p.radek);
        instalator();
        const VysledekKontroly v = zkontroluj_aktualizaci(n);
        EXPECT_EQ(v.stav, VysledekKontroly::Nic);
        EXPECT_EQ(v.server, p.server);
        EXPECT_EQ(verzeLog(), u"Verze programu: "_s + k_lokalniText + u"\r\nVerze internet: "_s + p.server + u"\r\n"_s);
        EXPECT_FALSE(QFileInfo::exists(cesta_instalatoru_behu()));
        EXPECT_TRUE(updlog().isEmpty());
        // No answer is queued, because with the result Nic no dialog may appear.
        ZkusebniDialogy d;
        EXPECT_FALSE(dokonci_aktualizaci(v));
        EXPECT_TRUE(d.zobrazene.isEmpty());
    }
}

// Anything not signed by the publisher named in SetupSigner is deleted and the program goes on.
TEST_F(AktualizaceTest, NepodepsanyCiziPozmenenyOdmitnutASmazan) {
    struct Pripad {
        const char* nazev;
        QString podpisuje;
        bool pozmenit;
        QString vydavatel;
    };
    // Each row breaks one condition: no signature, another name, another authority, content
    // changed after signing, no publisher configured, and a publisher that is just the beginning
    // of the signer's name. The last row shows that the name has to match as a whole.
    for (const Pripad& p : {Pripad{"nepodepsaný", QString(), false, k_vydavatel},
                            Pripad{"jiný vydavatel", u"jiny"_s, false, k_vydavatel},
                            Pripad{"cizí autorita", u"cizi"_s, false, k_vydavatel},
                            Pripad{"pozměněný", u"vorna"_s, true, k_vydavatel},
                            Pripad{"prázdný SetupSigner", u"vorna"_s, false, QString()},
                            Pripad{"jen část jména", u"vorna"_s, false, u"Vorna Build"_s}}) {
        SCOPED_TRACE(p.nazev);
        // instalator() does not delete an old signature. Without this line a signature from an
        // earlier run of the loop could stand beside an installer meant to be unsigned.
        QFile::remove(server + u"setupvornafa.run.p7s"_s);
        verze(u"2026-03-04 09:05:08"_s);
        instalator(p.podpisuje, p.pozmenit);
        n.vydavatel = p.vydavatel;
        const VysledekKontroly v = zkontroluj_aktualizaci(n);
        EXPECT_EQ(v.stav, VysledekKontroly::Nic);
        EXPECT_TRUE(v.duvod.startsWith(u"Instalace odmítnuta"_s)) << v.duvod.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cesta_instalatoru_behu()));
        EXPECT_FALSE(QFileInfo::exists(cesta_instalatoru_behu() + u".p7s"_s));
        // each refusal is logged with its reason: the administrator learns why nothing installs
        const QStringList log = split_lines(updlog());
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().endsWith(u" - odmítnuto: "_s + v.duvod)) << log.last().toStdString();
        // Starting the next case with no log means that its last line cannot be the refusal of the
        // case before.
        QFile::remove(QDir::cleanPath(slozka.slozka() + u"../updlog/vornafpdf.log"_s));
        ZkusebniDialogy d;
        EXPECT_FALSE(dokonci_aktualizaci(v));
        EXPECT_TRUE(d.zobrazene.isEmpty());
    }
}

// Calls the verification without FTP. The same file and signature pass first, so the two refusals
// that follow come from the changed roots and the changed publisher alone.
TEST_F(AktualizaceTest, PodpisOvereniPrimo) {
    const QString f = slozka.cesta(u"x.run"_s);
    zapis_text(f, "obsah");
    Certifikaty::ja().podepis(f, u"vorna"_s);
    QString duvod;
    EXPECT_TRUE(over_podpis_programu(f, k_vydavatel, Certifikaty::ja().ca(), &duvod)) << duvod.toStdString();
    // The system's roots do not know the office authority.
    EXPECT_FALSE(over_podpis_programu(f, k_vydavatel, {}, &duvod));
    // One trailing space is enough for a refusal: the configured name is compared as it stands,
    // without trimming.
    EXPECT_FALSE(over_podpis_programu(f, k_vydavatel + u' ', Certifikaty::ja().ca(), &duvod));
}

TEST_F(AktualizaceTest, ServerNedostupnyNeboMlciTicho) {
    // Nobody listens on the port.
    {
        // The block borrows a free port and closes it on leaving, so the check that follows meets
        // a refused connection. The port number outlives the server in `n.port`.
        MlcisiServer s;
        ASSERT_GT(s.port(), 0);
        n.port = s.port();
    }
    // The helper servers listen on the loopback address, so the host has to change along with the
    // port.
    n.host = u"127.0.0.1"_s;
    VysledekKontroly v = zkontroluj_aktualizaci(n);
    EXPECT_EQ(v.stav, VysledekKontroly::Nic);
    EXPECT_TRUE(verzeLog().isEmpty());

    // A server that takes the connection and never says a word: the time-out ends the check.
    MlcisiServer mlci;
    ASSERT_GT(mlci.port(), 0);
    n.port = mlci.port();
    n.casovyLimitMs = 1000;
    QElapsedTimer t;
    t.start();
    v = zkontroluj_aktualizaci(n);
    EXPECT_EQ(v.stav, VysledekKontroly::Nic) << v.chyba.toStdString();
    // The bound is far above the one-second limit, to leave room for several waits and a slow
    // machine, yet it still catches a check that hangs.
    EXPECT_LT(t.elapsed(), 30000); // bounded by the time-out, not by the server
    EXPECT_TRUE(verzeLog().isEmpty());

    // Login refused: silent, and the reason does not carry the password.
    n = NastaveniAktualizace{};
    n.host = env("VORNA_TEST_FTP_HOST");
    n.port = env("VORNA_TEST_FTP_PORT").toInt();
    n.uzivatel = env("VORNA_TEST_FTP_USER");
    // Everything else needed for the login is correct, so the refusal comes from the password. The
    // value is distinctive enough to be searched for in the reason.
    n.heslo = u"spatne-heslo-123"_s;
    n.casovyLimitMs = 3000;
    v = zkontroluj_aktualizaci(n);
    EXPECT_EQ(v.stav, VysledekKontroly::Nic);
    EXPECT_FALSE(v.duvod.contains(n.heslo));
}

TEST_F(AktualizaceTest, ChybiSlozkaNeboSouborVerze) {
    // The version file missing or empty: silent, "verze.log" not written.
    QFile::remove(server + u"setupvornafa.ver"_s);
    EXPECT_EQ(zkontroluj_aktualizaci(n).stav, VysledekKontroly::Nic);
    zapis_text(server + u"setupvornafa.ver"_s, "");
    EXPECT_EQ(zkontroluj_aktualizaci(n).stav, VysledekKontroly::Nic);
    EXPECT_TRUE(verzeLog().isEmpty());
    // Accepts both outcomes of a failed transfer: no local version file, or one with no bytes in
    // it.
    EXPECT_FALSE(QFileInfo::exists(cesta_souboru_verze()) && QFileInfo(cesta_souboru_verze()).size() > 0);

    // The folder missing on the server: the FTP client's error in the general error dialog.
    n.slozka = u"neni/takova"_s;
    const VysledekKontroly v = zkontroluj_aktualizaci(n);
    // A missing folder is a fault in the settings that someone has to correct, so unlike an
    // unreachable server it is reported as Chyba and shown to the user.
    ASSERT_EQ(v.stav, VysledekKontroly::Chyba);
    // in Czech, naming the folder and the key to correct (not the client's English text)
    EXPECT_TRUE(v.chyba.startsWith(u"Složka „neni/takova“ na serveru aktualizací "_s)) << v.chyba.toStdString();
    EXPECT_TRUE(v.chyba.contains(u"FTPdir"_s)) << v.chyba.toStdString();
    EXPECT_FALSE(v.chyba.contains(u"denied"_s)) << v.chyba.toStdString();
    EXPECT_TRUE(updlog().contains(u" - chyba: "_s + v.chyba));
    ZkusebniDialogy d;
    EXPECT_FALSE(dokonci_aktualizaci(v));
    ASSERT_EQ(d.zobrazene.size(), 1);
    EXPECT_TRUE(d.zobrazene[0].obecnaChyba);
    EXPECT_EQ(d.zobrazene[0].text, v.chyba);
}

// Runs the check through KontrolaAktualizace and an event loop. Here the installer is only marked
// as waiting, and starts when instalujPriUkonceni() is called. The second half covers reading the
// settings.
TEST_F(AktualizaceTest, NaPozadiSignalyANastaveni) {
    verze(u"2026-03-04 09:05:08"_s);
    instalator();
    ZkusebniDialogy d;
    d.odpovez(mrOk);
    KontrolaAktualizace k;
    bool konec = false;
    VysledekKontroly vysledek;
    QEventLoop smycka;
    // The signals are connected before spust(), so none can be missed. The result is copied
    // because it is examined after the handler has returned.
    QObject::connect(&k, &KontrolaAktualizace::hotovo, [&](const VysledekKontroly& v) {
        vysledek = v;
        smycka.quit();
    });
    QObject::connect(&k, &KontrolaAktualizace::ukoncit, [&] { konec = true; });
    QVector<qint64> prubeh;
    QObject::connect(&k, &KontrolaAktualizace::stahovani, [&](qint64 stazeno, qint64) { prubeh << stazeno; });
    ASSERT_TRUE(k.spust(n));
    EXPECT_FALSE(k.spust(n)); // once per start
    // A watchdog: if `hotovo` does not arrive within 60 seconds the loop ends anyway, and the
    // expectations below fail instead of the test hanging.
    QTimer::singleShot(60000, &smycka, &QEventLoop::quit);
    smycka.exec();
    EXPECT_EQ(vysledek.stav, VysledekKontroly::NovaVerze);
    EXPECT_TRUE(konec);
    EXPECT_EQ(d.zobrazene.size(), 1);
    // the installer waits for the end of the program; nothing runs it before
    EXPECT_TRUE(k.instalaceCeka());
    const QString vystup = slozka_behu_aktualizace() + u"/instalace.txt"_s;
    EXPECT_FALSE(QFileInfo::exists(vystup));
    // The first call starts the installer and clears the waiting state, so the second returns
    // false and the installation cannot run twice.
    EXPECT_TRUE(k.instalujPriUkonceni());
    EXPECT_FALSE(k.instalaceCeka());
    EXPECT_FALSE(k.instalujPriUkonceni()) << "once";
    // Handles events still pending before the collected progress is examined.
    QCoreApplication::processEvents();
    ASSERT_FALSE(prubeh.isEmpty()) << "the download told its progress";
    // The last report must equal the installer's size, which shows that progress is told up to the
    // final byte.
    EXPECT_EQ(prubeh.last(), QFileInfo(server + u"setupvornafa.run"_s).size());
    for (int i = 0; i < 200 && !QFileInfo(vystup).size(); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo(vystup).size() > 0);

    // The settings from "vornafpdf.ini"; a port that is no number is the conversion error.
    test::zapis(slozka.cesta(u"vornafpdf.ini"_s),
                "[LogOn]\r\nFTP=ftp.kancelar.cz\r\nFTPuser=u\r\nFTPpassword=tajne\r\nFTPport=2121\r\n"
                "FTPpassive=0\r\nFTPdir=vorna/setup\r\nSetupSigner=Vorna Build\r\nSetupCA=ca/kancelar.pem\r\n");
    const NastaveniAktualizace m = NastaveniAktualizace::nacti();
    EXPECT_EQ(m.host, u"ftp.kancelar.cz"_s);
    EXPECT_EQ(m.port, 2121);
    EXPECT_FALSE(m.pasivni);
    EXPECT_EQ(m.slozka, u"vorna/setup"_s);
    EXPECT_EQ(m.heslo, u"tajne"_s);
    EXPECT_EQ(m.vydavatel, u"Vorna Build"_s);
    // A relative SetupCA is resolved against the program folder, not the working folder.
    EXPECT_EQ(m.ca, slozka.cesta(u"ca/kancelar.pem"_s));
    EXPECT_EQ(m.limitInstalatoru, 500LL * 1024 * 1024); // SetupMaxMB missing: 500 MB
    // Zero, a negative number and a text that is no number fall back to 500 MB. The value "7"
    // gives 7 × 1024 × 1024 = 7340032 bytes.
    for (const auto& [hodnota, mb] : {std::pair{"7", 7}, std::pair{"0", 500}, std::pair{"-3", 500}, std::pair{"hodně", 500}}) {
        test::zapis(slozka.cesta(u"vornafpdf.ini"_s), QByteArray("[LogOn]\r\nFTP=x\r\nSetupMaxMB=") + hodnota + "\r\n");
        EXPECT_EQ(NastaveniAktualizace::nacti().limitInstalatoru, qint64(mb) * 1024 * 1024) << hodnota;
    }
    // Unlike SetupMaxMB, a port that cannot be converted has no fallback: nacti() throws.
    test::zapis(slozka.cesta(u"vornafpdf.ini"_s), "[LogOn]\r\nFTP=x\r\nFTPport=dvacet\r\n");
    EXPECT_THROW(NastaveniAktualizace::nacti(), ChybaPrevodu);
    KontrolaAktualizace k2;
    ZkusebniDialogy d2;
    // Without an argument spust() reads the settings itself. The conversion error does not reach
    // the caller as an exception; it becomes a dialog and the result false.
    EXPECT_FALSE(k2.spust());
    ASSERT_EQ(d2.zobrazene.size(), 1);
    EXPECT_TRUE(d2.zobrazene[0].obecnaChyba);
    EXPECT_EQ(d2.zobrazene[0].text, u"\u201Edvacet\u201C není platné celé číslo."_s);
}

// A version file larger than its limit ends the transfer there: nothing is taken from it, no
// installer is downloaded, the update log says why. One just under the limit is read.
TEST_F(AktualizaceTest, PrilisVelkySouborVerzeSeNeprijme) {
    struct Pripad {
        qint64 velikost;
        VysledekKontroly::Stav stav;
    };
    // One byte over the limit, far over it, and one byte under it. The value of exactly the limit
    // is not covered.
    for (const Pripad& p : {Pripad{k_limitSouboruVerze + 1, VysledekKontroly::Nic},
                            Pripad{64LL * 1024 * 1024, VysledekKontroly::Nic},
                            Pripad{k_limitSouboruVerze - 1, VysledekKontroly::NovaVerze}}) {
        SCOPED_TRACE(p.velikost);
        // Both logs are removed so that what is found, or not found, below comes from this case.
        QFile::remove(slozka.cesta(u"verze.log"_s));
        QFile::remove(QDir::cleanPath(slozka.slozka() + u"../updlog/vornafpdf.log"_s));
        // The newer version stands at the very beginning, well within the limit. A refusal
        // therefore proves that the size decides, even when the useful line has already arrived.
        QByteArray obsah = "hlavicka\r\nvornafpdf.exe\t4.2\t2026-03-04 09:05:08 sestaveni 17\r\n";
        // Pads the file to the exact size, with 2 bytes kept for the line end. The text above has
        // 62 bytes, so for 64 MB the filler is 67108864 − 62 − 2 = 67108800 characters.
        obsah += QByteArray(p.velikost - obsah.size() - 2, 'x') + "\r\n";
        ASSERT_EQ(obsah.size(), p.velikost);
        test::zapis(server + u"setupvornafa.ver"_s, obsah);
        instalator();
        const VysledekKontroly v = zkontroluj_aktualizaci(n);
        EXPECT_EQ(v.stav, p.stav) << v.duvod.toStdString();
        if (p.stav == VysledekKontroly::NovaVerze) {
            EXPECT_EQ(v.server, u"2026-03-04 09:05:08"_s);
            continue;
        }
        EXPECT_EQ(v.duvod, u"Soubor verze na serveru je větší než 16 KB; nebyl přijat."_s);
        EXPECT_FALSE(QFileInfo::exists(cesta_souboru_verze()));
        EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"verze.log"_s)));
        EXPECT_FALSE(QFileInfo::exists(cesta_instalatoru_behu()));
        EXPECT_TRUE(updlog().contains(u" - odmítnuto: Soubor verze na serveru je větší než 16 KB"_s))
            << updlog().toStdString();
        ZkusebniDialogy d;
        EXPECT_FALSE(dokonci_aktualizaci(v));
        EXPECT_TRUE(d.zobrazene.isEmpty());
    }
}

// A server stamp that is no real moment, or lies in the future, is never newer: the installer is
// not downloaded, the update log says why; "verze.log" shows what the server said.
TEST_F(AktualizaceTest, NemozneNeboBudouciRazitkoSeOdmitne) {
    // Despite its name the stamp lies two days ahead, which is beyond the tolerance for clock
    // differences. It is computed from the current time, so the test does not age.
    const QString zitra = razitko_verze(QDateTime::currentDateTime().addDays(2));
    struct Pripad {
        QString razitko;
        QString duvod;
    };
    // The rows cover impossible fields, 31 April, hour 25 and month 13. The one without a space
    // still has the usual 19 characters, so its length alone does not give it away. The last two
    // are real moments and must be refused for lying in the future.
    const Pripad pripady[] = {
        {u"9999-99-99 99:99:99"_s, u"není platné datum a čas"_s},
        {u"2026-04-31 10:00:00"_s, u"není platné datum a čas"_s},
        {u"2026-03-04 25:00:00"_s, u"není platné datum a čas"_s},
        {u"2026-03-0409:05:08x"_s, u"není platné datum a čas"_s},
        {u"2026-13-01 00:00:00"_s, u"není platné datum a čas"_s},
        {zitra, u"leží v budoucnosti"_s},
        {u"9999-12-31 23:59:59"_s, u"leží v budoucnosti"_s},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.razitko.toStdString());
        QFile::remove(QDir::cleanPath(slozka.slozka() + u"../updlog/vornafpdf.log"_s));
        verze(p.razitko);
        instalator();
        const VysledekKontroly v = zkontroluj_aktualizaci(n);
        EXPECT_EQ(v.stav, VysledekKontroly::Nic);
        EXPECT_TRUE(v.duvod.contains(p.duvod)) << v.duvod.toStdString();
        EXPECT_TRUE(v.duvod.contains(p.razitko)) << v.duvod.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cesta_instalatoru_behu()));
        // The rejected stamp is logged exactly as received, so an administrator can see what
        // stands on the server.
        EXPECT_EQ(verzeLog(), u"Verze programu: "_s + k_lokalniText + u"\r\nVerze internet: "_s + p.razitko + u"\r\n"_s);
        EXPECT_TRUE(updlog().contains(u" - odmítnuto: Razítko verze na serveru „"_s + p.razitko))
            << updlog().toStdString();
        EXPECT_FALSE(updlog().contains(u"NOVÁ VERZE"_s));
    }
    // within the tolerance of the clocks: an update
    verze(razitko_verze(QDateTime::currentDateTime().addSecs(3600)));
    instalator();
    EXPECT_EQ(zkontroluj_aktualizaci(n).stav, VysledekKontroly::NovaVerze);
}

// An installer larger than SetupMaxMB: the transfer ends at the limit, nothing of it stays, the
// update log says why.
TEST_F(AktualizaceTest, PrilisVelkyInstalatorSeNestahne) {
    // The limit is in bytes, while the refusal text names it in megabytes.
    n.limitInstalatoru = 1024 * 1024;
    verze(u"2026-03-04 09:05:08"_s);
    instalator();
    QFile velky(server + u"setupvornafa.run"_s);
    // ReadWrite keeps the script, and resize extends it to 3 MB after it was signed. The signature
    // no longer fits, which the second half of the test relies on.
    ASSERT_TRUE(velky.open(QIODevice::ReadWrite));
    ASSERT_TRUE(velky.resize(3 * 1024 * 1024));
    velky.close();
    const VysledekKontroly v = zkontroluj_aktualizaci(n);
    EXPECT_EQ(v.stav, VysledekKontroly::Nic);
    EXPECT_EQ(v.duvod, u"Instalační soubor na serveru je větší než 1 MB (SetupMaxMB); nebyl stažen."_s);
    EXPECT_FALSE(QFileInfo::exists(cesta_instalatoru_behu()));
    EXPECT_TRUE(updlog().contains(u" - odmítnuto: Instalační soubor na serveru je větší než 1 MB"_s))
        << updlog().toStdString();
    EXPECT_FALSE(updlog().contains(u"NOVÁ VERZE"_s));
    // at the limit itself: downloaded (and then refused for its changed content by the signature)
    n.limitInstalatoru = 3 * 1024 * 1024;
    // The limit now equals the file's size. A refusal by the signature instead of by size shows
    // that the whole file was transferred and that the limit itself is still allowed.
    const VysledekKontroly w = zkontroluj_aktualizaci(n);
    EXPECT_TRUE(w.duvod.startsWith(u"Instalace odmítnuta"_s)) << w.duvod.toStdString();
}

// Checks the two stamp functions without a server: writing a moment as text and finding the
// program's stamp in the content of a version file.
TEST(RazitkoVerze, Format) {
    EXPECT_EQ(razitko_verze(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 0))), u"2026-03-04 09:05:00"_s);
    EXPECT_EQ(razitko_verze(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))), u"2026-12-31 23:59:59"_s);
    // The program's name is on the first line, which is skipped, and the second line does not
    // mention it. QString() compares equal to an empty text, so this means that no stamp was
    // found.
    EXPECT_EQ(razitko_serveru(u"a\tvornafpdf.exe\t2030-01-01 00:00:00\r\nb\tc\r\n"_s), QString());
    // The name need not be in the first column. Of two matching lines the earlier one counts,
    // although the later has a newer stamp, and the word after the stamp is left out.
    EXPECT_EQ(razitko_serveru(u"hlavicka\r\nx\tvornafpdf.exe\t2026-01-02 03:04:05 build\r\ny\tvornafpdf.exe\t2027-01-01 00:00:00\r\n"_s),
              u"2026-01-02 03:04:05"_s);
    // A matching line that ends right after the name has no stamp to read and gives an empty text.
    EXPECT_EQ(razitko_serveru(u"hlavicka\nvornafpdf.exe\n"_s), QString());
}

} // namespace
