// Other programs' windows on the X display: finding them by process, embedding, key strokes, closing.
#include "core/platform/platforma.h"
#include "tests/support/fixtures.h"
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>
// last: the X headers define short macros
#include "tests/platform/x11_pomoc.h"

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

class Okna : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(platforma().umiVlozitOkno());
    }
    void TearDown() override {
        if (m_pid > 0) {
            ::kill(pid_t(m_pid), SIGKILL);
            platforma().cekej(m_pid, 5000);
        }
    }

    // A PDF whose page is twice as high as wide.
    QString vysokaStranka() {
        const QString png = m_tmp.path() + u"/stránka.png"_s;
        QImage img(200, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(20, 20, 160, 60, Qt::black);
        p.end();
        EXPECT_TRUE(img.save(png));
        const QString pdf = m_tmp.path() + u"/vysoká stránka.pdf"_s;
        test::pdf_z_obrazku({png}, pdf);
        return pdf;
    }

    // Starts the real viewer for the PDF and returns its window once it is shown.
    OknoId spustProhlizec(const QString& pdf) {
        Proces p;
        p.program = test::soukromy_prohlizec();
        p.argumenty = {pdf};
        p.skryty = false;
        m_pid = platforma().spust(p);
        EXPECT_GT(m_pid, 0);
        OknoId okno = 0;
        test::dockej([&] {
            okno = platforma().oknoProcesu(m_pid);
            return okno != 0 && platforma().oknoZobrazeno(okno);
        });
        return okno;
    }

    test::X11Pohled x;
    QTemporaryDir m_tmp;
    qint64 m_pid = 0;
};

} // namespace

TEST_F(Okna, FirstTopLevelWindowWithoutOwnerOfTheProcess) {
    QWidget hlavni;
    hlavni.setWindowTitle(u"hlavní"_s);
    hlavni.resize(300, 200);
    hlavni.show();
    QDialog dialog(&hlavni); // owned by the main window and shown above it
    dialog.resize(100, 100);
    dialog.show();
    ASSERT_TRUE(test::dockej([&] { return platforma().oknoZobrazeno(dialog.winId()); }));
    EXPECT_EQ(platforma().oknoProcesu(::getpid()), OknoId(hlavni.winId()));

    // a process without windows, and none at all
    Proces sleep;
    sleep.program = u"/bin/sleep"_s;
    sleep.argumenty = {u"30"_s};
    m_pid = platforma().spust(sleep);
    ASSERT_GT(m_pid, 0);
    EXPECT_EQ(platforma().oknoProcesu(m_pid), OknoId(0));
    EXPECT_EQ(platforma().oknoProcesu(0), OknoId(0));
}

TEST_F(Okna, ShiftLetterReachesTheWindow) {
    QLineEdit pole;
    pole.resize(200, 30);
    pole.show();
    ASSERT_TRUE(test::dockej([&] { return platforma().oknoZobrazeno(pole.winId()); }));
    platforma().posliShiftKlavesu(pole.winId(), u'a');
    EXPECT_TRUE(test::dockej([&] { return pole.text() == u"A"_s; })) << pole.text().toStdString();
    platforma().posliShiftKlavesu(pole.winId(), u'W');
    EXPECT_TRUE(test::dockej([&] { return pole.text() == u"AW"_s; })) << pole.text().toStdString();
}

TEST_F(Okna, KeysOnlyWhereTheFocusCanGo) {
    QLineEdit pole;
    pole.resize(200, 30);
    pole.show();
    ASSERT_TRUE(test::dockej([&] { return platforma().oknoZobrazeno(pole.winId()); }));
    ASSERT_TRUE(platforma().posliShiftKlavesu(pole.winId(), u'a'));
    ASSERT_TRUE(test::dockej([&] { return pole.text() == u"A"_s; })) << pole.text().toStdString();

    // a window that is not shown cannot take the focus, and one that is gone does not exist:
    // the keys would reach the field that has it
    QWidget skryte;
    const OknoId neviditelne = skryte.winId();
    OknoId zrusene = 0;
    {
        QWidget w;
        w.show();
        zrusene = w.winId();
        ASSERT_TRUE(test::dockej([&] { return platforma().oknoZobrazeno(zrusene); }));
    }
    ASSERT_TRUE(test::dockej([&] { return !x.existuje(Window(zrusene)); }));
    EXPECT_FALSE(platforma().posliShiftKlavesu(neviditelne, u'W'));
    EXPECT_FALSE(platforma().posliShiftKlavesu(zrusene, u'Z'));
    EXPECT_FALSE(platforma().posliShiftKlavesu(0, u'W'));
    // a key sent last arrives after any sent before it
    ASSERT_TRUE(platforma().posliShiftKlavesu(pole.winId(), u'b'));
    ASSERT_TRUE(test::dockej([&] { return pole.text().endsWith(u'B'); })) << pole.text().toStdString();
    EXPECT_EQ(pole.text(), u"AB"_s);
}

TEST_F(Okna, ProcessOfAWindow) {
    QWidget vlastni;
    vlastni.show();
    ASSERT_TRUE(test::dockej([&] { return platforma().oknoZobrazeno(vlastni.winId()); }));
    EXPECT_EQ(platforma().procesOkna(vlastni.winId()), qint64(::getpid()));
    OknoId zrusene = 0;
    {
        QWidget w;
        w.show();
        zrusene = w.winId();
        ASSERT_TRUE(test::dockej([&] { return platforma().oknoZobrazeno(zrusene); }));
        EXPECT_EQ(platforma().procesOkna(zrusene), qint64(::getpid()));
    }
    // the id still names this process's connection, but there is no window any more
    EXPECT_TRUE(test::dockej([&] { return platforma().procesOkna(zrusene) == 0; }));
    EXPECT_EQ(platforma().procesOkna(0), 0);
}

TEST_F(Okna, ViewerEmbeddedResizedFittedAndClosed) {
    // Under a window manager another program's top-level window cannot be taken into one's own
    // (the manager keeps its focus and mapping); the window no longer embeds a viewer for that
    // reason, and this embedding is checked only on a display without one.
    if (test::spravce_oken_bezi())
        GTEST_SKIP() << "a window manager runs on this display";
    const OknoId okno = spustProhlizec(vysokaStranka());
    ASSERT_NE(okno, OknoId(0));
    // the viewer's own window, as X-Resource names its client
    EXPECT_TRUE(x.titulek(okno).startsWith(u"vysoká stránka.pdf"_s)) << x.titulek(okno).toStdString();

    EXPECT_EQ(platforma().procesOkna(okno), m_pid);

    QWidget hlavni;
    hlavni.resize(1000, 700);
    QWidget panel(&hlavni); // room for every size the viewer is given below
    panel.setGeometry(100, 50, 800, 600);
    hlavni.show();
    const Window rodic = Window(panel.winId());
    ASSERT_TRUE(test::dockej([&] { return platforma().oknoZobrazeno(rodic); }));
    x.oznacPozadi(rodic);

    ASSERT_TRUE(platforma().vlozOkno(okno, rodic, QSize(800, 400)));
    EXPECT_EQ(x.rodic(Window(okno)), rodic);
    EXPECT_EQ(x.geometrie(Window(okno)), QRect(0, 0, 800, 400));
    EXPECT_TRUE(x.maMotifBezRamu(Window(okno)));
    EXPECT_EQ(x.fokus(), Window(okno));
    // no longer a top-level window of its own
    EXPECT_EQ(platforma().oknoProcesu(m_pid), OknoId(0));

    // page twice as high as wide in 800 x 400: fitting the width gives four times the resolution
    // of fitting the whole page
    auto poKlavese = [&](QChar k) {
        const double predtim = x.dpi(Window(okno));
        platforma().posliShiftKlavesu(okno, k);
        double po = predtim;
        test::dockej([&] {
            po = x.dpi(Window(okno));
            return po != predtim;
        });
        return po;
    };
    // Keys that reach the viewer before it has taken the new size fit the page to the old one.
    // Its first window is as large as the page: the margin at the corner appears with the new size.
    ASSERT_TRUE(test::dockej([&] { return x.okrajVRohu(Window(okno)); }));
    const double sirka = poKlavese(u'W');
    const double strana = poKlavese(u'Z');
    ASSERT_GT(strana, 0);
    EXPECT_NEAR(sirka / strana, 4.0, 0.05) << x.titulek(Window(okno)).toStdString();

    // the whole page fits into 800 x 400 with margins beside it; the corner of 600 x 600 lies below
    platforma().zmenVelikost(okno, QSize(600, 600));
    EXPECT_EQ(x.geometrie(Window(okno)), QRect(0, 0, 600, 600));
    ASSERT_TRUE(test::dockej([&] { return x.okrajVRohu(Window(okno)); }));
    EXPECT_NEAR(poKlavese(u'W') / sirka, 0.75, 0.01) << x.titulek(Window(okno)).toStdString();

    EXPECT_TRUE(platforma().zavriOkno(okno));
    EXPECT_FALSE(x.existuje(Window(okno)));
    EXPECT_TRUE(platforma().cekej(m_pid, 5000)); // the viewer ends with its window
    m_pid = 0;
    EXPECT_TRUE(platforma().zavriOkno(okno)); // gone already
}
