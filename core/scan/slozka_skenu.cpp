/*
 * Gives each scan a folder of its own, guarded by a lock file inside it for as long as the object
 * lives. The constructor first clears abandoned folders, then creates and locks a new one; the
 * destructor empties, unlocks and removes it.
 */
#include "core/scan/slozka_skenu.h"

#include "core/common/chyba.h"
#include "core/common/soubory.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

namespace vorna {

namespace {

const QString k_zamek = QStringLiteral(".sken.lock");

// Removes the folder's content but its lock, then the lock (unlocking) and the folder.
void odstran(const QString& cesta, std::unique_ptr<QLockFile> zamek) {
    // The lock goes last because it marks the folder as in use while files are being deleted. It
    // must go before rmdir, which removes only an empty folder.
    vyprazdni_slozku(cesta, k_zamek);
    zamek.reset();
    QDir().rmdir(cesta);
}

} // namespace

QString slozka_skenu(const QString& programovaSlozka) {
    return QDir(programovaSlozka.isEmpty() ? program_folder() : programovaSlozka)
        .filePath(QStringLiteral("sken"));
}

QString nazev_slozky_skenu(qint64 pid, const QString& znacka) {
    return nazev_pocitace() + u'-' + QString::number(pid) + u'-' + znacka;
}

SlozkaSkenu::SlozkaSkenu(const QString& programovaSlozka) {
    const QString sken = slozka_skenu(programovaSlozka);
    const auto chyba = [&] {
        return Chyba(
            QStringLiteral("Pracovní složku skenu nelze ve složce %1 vytvořit (je disk plný, nebo chybí "
                           "právo zápisu?).")
                .arg(QDir::toNativeSeparators(sken)));
    };
    if (!QDir().mkpath(sken))
        throw chyba();
    uklid_opustenych_slozek(sken, k_zamek);
    // A name already taken is retried with a new random mark; a failure with no such folder
    // present ends the attempts at once.
    for (int pokus = 0; pokus < 100 && m_cesta.isEmpty(); ++pokus) {
        const QString c = sken + u'/' +
                          nazev_slozky_skenu(QCoreApplication::applicationPid(),
                                             QString::number(QRandomGenerator::global()->generate(), 36));
        if (QDir().mkdir(c))
            m_cesta = c;
        else if (!QFileInfo::exists(c))
            break;
    }
    if (m_cesta.isEmpty())
        throw chyba();
    m_zamek = std::make_unique<QLockFile>(m_cesta + u'/' + k_zamek);
    // Zero turns off expiry by age, so a long scan keeps its lock.
    m_zamek->setStaleLockTime(0);
    // The destructor doesn't run when a constructor throws, so the folder is removed here.
    if (!m_zamek->tryLock(0)) {
        m_zamek.reset();
        QDir(m_cesta).removeRecursively();
        throw chyba();
    }
}

SlozkaSkenu::~SlozkaSkenu() {
    odstran(m_cesta, std::move(m_zamek));
}

} // namespace vorna
