/*
 * Starts the PDF viewer thirty times in a row and embeds each window in the same panel, to catch
 * rounds where the window never appears or vanishes afterwards. One generated one-page PDF and one
 * host window serve all rounds, while the process id and window id are new each time. Findings are
 * only printed, with no expectations set, so a passing result says nothing about the viewer.
 */
#include "tests/support/fixtures.h"
#include "viewer/prohlizec.h"
#include "tools/nastroje.h"
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include "tests/platform/x11_pomoc.h"
using namespace vorna;
using namespace Qt::StringLiterals;
// Existence is sampled right after embedding (e1) and again after the key and about 300 ms of
// event processing (e2), so e1=1 e2=0 places the loss after embedding. Even rounds send W, odd
// ones Z. For a lost window the blocking waitpid collects the exit status: death by signal 11
// prints sig=11 exit=-1. In the no-window branch WNOHANG makes waitpid return 0 while the process
// still runs.
TEST(Diag, Loop) {
    test::ProgramovaSlozka s;
    QImage img(200, 400, QImage::Format_RGB888); img.fill(Qt::white);
    img.save(s.cesta(u"a.png"_s));
    test::pdf_z_obrazku({s.cesta(u"a.png"_s)}, s.cesta(u"a.pdf"_s));
    QWidget okno; okno.resize(1000,600); QWidget* panel = new QWidget(&okno); panel->setGeometry(100,100,800,400); okno.show();
    test::dockej([&]{return okno.isVisible();});
    test::X11Pohled x;
    for (int i = 0; i < 30; ++i) {
        qint64 pid = 0;
        OknoId w = start_viewer(prikaz_prohlizec(s.cesta(u"a.pdf"_s)), pid);
        if (w == 0) { QFile f(u"/proc/%1/stat"_s.arg(pid)); f.open(QIODevice::ReadOnly); printf("NOWIN i=%d pid=%lld stat=%s\n", i, pid, f.readAll().left(60).constData()); std::system("xwininfo -root -tree | head; ps -ef | grep mupdf | grep -v grep"); int st=0; int r=::waitpid(pid_t(pid), &st, WNOHANG); printf("waitpid %d st %d\n", r, st); ::kill(pid_t(pid), 9); continue; }
        QString t0 = x.titulek(w);
        bool e0 = x.existuje(w);
        platforma().vlozOkno(w, panel->winId(), QSize(800,400));
        bool e1 = x.existuje(w);
        QThread::msleep(100);
        platforma().posliShiftKlavesu(w, i % 2 ? u'Z' : u'W');
        for (int k = 0; k < 30; ++k) { QCoreApplication::processEvents(); QThread::msleep(10); }
        bool e2 = x.existuje(w);
        QFile f(u"/proc/%1/stat"_s.arg(pid)); f.open(QIODevice::ReadOnly);
        if (!e2 || !e1) { int st = 0; int r = ::waitpid(pid_t(pid), &st, 0); printf("i=%d e1=%d e2=%d r=%d sig=%d exit=%d\n", i, e1, e2, r, WIFSIGNALED(st) ? WTERMSIG(st) : -1, WIFEXITED(st) ? WEXITSTATUS(st) : -1); }
        platforma().zavriOkno(w);
        platforma().cekej(pid, 2000);
    }
}
