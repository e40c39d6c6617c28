/*
 * Keeps the program folder in one process-wide string, worked out on first use, and provides a
 * file copy and a wait that keeps the event loop running.
 */
#include "common/soubory.h"
#include "common/texty.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace vorna {

namespace {
QString& slozka() {
    static QString s;
    return s;
}
} // namespace

QString program_folder() {
    if (slozka().isEmpty()) {
        const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        slozka() = add_backslash(QDir::cleanPath(app));
    }
    return slozka();
}

void set_program_folder(const QString& folder) {
    // An empty folder clears the stored one, so the next program_folder call works it out again.
    slozka() = folder.isEmpty() ? QString() : add_backslash(QDir::cleanPath(folder));
}

bool copy_file(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char buf[16384];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buf, n) != n)
            return false;
    }
    // The buffer must be written out before the time is set, since a later write would give the
    // target a new modification time.
    if (!out.flush())
        return false;
    const QDateTime cas = QFileInfo(source).lastModified();
    out.setFileTime(cas, QFileDevice::FileModificationTime);
    return true;
}

// Event handlers run inside this call, so the caller's state can change during the wait. The sleep
// of at most 5 ms between rounds spares the processor; with 3 ms left it sleeps 3.
void wait_ms(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - t.elapsed()));
        if (t.elapsed() < ms)
            QThread::msleep(std::min<qint64>(5, ms - t.elapsed()));
    }
}

} // namespace vorna
