// The main window on screens of several sizes and scales, each a display of its own with the
// window manager on it: the window opens with its frame on the screen, every control of the form
// inside it, at the original size where the screen allows.
#include "app/aplikace/aplikace.h"
#include "gui/dialogs/velikost_okna.h"
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

bool cekej(const std::function<bool()>& podminka, int ms) {
    QDeadlineTimer konec(ms);
    while (!podminka()) {
        if (konec.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A display of the given size with openbox on it, ended with the object.
class Displej {
  public:
    explicit Displej(const QString& velikost) {
        // Any content in this file is taken below as the display number, so it must not exist
        // before the server starts.
        QFile::remove(m_slozka.filePath(u"cislo"_s));
        m_xvfb.setProgram(u"/bin/sh"_s);
        // With -displayfd the server picks a free display number itself and writes it to
        // descriptor 3, which the shell redirects into the file. The exec replaces the shell by
        // the server, so terminate() in the destructor reaches Xvfb and not just its parent.
        m_xvfb.setArguments({u"-c"_s, u"exec Xvfb -displayfd 3 -screen 0 %1x24 -nolisten tcp 3>'%2'"_s.arg(
                                          velikost, m_slozka.filePath(u"cislo"_s))});
        m_xvfb.start();
        if (!cekej([&] {
                QFile f(m_slozka.filePath(u"cislo"_s));
                return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().size() > 0;
            }, 10000))
            return;
        QFile f(m_slozka.filePath(u"cislo"_s));
        f.open(QIODevice::ReadOnly);
        // The number comes with a line end: "5" and a newline become ":5".
        m_displej = u":"_s + QString::fromLatin1(f.readAll().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, m_displej);
        // A configuration folder of its own keeps the user's openbox settings from changing the
        // frame.
        env.insert(u"XDG_CONFIG_HOME"_s, m_slozka.filePath(u"openbox"_s));
        m_wm.setProcessEnvironment(env);
        m_wm.start(u"openbox"_s, {u"--sm-disable"_s});
        // A started process is not yet a working window manager. The manager announces itself by
        // this property on the root window, and xprop prints a "window id" only once it is set.
        m_ok = cekej([&] {
            QProcess xprop;
            xprop.setProcessEnvironment(env);
            xprop.start(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
            return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
        }, 10000);
    }
    ~Displej() {
        // The window manager goes before the server it is connected to. Each gets five seconds to
        // end by itself before it is killed.
        for (QProcess* p : {&m_wm, &m_xvfb}) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    bool ok() const { return m_ok; }
    const QString& jmeno() const { return m_displej; }

  private:
    // Declared before the processes, so the folder is removed after they are gone.
    QTemporaryDir m_slozka;
    QProcess m_xvfb, m_wm;
    QString m_displej;
    // Stays false when either the server or the window manager did not come up in time; the caller
    // must ask ok() before using the name.
    bool m_ok = false;
};

} // namespace

// Run by the test below inside each display (VORNA_TEST_OBRAZOVKA set): the window of the start
// parameters in VORNA_TEST_ARGUMENTY, checked on the screen it opened on.
TEST(Obrazovka, OknoSeVejde) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_OBRAZOVKA"))
        GTEST_SKIP() << "runs inside the displays of Obrazovky.*";
    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    obnov_schema();
    zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
    // "VORNA=N RADA=1" gives two arguments. An empty value gives an empty list, which selects the
    // standalone window and its set of controls below.
    const QStringList argumenty = qEnvironmentVariable("VORNA_TEST_ARGUMENTY").split(u' ', Qt::SkipEmptyParts);
    auto w = spust_okno(argumenty);
    ASSERT_TRUE(cekej([&] { return w->windowHandle()->isExposed(); }, 10000));
    // the window manager frames the window, then the window is fitted once more
    QDeadlineTimer chvile(1500);
    // Used as a pause of 1.5 seconds that keeps processing events; the limit of 2 seconds is only
    // a backstop, so the result is not needed.
    cekej([&] { return chvile.hasExpired(); }, 2000);

    // Qt reports sizes divided by the scale: 2560x1600 at scale 2 is 1280x800 here, comparable
    // with the window's own size.
    const QRect obrazovka = w->screen()->availableGeometry();
    const QRect ramec = w->frameGeometry();
    EXPECT_TRUE(obrazovka.contains(ramec)) << "frame " << ramec.x() << "," << ramec.y() << " " << ramec.width() << "x"
                                           << ramec.height() << " on " << obrazovka.width() << "x" << obrazovka.height();
    // Without a frame both heights would be equal and the check above would prove nothing about
    // the title bar.
    EXPECT_GT(ramec.height(), w->height()) << "the window manager's title bar";
    const QSize puvodni(1224, 821);
    const QMargins okraj(w->geometry().left() - ramec.left(), w->geometry().top() - ramec.top(),
                         ramec.right() - w->geometry().right(), ramec.bottom() - w->geometry().bottom());
    // The original size is demanded only where the frame fits as well. On 1280x720 the height is
    // already below 821, so there only the containment counts.
    if (obrazovka.width() >= puvodni.width() + okraj.left() + okraj.right() &&
        obrazovka.height() >= puvodni.height() + okraj.top() + okraj.bottom()) {
        EXPECT_EQ(w->size(), puvodni) << "the original size where the screen allows";
    }
    // every control the start shows lies inside the window
    const QStringList prvky = argumenty.isEmpty()
                                  ? QStringList{u"Button8"_s, u"Button1"_s, u"Button2"_s, u"Edit9"_s, u"Button4"_s,
                                                u"Button3"_s, u"DBGrid1"_s, u"Button12"_s, u"JvTransparentButton1"_s}
                                  : QStringList{u"Button7"_s, u"Button13"_s, u"Edit9"_s, u"DBGrid1"_s,
                                                u"CheckBox1"_s, u"CheckBox2"_s, u"Button12"_s};
    for (const QString& n : prvky) {
        QWidget* p = w->findChild<QWidget*>(n);
        ASSERT_TRUE(p) << n.toStdString();
        EXPECT_TRUE(p->isVisible()) << n.toStdString();
        // Controls may sit in nested panels, so their position is converted to the window's
        // coordinates before comparing.
        const QRect r(p->mapTo(w.get(), QPoint(0, 0)), p->size());
        EXPECT_TRUE(w->rect().contains(r)) << n.toStdString() << " at " << r.x() << "," << r.y() << " " << r.width()
                                           << "x" << r.height() << " in " << w->width() << "x" << w->height();
    }
    // A grid squeezed to a few pixels would still lie inside the window, hence a least height.
    EXPECT_GE(w->findChild<QWidget*>(u"DBGrid1"_s)->height(), 60);
}

TEST(Obrazovky, OknoSeVejdeNaKazdouObrazovku) {
    // Inside a display this test must not start further displays.
    if (!qEnvironmentVariableIsEmpty("VORNA_TEST_OBRAZOVKA"))
        GTEST_SKIP();
    // Sizes are in physical pixels. With the scale of 2 the last two give the window 1280x800 and
    // 1920x1080 to work with.
    const struct {
        const char* velikost;
        const char* meritko;
    } obrazovky[] = {{"1280x720", "1"}, {"1280x800", "1"}, {"1920x1080", "1"}, {"2560x1600", "2"}, {"3840x2160", "2"}};
    for (const auto& o : obrazovky) {
        // One display serves both sets of start parameters and ends with this pass of the loop.
        Displej d(QString::fromLatin1(o.velikost));
        ASSERT_TRUE(d.ok()) << "no display with a window manager of " << o.velikost;
        for (const QString& argumenty : {QString(), u"VORNA=N RADA=1"_s}) {
            SCOPED_TRACE(std::string(o.velikost) + " scale " + o.meritko + " " + argumenty.toStdString());
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"DISPLAY"_s, d.jmeno());
            // Set explicitly, since the child would otherwise inherit a platform chosen for this
            // process and might not use the display at all.
            env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
            env.insert(u"QT_SCALE_FACTOR"_s, QString::fromLatin1(o.meritko));
            env.insert(u"VORNA_TEST_OBRAZOVKA"_s, u"1"_s);
            env.insert(u"VORNA_TEST_ARGUMENTY"_s, argumenty);
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=Obrazovka.OknoSeVejde"_s});
            ASSERT_TRUE(p.waitForFinished(90000)) << "the window's check did not end";
            const QByteArray vystup = p.readAll();
            EXPECT_EQ(p.exitCode(), 0) << vystup.toStdString();
            // Exit code 0 also comes from a run that skipped its test or matched none; this line
            // proves that the check really ran.
            EXPECT_TRUE(vystup.contains("[  PASSED  ] 1 test")) << vystup.toStdString();
        }
    }
}

// The opening size: the original where the free area allows it with the frame, else what fits,
// never below the minimum.
TEST(VelikostOkna, NaObrazovce) {
    const QSize puvodni(1224, 821), minimalni(980, 640);
    // Left, top, right, bottom: the frame takes 2 from the width and 25 from the height. So
    // 1280x800 leaves 1278x775 and the result is 1224x775, while 1226x846 leaves exactly the
    // original. For 800x600 the remaining 798x575 is below the minimum in both directions, so
    // 980x640 is used although it does not fit.
    const QMargins ramecek(1, 24, 1, 1);
    const struct {
        QRect dostupne;
        QSize ocekavano;
    } pripady[] = {
        {QRect(0, 0, 1920, 1080), QSize(1224, 821)},
        {QRect(0, 0, 1280, 800), QSize(1224, 775)},
        {QRect(0, 0, 1280, 720), QSize(1224, 695)},
        {QRect(0, 30, 1280, 690), QSize(1224, 665)}, // a panel on top
        {QRect(0, 0, 1024, 768), QSize(1022, 743)},
        {QRect(0, 0, 800, 600), QSize(980, 640)}, // too small: the minimum
        {QRect(1920, 0, 1226, 846), QSize(1224, 821)}, // the second screen, just large enough
    };
    for (const auto& c : pripady)
        EXPECT_EQ(velikost_na_obrazovce(puvodni, minimalni, c.dostupne, ramecek), c.ocekavano)
            << c.dostupne.width() << "x" << c.dostupne.height();
}
