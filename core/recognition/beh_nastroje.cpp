/*
 * Runs one external program to its end on the calling thread, polling it in short waits. Each pass
 * checks the deadline, drains both output pipes and then acts on two flags set while reading:
 * enough was read, or too much was written. Only a run that ends by itself has its exit code
 * judged, and there the tool's error output becomes the reason in the exception.
 */
#include "core/recognition/beh_nastroje.h"
#include "core/common/chyba.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace vorna {

QByteArray spust_nastroj(const BehNastroje& b) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    p.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    p.setChildProcessModifier([] {
        // Only async-signal-safe calls here: the child has not run the tool yet.
        struct rlimit l;
        // Soft and hard limit are set alike, so an unprivileged tool cannot raise its own limit
        // again.
        l.rlim_cur = l.rlim_max = rlim_t(k_pametNastroje);
        setrlimit(RLIMIT_AS, &l);
    });
#endif
    p.start(b.program, b.argumenty);
    if (!p.waitForStarted(10000))
        throw Chyba(u"%1 se nepodařilo: program %2 nelze spustit."_s.arg(b.co, QDir::toNativeSeparators(b.program)));
    // The clock starts only here, so the wait for the start does not count towards `casMs`.
    const QDeadlineTimer konec(b.casMs);
    QByteArray vystup, chyby;
    bool dost = false, prilisMnoho = false;
    const auto ukonci = [&p] {
        p.kill();
        p.waitForFinished(5000);
    };
    const auto cti = [&] {
        // Error output beyond 64 KiB is still read but dropped, so the pipe keeps draining while
        // the kept text stays bounded.
        chyby += p.readAllStandardError().left(64 * 1024 - chyby.size());
        const QByteArray kus = p.readAllStandardOutput();
        if (kus.isEmpty() || dost)
            return;
        // With a callback nothing is collected, and `nejvicVystupu` is not checked.
        if (b.prubezne) {
            dost = !b.prubezne(kus);
        } else if (vystup.size() + kus.size() > b.nejvicVystupu) {
            // The piece that would cross the cap is not appended; output of exactly
            // `nejvicVystupu` bytes still passes.
            prilisMnoho = true;
        } else {
            vystup += kus;
        }
    };
    while (p.state() != QProcess::NotRunning) {
        if (konec.hasExpired()) {
            ukonci();
            throw Chyba(u"%1 trvalo déle než %2 s a bylo ukončeno."_s.arg(b.co, QString::number(b.casMs / 1000)));
        }
        // The pipe is emptied as it fills, so a tool that writes much never waits on it.
        p.waitForReadyRead(int(std::min<qint64>(100, std::max<qint64>(1, konec.remainingTime()))));
        cti();
        if (dost) {
            ukonci();
            return vystup;
        }
        if (prilisMnoho) {
            ukonci();
            throw Chyba(u"%1 se nepodařilo: program vypsal více než %2 MB."_s.arg(
                b.co, QString::number(b.nejvicVystupu / (1024 * 1024))));
        }
    }
    // Output may have arrived between the last read and the exit, so both flags must be checked
    // again after this.
    cti();
    if (dost)
        return vystup;
    if (prilisMnoho)
        throw Chyba(u"%1 se nepodařilo: program vypsal více než %2 MB."_s.arg(
            b.co, QString::number(b.nejvicVystupu / (1024 * 1024))));
    if (p.exitStatus() != QProcess::NormalExit || !b.dobreKody.contains(p.exitCode())) {
        QString proc = QString::fromLocal8Bit(chyby).trimmed();
        if (proc.isEmpty())
            proc = p.exitStatus() != QProcess::NormalExit ? u"program byl ukončen (nedostatek paměti?)"_s
                                                         : u"program skončil s kódem %1"_s.arg(p.exitCode());
        throw Chyba(u"%1 se nepodařilo: %2"_s.arg(b.co, proc));
    }
    return vystup;
}

} // namespace vorna
