#pragma once
// A folder on a small disk of its own: a tmpfs mounted on a temporary folder for one test, to see
// what the program does when the disk fills up. Mounting needs root (or the capability to mount);
// a test skips when it is not permitted.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <sys/mount.h>

namespace vorna::test {

class MalyDisk {
  public:
    explicit MalyDisk(int megabajty) {
        if (!m_dir.isValid())
            return;
        const QByteArray volby = "size=" + QByteArray::number(megabajty) + "m,mode=0700";
        m_pripojen = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, volby.constData()) == 0;
    }
    ~MalyDisk() {
        if (m_pripojen)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    MalyDisk(const MalyDisk&) = delete;
    MalyDisk& operator=(const MalyDisk&) = delete;

    bool pripojen() const { return m_pripojen; }
    // The folder on the disk, ending in "/".
    QString slozka() const { return m_dir.path() + u'/'; }
    qint64 volneKb() const { return QStorageInfo(m_dir.path()).bytesAvailable() / 1024; }

    // Fills the disk with one file (replaced on each call) so that `kb` KB stay free.
    bool nechVolne(qint64 kb) {
        QFile::remove(vypln());
        QFile f(vypln());
        if (!f.open(QIODevice::WriteOnly))
            return false;
        qint64 zbyva = QStorageInfo(m_dir.path()).bytesAvailable() - kb * 1024;
        const QByteArray blok(64 * 1024, 'x');
        while (zbyva > 0) {
            const qint64 n = std::min<qint64>(zbyva, blok.size());
            if (f.write(blok.constData(), n) != n)
                return false;
            zbyva -= n;
        }
        return f.flush();
    }

  private:
    QString vypln() const { return m_dir.path() + QStringLiteral("/.vypln"); }

    QTemporaryDir m_dir;
    bool m_pripojen = false;
};

} // namespace vorna::test
