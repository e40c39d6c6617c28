// Starting programs, waiting for them, collecting their output and ending them by name.
#include "core/platform/platforma.h"
#include "tests/support/fixtures.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

Proces prikaz(const QString& program, const QStringList& argumenty, const QString& slozka = {}) {
    Proces p;
    p.program = program;
    p.argumenty = argumenty;
    p.slozka = slozka;
    return p;
}

QByteArray vystup(const Proces& p) {
    QByteArray v;
    EXPECT_TRUE(platforma().spustSVystupem(p, v));
    return v;
}

// Waits until the process runs the program of that name (a program that hands over to another).
bool dockej_na_program(qint64 pid, const QString& nazev) {
    for (int i = 0; i < 500; ++i) {
        if (QFileInfo(u"/proc/%1/exe"_s.arg(pid)).symLinkTarget().endsWith(u'/' + nazev))
            return true;
        ::usleep(10000);
    }
    return false;
}

bool bezi(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0 && !platforma().cekej(pid, 0);
}

// A copy of "sleep" under a name of the test's choosing, so ending by name hits only these.
QString kopie_sleep(const QString& slozka, const QString& nazev) {
    const QString cil = slozka + u'/' + nazev;
    EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), cil));
    QFile::setPermissions(cil, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    return cil;
}

} // namespace

TEST(Spusteni, EveryArgumentArrivesAsGiven) {
    // printf prints each argument on its own line, as it received it; no shell sees them.
    const QStringList argumenty{u"/tmp/a b/faktura č. 1.pdf"_s,
                                u""_s,
                                u"$HOME"_s,
                                u"\"uvozovky\" 'a' `x`"_s,
                                u"; rm -rf x &"_s,
                                u"*"_s,
                                u"--raw"_s,
                                u"Žluťoučký kůň"_s};
    QStringList a{u"%s\\n"_s};
    a += argumenty;
    const QByteArray v = vystup(prikaz(u"/usr/bin/printf"_s, a));
    EXPECT_EQ(QString::fromUtf8(v), argumenty.join(u'\n') + u'\n');
}

TEST(Spusteni, WorkingFolderAndSystemPath) {
    QTemporaryDir tmp;
    const QString slozka = tmp.path() + u"/složka s mezerou"_s;
    ASSERT_TRUE(QDir().mkpath(slozka));
    // a bare name is looked up on the system path; the working folder is the one given
    EXPECT_EQ(QString::fromUtf8(vystup(prikaz(u"pwd"_s, {}, slozka))).trimmed(),
              QFileInfo(slozka).canonicalFilePath());
    // empty folder: the caller's working folder
    const QString predtim = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    EXPECT_EQ(QString::fromUtf8(vystup(prikaz(u"pwd"_s, {}))).trimmed(),
              QFileInfo(tmp.path()).canonicalFilePath());
    QDir::setCurrent(predtim);
}

TEST(Spusteni, WhatCannotStartGivesNoProcessAndNoOutput) {
    QTemporaryDir tmp;
    const QString neni_spustitelny = tmp.path() + u"/data.txt"_s;
    test::zapis(neni_spustitelny, "x");
    struct Pripad {
        const char* popis;
        Proces p;
    } pripady[] = {
        {"missing program", prikaz(tmp.path() + u"/neni"_s, {})},
        {"unknown name on the path", prikaz(u"vorna-zadny-takovy-program"_s, {})},
        {"not executable", prikaz(neni_spustitelny, {})},
        {"missing working folder", prikaz(u"/bin/true"_s, {}, tmp.path() + u"/neni"_s)},
        {"empty program", prikaz(QString(), {})},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        EXPECT_EQ(platforma().spust(c.p), 0);
        QByteArray v = "zustane";
        v.clear();
        EXPECT_FALSE(platforma().spustSVystupem(c.p, v));
        EXPECT_TRUE(v.isEmpty());
    }
}

TEST(Spusteni, OutputAndErrorShareOnePipeInOrder) {
    const QByteArray v =
        vystup(prikaz(u"/bin/sh"_s, {u"-c"_s, u"echo jedna; echo dva >&2; echo tri; echo ctyri >&2"_s}));
    EXPECT_EQ(v, QByteArray("jedna\ndva\ntri\nctyri\n"));
}

TEST(Spusteni, LargeOutputIsCollectedWhole) {
    // far more than a pipe holds: the program would block if the pipe were not read while it runs
    const QByteArray v = vystup(prikaz(u"/usr/bin/head"_s, {u"-c"_s, u"3000000"_s, u"/dev/zero"_s}));
    EXPECT_EQ(v.size(), 3000000);
}

TEST(Spusteni, OutputWrittenJustBeforeTheEndIsKept) {
    // a grandchild keeps the pipe open; what the program wrote is still collected and the wait ends
    // with the program, not with the grandchild
    const QByteArray v = vystup(prikaz(u"/bin/sh"_s, {u"-c"_s, u"sleep 30 & echo $!; echo hotovo"_s}));
    const QList<QByteArray> radky = v.split('\n');
    ASSERT_EQ(radky.size(), 3) << v.constData();
    EXPECT_EQ(radky[1], QByteArray("hotovo"));
    const pid_t vnuk = pid_t(radky[0].toLongLong());
    ASSERT_GT(vnuk, 0);
    ::kill(vnuk, SIGKILL);
}

TEST(Spusteni, HandlesOfThisProcessAreNotInherited) {
    const int fd = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, 97), 97);
    const QByteArray v = vystup(prikaz(u"/bin/ls"_s, {u"/proc/self/fd"_s}));
    ::close(97);
    ::close(fd);
    const QStringList fds = QString::fromUtf8(v).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(fds.contains(u"1"_s) && fds.contains(u"2"_s));
    EXPECT_FALSE(fds.contains(u"97"_s)) << v.constData();
    EXPECT_FALSE(fds.contains(QString::number(fd))) << v.constData();
}

TEST(Cekani, LimitEventsAndEnd) {
    const qint64 pid = platforma().spust(prikaz(u"/bin/sleep"_s, {u"30"_s}));
    ASSERT_GT(pid, 0);
    int udalosti = 0;
    EXPECT_FALSE(platforma().cekej(pid, 350, [&] { ++udalosti; }));
    EXPECT_GE(udalosti, 1); // called between the 100 ms steps
    EXPECT_FALSE(platforma().cekej(pid, 0));
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(platforma().cekej(pid, -1));
    // reaped: no zombie is left behind
    EXPECT_FALSE(QFileInfo::exists(u"/proc/%1"_s.arg(pid)));
    EXPECT_TRUE(platforma().cekej(pid, 0));
}

TEST(Cekani, WindowEventsRunWhileOutputIsCollected) {
    // The program ends only once a timer of this process has run: without window events
    // processed during the wait it gives up (after a minute) and says so.
    QTemporaryDir tmp;
    const QString znameni = tmp.path() + u"/časovač proběhl"_s;
    QTimer::singleShot(0, [&] { test::zapis(znameni, "x"); });
    QByteArray v;
    EXPECT_TRUE(platforma().spustSVystupem(
        prikaz(u"/bin/sh"_s, {u"-c"_s,
                              u"i=0; while [ $i -lt 6000 ]; do [ -e \"$0\" ] && { echo dockal; exit 0; }; "
                              "sleep 0.01; i=$((i+1)); done; echo nedockal"_s,
                              znameni}),
        v, [] { QCoreApplication::processEvents(); }));
    EXPECT_EQ(v, QByteArray("dockal\n"));
}

TEST(Cekani, AFailingWaitStillCollectsTheWholeOutputAndReapsTheProgram) {
    // With the limit of open files below the number of descriptors waited on, every wait for
    // the pipe and the process fails at once (EINVAL): the program must still be waited for.
    rlimit predtim{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &predtim), 0);
    bool omezeno = false;
    QByteArray v;
    EXPECT_TRUE(platforma().spustSVystupem(
        prikaz(u"/bin/sh"_s, {u"-c"_s, u"echo $$; sleep 0.3; echo konec"_s}), v, [&] {
            if (!omezeno) {
                rlimit jedna = predtim;
                jedna.rlim_cur = 1;
                omezeno = ::setrlimit(RLIMIT_NOFILE, &jedna) == 0;
            }
        }));
    ::setrlimit(RLIMIT_NOFILE, &predtim);
    EXPECT_TRUE(omezeno);
    const QList<QByteArray> radky = v.split('\n');
    ASSERT_EQ(radky.size(), 3) << v.constData();
    EXPECT_EQ(radky[1], QByteArray("konec"));
    // reaped: no zombie is left behind
    const qint64 pid = radky[0].toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(QFileInfo::exists(u"/proc/%1"_s.arg(pid)));
}

TEST(UkonceniProcesu, OnlyTheNamedProgramsOfThisUser) {
    QTemporaryDir tmp;
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    const QString jmeno = kopie_sleep(tmp.path(), u"VornaSpac"_s);
    const QString jine = kopie_sleep(tmp.path(), u"VornaSpacDelsi"_s);

    std::vector<qint64> vsechny; // ended at the end of the test whatever happens
    struct Uklid {
        std::vector<qint64>& pids;
        ~Uklid() {
            for (qint64 pid : pids)
                if (pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0)
                    platforma().cekej(pid, 5000);
        }
    } uklid{vsechny};
    std::vector<qint64> cile;
    for (int i = 0; i < 2; ++i)
        cile.push_back(platforma().spust(prikaz(jmeno, {u"60"_s})));
    const qint64 jiny = platforma().spust(prikaz(jine, {u"60"_s}));
    // the same program of another user stays (the test can run one only with the right to)
    qint64 cizi = 0;
    if (::getuid() == 0)
        cizi = platforma().spust(prikaz(u"/usr/bin/setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s,
                                                                u"--clear-groups"_s, jmeno, u"60"_s}));
    vsechny = cile;
    vsechny.push_back(jiny);
    vsechny.push_back(cizi);
    for (qint64 pid : cile)
        ASSERT_GT(pid, 0);
    ASSERT_GT(jiny, 0);
    // setpriv hands over to the copy of sleep: wait until it runs as that program
    if (cizi > 0) {
        ASSERT_TRUE(dockej_na_program(cizi, u"VornaSpac"_s));
    }

    EXPECT_EQ(platforma().ukonciProcesy(u"vornaspac"_s), 2); // letter case does not matter
    for (qint64 pid : cile)
        EXPECT_TRUE(platforma().cekej(pid, 0));
    EXPECT_TRUE(bezi(jiny));
    if (cizi > 0) {
        EXPECT_TRUE(bezi(cizi));
    } else {
        GTEST_LOG_(INFO) << "not root: another user's process was not tried";
    }

    EXPECT_EQ(platforma().ukonciProcesy(u"VornaSpac"_s), 0);
    EXPECT_EQ(platforma().ukonciProcesy(QString()), 0);
}
