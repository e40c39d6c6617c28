// The update check of the real main window, offscreen: Timer1 asks the real FTP server of
// scripts/test (VORNA_TEST_FTP_*) for the installer, signed in the test by a throwaway authority
// of the office (SetupCA, relative to the program folder).
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "gui/dialogs/sken/dialogy_skenu.h"
#include "tests/okno/pristup_okna.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

const QString k_vydavatel = u"Vorna Build Účtárna"_s;

QString env(const char* n) {
    return QString::fromLocal8Bit(qgetenv(n));
}

// A throwaway authority and the publisher it certifies for signing code.
class Podpis {
  public:
    Podpis() {
        const QString d = m_d.path() + u'/';
        test::spust(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-utf8"_s,
                                   u"-keyout"_s, d + u"ca.key"_s, u"-out"_s, d + u"ca.pem"_s, u"-subj"_s,
                                   u"/CN=Autorita kanceláře"_s, u"-days"_s, u"2"_s, u"-addext"_s,
                                   u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
                                   u"keyUsage=critical,keyCertSign,cRLSign"_s});
        test::spust(u"openssl"_s, {u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-utf8"_s, u"-keyout"_s,
                                   d + u"vorna.key"_s, u"-out"_s, d + u"vorna.csr"_s, u"-subj"_s,
                                   u"/CN="_s + k_vydavatel});
        test::zapis(d + u"ext.cnf"_s, "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                                      "extendedKeyUsage=codeSigning\n");
        test::spust(u"openssl"_s, {u"x509"_s, u"-req"_s, u"-in"_s, d + u"vorna.csr"_s, u"-CA"_s, d + u"ca.pem"_s,
                                   u"-CAkey"_s, d + u"ca.key"_s, u"-CAcreateserial"_s, u"-out"_s,
                                   d + u"vorna.pem"_s, u"-days"_s, u"2"_s, u"-extfile"_s, d + u"ext.cnf"_s});
    }
    QString ca() const { return m_d.filePath(u"ca.pem"_s); }
    // A detached signature of `soubor` into `soubor` + ".p7s".
    void podepis(const QString& soubor) const {
        test::spust(u"openssl"_s, {u"cms"_s, u"-sign"_s, u"-binary"_s, u"-in"_s, soubor, u"-signer"_s,
                                   m_d.filePath(u"vorna.pem"_s), u"-inkey"_s, m_d.filePath(u"vorna.key"_s),
                                   u"-outform"_s, u"DER"_s, u"-out"_s, soubor + u".p7s"_s});
    }

  private:
    QTemporaryDir m_d;
};

void zapis_spustitelny(const QString& cesta, const QByteArray& obsah) {
    test::zapis(cesta, obsah);
    QFile::setPermissions(cesta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Waits while window events run until `hotovo` holds or the time is up.
bool cekej(const std::function<bool()>& hotovo, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!hotovo() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return hotovo();
}

class AktualizaceOkna : public ::testing::Test {
  protected:
    void SetUp() override {
        if (env("VORNA_TEST_FTP_HOST").isEmpty())
            GTEST_SKIP() << "VORNA_TEST_FTP_* not set: run through scripts/test";
        // The program folder one level down, so that "../updlog" beside it is this test's own.
        QDir().mkpath(m_d.filePath(u"program"_s));
        m_predchozi = program_folder();
        set_program_folder(slozka());
        obnov_schema();
        zapis_nastaveni_testdb(cesta(u"vorna.ini"_s));
        // The running program, built a second before the one on the server.
        zapis_spustitelny(cesta(u"vornafpdf"_s), "#!/bin/sh\n");
        QFile f(cesta(u"vornafpdf"_s));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));

        const QString jmeno = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ftpSlozka = u"okno/"_s + jmeno;
        server = env("VORNA_TEST_FTP_ROOT") + u'/' + ftpSlozka + u'/';
        QDir(server).removeRecursively();
        QDir().mkpath(server);
        for (QString p = server; p.startsWith(env("VORNA_TEST_FTP_ROOT")) && p.size() > 1;
             p = QFileInfo(QDir::cleanPath(p)).path())
            QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    }
    void TearDown() override {
        w.reset();
        if (!m_predchozi.isNull())
            set_program_folder(m_predchozi);
    }

    QString slozka() const { return m_d.path() + u"/program/"_s; }
    QString cesta(const QString& r) const { return slozka() + r; }

    // The program's settings of the update server; the office's authority lies in the program
    // folder and is named relative to it.
    void nastaveni(int port) {
        QDir().mkpath(cesta(u"certifikaty"_s));
        QFile::copy(podpis.ca(), cesta(u"certifikaty/kancelar.pem"_s));
        test::zapis(cesta(u"vornafpdf.ini"_s),
                    to_cp1250(u"[LogOn]\r\nFTP=%1\r\nFTPuser=%2\r\nFTPpassword=%3\r\nFTPport=%4\r\nFTPpassive=1\r\n"
                              u"FTPdir=%5\r\nSetupSigner=%6\r\nSetupCA=certifikaty/kancelar.pem\r\n"_s
                                  .arg(env("VORNA_TEST_FTP_HOST"), env("VORNA_TEST_FTP_USER"),
                                       env("VORNA_TEST_FTP_PASSWORD"), QString::number(port), ftpSlozka,
                                       k_vydavatel)));
    }
    // A newer build on the server: the version file and the signed installer, a script that
    // writes its arguments beside itself.
    void novaVerze() {
        zapis_spustitelny(server + u"setupvornafa.ver"_s,
                          "setupvornafa.exe\tinstalace\t2020-01-01 00:00:00\r\n"
                          "vornafpdf.exe\t4.2\t2026-05-06 07:08:10 sestaveni 18\r\n");
        const QString instalator = server + u"setupvornafa.run"_s;
        zapis_spustitelny(instalator, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/instalace.txt\"\n");
        podpis.podepis(instalator);
        QFile::setPermissions(instalator + u".p7s"_s, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    // The window shown; its Timer1 started by the start-up.
    void spust() {
        w = spust_okno();
        timer = w->findChild<QTimer*>(u"Timer1"_s);
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1000);
    }
    // Waits until the check started by Timer1 has ended and its result has been handled.
    bool kontrolaSkoncila() {
        return cekej([this] {
            KontrolaAktualizace* k = PristupKOknu::aktualizace(*w);
            return k && !k->bezi();
        });
    }
    QVector<Dialog> dialogyBezProhlizece() const { return bez_prohlizece(dialogy.zobrazene); }

    QTemporaryDir m_d;
    QString m_predchozi;
    Podpis podpis;
    QString ftpSlozka, server;
    ZkusebniDialogy dialogy;
    std::unique_ptr<TForm1> w;
    QTimer* timer = nullptr;
};

// A newer signed build: the message, the installer started with the program folder, and the
// window closed through its end steps (the scanner held since a scan is released) once the
// action running at that moment has ended.
TEST_F(AktualizaceOkna, NovaVerzeOznamiSpustiInstalaciAZavreOkno) {
    nastaveni(env("VORNA_TEST_FTP_PORT").toInt());
    novaVerze();
    spust();
    // A scan first, so that the window holds a scanner its end steps must release; Timer1 is
    // held back meanwhile and started again afterwards.
    timer->stop();
    {
        sane_test_backend();
        struct Odpovedi : DialogySkenu {
            int vyberSkener(const QStringList&, QWidget*) override { return 0; }
            bool nastaveniSkenu(NastaveniSkeneru& n, QWidget*) override {
                n.rozliseni.hodnota = u"50"_s;
                return true;
            }
        } odpovedi;
        set_dialogy_skenu(&odpovedi);
        dialogy.odpovez(mrYes); // "hotovo"
        w->findChild<QPushButton*>(u"Button2"_s)->click();
        ASSERT_TRUE(cekej([this] { return !w->zaneprazdneno(); }, 60000)); // the scan has ended
        set_dialogy_skenu(nullptr);
        ASSERT_TRUE(PristupKOknu::sken(*w) && PristupKOknu::sken(*w)->maSkener());
    }
    dialogy.zobrazene.clear();
    dialogy.neocekavane = 0; // the viewer's notice that nothing is embedded offscreen

    // The scan left its document in the window: the operator is asked when to install; "now"
    // closes the window through its questions (the document first), and the installer starts at
    // the end, once the action running at that moment has ended.
    {
        QDir().mkpath(cesta(u"vyber_dat"_s));
        const QString pdf = cesta(u"faktura.pdf"_s);
        QPdfWriter pw(pdf);
        QPainter p(&pw);
        p.fillRect(100, 100, 500, 500, Qt::black);
        p.end();
        w->nactiDoklad(pdf);
    }
    ASSERT_FALSE(w->doklad().pdf().isEmpty());
    dialogy.zobrazene.clear();
    dialogy.odpovez(mrYes); // "Nainstalovat nyní"
    dialogy.odpovez(mrYes); // "Načtený doklad, zavřít okno?": "zavřít"
    timer->start();
    std::optional<ZaneprazdneniOkna> akce(w->zaneprazdni());
    ASSERT_TRUE(*akce);
    ASSERT_TRUE(kontrolaSkoncila());
    EXPECT_FALSE(timer->isActive()); // once per start
    const QString vystup = slozka_behu_aktualizace() + u"/instalace.txt"_s;
    cekej([] { return false; }, 300);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QFileInfo::exists(vystup)) << "nothing is installed while the window works";
    EXPECT_TRUE(PristupKOknu::sken(*w) && PristupKOknu::sken(*w)->maSkener());
    akce.reset();
    ASSERT_TRUE(cekej([this] { return !w->isVisible(); }));
    ASSERT_TRUE(cekej([&] { return QFileInfo(vystup).size() > 0; }, 5000));

    const QVector<Dialog> d = dialogyBezProhlizece();
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[0].caption, u"Zásobník PDF dokladů"_s);
    EXPECT_TRUE(d[0].text.startsWith(u"Nalezena nová verze aplikace Evidence PDF dokladů!\r"_s)) << d[0].text.toStdString();
    EXPECT_EQ(d[0].captions, (QStringList{u"Nainstalovat nyní"_s, u"Při ukončení programu"_s}));
    EXPECT_EQ(d[1].text, u"Načtený doklad, zavřít okno?"_s);
    EXPECT_EQ(d[1].captions, (QStringList{u"zavřít"_s, u"zpět"_s}));
    EXPECT_EQ(dialogy.neocekavane, 0);

    EXPECT_EQ(QString::fromUtf8(test::spust(u"cat"_s, {vystup})), u"/DIR="_s + slozka() + u'\n');
    EXPECT_EQ(PristupKOknu::sken(*w), nullptr); // FormClose released the scanner
    EXPECT_TRUE(read_text_file(cesta(u"verze.log"_s)).contains(u"Verze internet: 2026-05-06 07:08:10"_s));
    EXPECT_TRUE(read_text_file(QDir::cleanPath(slozka() + u"../updlog/vornafpdf.log"_s))
                    .contains(u" - NOVÁ VERZE programu"_s));
    // the working files lay in this run's folder, none beside the shared program
    EXPECT_FALSE(QFileInfo::exists(cesta(u"setupvornafa.run"_s)));
    EXPECT_FALSE(QFileInfo::exists(cesta(u"setupvornafa.ver"_s)));
}

// With nothing worked on, the new build is announced as before and installed as the window
// closes. With a document loaded, "Při ukončení programu" keeps working: the status line showed
// the download, the installer waits, and "zpět" of the closing keeps the window and the installer
// waiting; the closing that goes through installs it.
TEST_F(AktualizaceOkna, InstalacePriUkonceniCekaNaPraci) {
    nastaveni(env("VORNA_TEST_FTP_PORT").toInt());
    novaVerze();
    for (const bool sDokladem : {false, true}) {
        SCOPED_TRACE(sDokladem ? "a document loaded" : "nothing worked on");
        dialogy.zobrazene.clear();
        spust();
        timer->stop();
        const QString vystup = slozka_behu_aktualizace() + u"/instalace.txt"_s;
        QFile::remove(vystup);
        QStringList stavy;
        QObject::connect(&PristupKOknu::vytvorAktualizaci(*w), &KontrolaAktualizace::stahovani, w.get(),
                         [&] { stavy << w->findChild<QLabel*>(u"Panel2"_s)->text(); }, Qt::QueuedConnection);
        bool skoncila = false;
        QObject::connect(&PristupKOknu::vytvorAktualizaci(*w), &KontrolaAktualizace::hotovo, w.get(),
                         [&] { skoncila = true; });
        if (sDokladem) {
            QDir().mkpath(cesta(u"vyber_dat"_s));
            const QString pdf = cesta(u"faktura.pdf"_s);
            {
                QPdfWriter pw(pdf);
                QPainter p(&pw);
                p.fillRect(100, 100, 500, 500, Qt::black);
            }
            w->nactiDoklad(pdf);
            ASSERT_FALSE(w->doklad().pdf().isEmpty());
            dialogy.odpovez(mrNo); // "Při ukončení programu"
        } else {
            dialogy.odpovez(mrOk); // the message
        }
        timer->start();
        ASSERT_TRUE(cekej([&] { return skoncila; }, 60000));
        if (!sDokladem) {
            ASSERT_TRUE(cekej([this] { return !w->isVisible(); }));
            EXPECT_TRUE(cekej([&] { return QFileInfo(vystup).size() > 0; }, 5000));
            const QVector<Dialog> d = dialogyBezProhlizece();
            ASSERT_EQ(d.size(), 1);
            EXPECT_EQ(d[0].text, u"Nalezena nová verze aplikace Evidence PDF dokladů!\rAplikace bude ukončena a "
                                 u"spuštěna instalace."_s);
            w.reset();
            continue;
        }
        cekej([] { return false; }, 300);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(QFileInfo::exists(vystup));
        EXPECT_TRUE(PristupKOknu::aktualizace(*w)->instalaceCeka());
        ASSERT_FALSE(stavy.isEmpty());
        EXPECT_TRUE(stavy.last().startsWith(u"Stahuji novou verzi programu: "_s)) << stavy.last().toStdString();
        dialogy.odpovez(mrNo); // "Načtený doklad, zavřít okno?": "zpět"
        w->close();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(PristupKOknu::aktualizace(*w)->instalaceCeka());
        dialogy.odpovez(mrYes); // "zavřít"
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(cekej([&] { return QFileInfo(vystup).size() > 0; }, 5000));
        EXPECT_EQ(dialogy.neocekavane, 0);
        w.reset();
    }
}

// The server down: nothing is shown and the window goes on; the check does not run again.
TEST_F(AktualizaceOkna, ServerNedostupnyNicNeukaze) {
    nastaveni(volny_port());
    novaVerze();
    spust();
    ASSERT_TRUE(kontrolaSkoncila());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogyBezProhlizece().isEmpty());
    EXPECT_EQ(dialogy.neocekavane, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(QFileInfo::exists(cesta(u"setupvornafa.run"_s)));
    EXPECT_FALSE(QFileInfo::exists(cesta(u"verze.log"_s)));
    EXPECT_FALSE(PristupKOknu::aktualizace(*w)->spust()); // once per start

    // The window still takes actions.
    EXPECT_FALSE(w->zaneprazdneno());
    w->Button3Click();
    EXPECT_TRUE(w->isVisible());
}

} // namespace
