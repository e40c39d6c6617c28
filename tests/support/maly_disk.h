#pragma once
// A folder on a small disk of its own: a tmpfs mounted on a temporary folder for one test, to see
// what the program does when the disk fills up. Mounting needs root (or the capability to mount);
// a test skips when it is not permitted.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include "tests/support/fixtures.h"
#if defined(__linux__)
#include <sys/mount.h>
#endif

namespace vorna::test {

class MalyDisk {
  public:
    // On a temporary folder of its own, or on the (empty) folder `slozka`.
    explicit MalyDisk(int megabajty, const QString& slozka = QString())
        : m_cesta(slozka.isEmpty() ? m_dir.path() : QDir::cleanPath(slozka)) {
        if (slozka.isEmpty() && !m_dir.isValid())
            return;
#if defined(__linux__)
        const QByteArray volby = "size=" + QByteArray::number(megabajty) + "m,mode=0700";
        m_pripojen = ::mount("tmpfs", QFile::encodeName(m_cesta).constData(), "tmpfs", 0, volby.constData()) == 0;
#else
        Q_UNUSED(megabajty); // no tmpfs: the tests skip
#endif
    }
    ~MalyDisk() {
#if defined(__linux__)
        if (m_pripojen)
            ::umount2(QFile::encodeName(m_cesta).constData(), MNT_DETACH);
#endif
    }
    MalyDisk(const MalyDisk&) = delete;
    MalyDisk& operator=(const MalyDisk&) = delete;

    bool pripojen() const { return m_pripojen; }
    // The folder on the disk, ending in "/".
    QString slozka() const { return m_cesta + u'/'; }
    qint64 volneKb() const { return QStorageInfo(m_cesta).bytesAvailable() / 1024; }

    // Fills the disk with one file (replaced on each call) so that `kb` KB stay free.
    bool nechVolne(qint64 kb) {
        QFile::remove(vypln());
        QFile f(vypln());
        if (!f.open(QIODevice::WriteOnly))
            return false;
        qint64 zbyva = QStorageInfo(m_cesta).bytesAvailable() - kb * 1024;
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
    QString vypln() const { return m_cesta + QStringLiteral("/.vypln"); }

    QTemporaryDir m_dir;
    QString m_cesta;
    bool m_pripojen = false;
};

// A PDF of about `kb` KB that the stamper and the QR search take: one page, and an unused stream
// of random bytes that nothing compresses.
inline void velke_pdf(const QString& cesta, int kb) {
    QByteArray nahodne(kb * 1024, Qt::Uninitialized);
    QRandomGenerator generator(kb);
    generator.fillRange(reinterpret_cast<quint32*>(nahodne.data()), nahodne.size() / 4);
    const QByteArray strana = "BT /F1 24 Tf 40 40 Td (Velka) Tj ET\n";
    zapis_pdf_objekty(cesta, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 5 0 R "
                              "/Resources << /Font << /F1 3 0 R >> >> >>",
                              "<< /Length " + QByteArray::number(strana.size()) + " >>\nstream\n" + strana +
                                  "endstream",
                              "<< /Length " + QByteArray::number(nahodne.size()) + " >>\nstream\n" + nahodne +
                                  "\nendstream"});
}

} // namespace vorna::test
