// Start-up ends only the viewers that an earlier run from the same program folder left running.
#include "core/common/soubory.h"
#include "tests/support/fixtures.h"
#include "core/viewer/proces_prohlizece.h"
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

bool bezi(qint64 pid) { return !test::proces_ukoncen(pid); }

QString spustitelny(qint64 pid) {
    return QFileInfo(u"/proc/%1/exe"_s.arg(pid)).symLinkTarget();
}

// Processes started by the test, ended when it is over whatever happened.
struct Procesy {
    std::vector<qint64> pid;
    qint64 spust(const QString& program, const QStringList& argumenty) {
        Proces p;
        p.program = program;
        p.argumenty = argumenty;
        const qint64 id = platforma().spust(p);
        EXPECT_GT(id, 0) << program.toStdString();
        pid.push_back(id);
        return id;
    }
    ~Procesy() {
        for (qint64 id : pid) {
            ::kill(pid_t(id), SIGKILL);
            platforma().cekej(id, 5000);
        }
    }
};

// A program whose executable is named like the viewer: a copy of "sleep" named "mupdf".
QString jako_prohlizec(const QString& slozka) {
    const QString cil = slozka + u"mupdf"_s;
    if (!QFileInfo::exists(cil)) {
        EXPECT_TRUE(QFile::copy(QStandardPaths::findExecutable(u"sleep"_s), cil));
    }
    return cil;
}

} // namespace

TEST(StareProhlizece, OnlyViewersLeftByAnEarlierRunOfThisFolderAreEnded) {
    test::ProgramovaSlozka slozka;
    QTemporaryDir jinaSlozka; // the program folder of another installation
    const QString mupdf = jako_prohlizec(slozka.slozka());
    Procesy p;
    SpusteneProhlizece zaznam;
    SpusteneProhlizece jinyZaznam(soubor_spustenych_prohlizecu(jinaSlozka.path()));
    EXPECT_NE(zaznam.soubor(), jinyZaznam.soubor());

    // the user's own viewer, started outside the program
    const qint64 vlastni = p.spust(mupdf, {u"30"_s});
    // a viewer of an instance that still runs (this process)
    const qint64 bezici = p.spust(mupdf, {u"30"_s});
    zaznam.pridej(bezici);
    // viewers of a run that has ended: its program is gone
    const qint64 skoncenyProgram = p.spust(QStandardPaths::findExecutable(u"sleep"_s), {u"30"_s});
    const qint64 opusteny = p.spust(mupdf, {u"30"_s});
    zaznam.pridej(opusteny, skoncenyProgram);
    // recorded, then the process became another program (same id, same start time)
    const qint64 promeneny = p.spust(u"/bin/sh"_s, {u"-c"_s, u"sleep 0.3; exec sleep 30"_s});
    zaznam.pridej(promeneny, skoncenyProgram);
    // left running by an ended run of the other program folder
    const qint64 jinde = p.spust(mupdf, {u"30"_s});
    jinyZaznam.pridej(jinde, skoncenyProgram);

    ::kill(pid_t(skoncenyProgram), SIGKILL);
    ASSERT_TRUE(platforma().cekej(skoncenyProgram, 5000));
    const QString predExec = spustitelny(promeneny);
    for (int i = 0; i < 300 && spustitelny(promeneny) == predExec; ++i)
        QThread::msleep(10);
    ASSERT_NE(spustitelny(promeneny), predExec);

    EXPECT_EQ(ukonci_stare_prohlizece(), 1);
    EXPECT_TRUE(bezi(vlastni)) << "the user's own viewer";
    EXPECT_TRUE(bezi(bezici)) << "the viewer of a running instance";
    EXPECT_FALSE(bezi(opusteny)) << "the viewer left by an ended run";
    EXPECT_TRUE(bezi(promeneny)) << "a process that is no longer the viewer recorded";
    EXPECT_TRUE(bezi(jinde)) << "the viewer of another program folder";

    // what was ended is no longer recorded; the running instance's viewer still is
    EXPECT_EQ(ukonci_stare_prohlizece(), 0);
    EXPECT_TRUE(bezi(bezici));
    // the other folder's start ends its own
    EXPECT_EQ(jinyZaznam.ukonciOpustene(), 1);
    EXPECT_FALSE(bezi(jinde));
    EXPECT_TRUE(bezi(vlastni));
}
