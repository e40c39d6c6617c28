#include "core/database/stopa.h"
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace vorna {

QString starsi_stopa(const QString& cesta, int n) {
    const QFileInfo fi(cesta);
    const QString pripona = fi.suffix();
    const QString zaklad = fi.path() + u'/' + (pripona.isEmpty() ? fi.fileName() : fi.completeBaseName());
    return zaklad + u'.' + QString::number(n) + (pripona.isEmpty() ? QString() : u'.' + pripona);
}

namespace {

// Under the lock beside the trace: when the file is (still) at the limit, the older files move on
// and the trace becomes the newest of them. A rotation that cannot be done now (the lock held, a
// file that cannot be renamed) is left to a later line.
void otoc(const QString& cesta, qint64 nejvetsi) {
    QLockFile zamek(cesta + QStringLiteral(".lock"));
    zamek.setStaleLockTime(30000); // a rotation takes milliseconds; a lock that old is a crash's
    if (!zamek.tryLock(200))
        return;
    if (QFileInfo(cesta).size() < nejvetsi)
        return; // rotated by another program meanwhile
    QFile::remove(starsi_stopa(cesta, k_starsichStop));
    for (int n = k_starsichStop - 1; n >= 1; --n)
        if (QFileInfo::exists(starsi_stopa(cesta, n)))
            QFile::rename(starsi_stopa(cesta, n), starsi_stopa(cesta, n + 1));
    QFile::rename(cesta, starsi_stopa(cesta, 1));
}

} // namespace

bool pripis_do_stopy(const QString& cesta, const QByteArray& data, qint64 nejvetsi) {
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The size of the open file (no second look-up by name on a network drive).
    if (f.size() >= nejvetsi) {
        f.close();
        otoc(cesta, nejvetsi);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    f.write(data);
    return true;
}

} // namespace vorna
