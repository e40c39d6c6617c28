#include "core/common/soubory.h"
#include "core/common/chyba.h"
#include "core/common/texty.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStorageInfo>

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
    slozka() = folder.isEmpty() ? QString() : add_backslash(QDir::cleanPath(folder));
}

QString volne_misto(const QString& folder) {
    const QString nazev = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QStorageInfo disk(folder);
    if (!disk.isValid() || !disk.isReady())
        return QStringLiteral("Složka %1 není dostupná.").arg(nazev);
    return QStringLiteral("Ve složce %1 zbývá volných %2 kB.").arg(nazev).arg(disk.bytesAvailable() / 1024);
}

void zkopiruj_soubor(const QString& source, const QString& target) {
    const auto chyba = [&](const QString& proc) {
        return Chyba(QStringLiteral("Soubor %1 nelze zkopírovat do %2: %3 %4")
                         .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), proc,
                              volne_misto(QFileInfo(target).absolutePath())));
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Soubor %1 nelze otevřít: %2")
                        .arg(QDir::toNativeSeparators(source), in.errorString()));
    // Written under a temporary name beside the target and renamed only when whole; a failure
    // removes the temporary file (QSaveFile), so a full disk leaves no cut-off copy.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw chyba(out.errorString() + u'.');
    char buf[16384];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0) {
            out.cancelWriting();
            throw chyba(QStringLiteral("čtení selhalo (%1).").arg(in.errorString()));
        }
        if (n == 0)
            break;
        if (out.write(buf, n) != n)
            break; // the error is reported by commit()
    }
    // The time is set on the written bytes; the commit below writes nothing more.
    if (out.flush())
        out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    if (!out.commit())
        throw chyba(out.errorString() + u'.');
}

QString zkopiruj_pod_volnym_nazvem(const QString& source, const QString& target) {
    const QFileInfo cil(target);
    const QString slozka = cil.absolutePath();
    const QString pripona = cil.suffix().isEmpty() ? QString() : u'.' + cil.suffix();
    const QString zaklad = slozka + u'/' + cil.completeBaseName();
    const QString docasny = slozka + QStringLiteral("/.%1.%2-%3.part")
                                         .arg(cil.fileName())
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    zkopiruj_soubor(source, docasny);
    // QFile::rename never replaces an existing file: of two copies that want one name, the second
    // takes the next one.
    for (int i = 1;; ++i) {
        const QString nazev = i == 1 ? cil.absoluteFilePath() : zaklad + u'_' + QString::number(i) + pripona;
        if (QFile::rename(docasny, nazev))
            return nazev;
        if (!QFileInfo::exists(nazev)) {
            QFile::remove(docasny);
            throw Chyba(QStringLiteral("Soubor %1 nelze zapsat do složky %2. %3")
                            .arg(cil.fileName(), QDir::toNativeSeparators(slozka), volne_misto(slozka)));
        }
    }
}

bool copy_file(const QString& source, const QString& target) {
    try {
        zkopiruj_soubor(source, target);
        return true;
    } catch (const Chyba&) {
        return false;
    }
}

} // namespace vorna
