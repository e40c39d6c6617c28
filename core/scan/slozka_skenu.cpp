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

QString pocitac() {
    QString n = QSysInfo::machineHostName();
    for (QChar& c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_')
            c = u'_';
    return n.isEmpty() ? QStringLiteral("pocitac") : n;
}

// Removes the folder's content but its lock, then the lock (unlocking) and the folder.
void odstran(const QString& cesta, std::unique_ptr<QLockFile> zamek) {
    const QDir d(cesta);
    for (const QFileInfo& f :
         d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (f.fileName() == k_zamek)
            continue;
        if (f.isDir() && !f.isSymLink())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
    zamek.reset();
    QDir().rmdir(cesta);
}

// The folders of ended runs of this computer: only those named for it whose lock can be taken
// because its process is gone. Another computer's folders are never touched (its processes
// cannot be seen from here), nor a folder whose lock is not written yet.
void uklid_opustenych(const QString& sken) {
    const QRegularExpression vzor(
        QStringLiteral("^%1-[0-9]+-[0-9a-z]+$").arg(QRegularExpression::escape(pocitac())));
    QDirIterator it(sken, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        if (!vzor.match(it.fileName()).hasMatch() || it.fileInfo().isSymLink())
            continue;
        const QString zamek = it.filePath() + u'/' + k_zamek;
        if (!QFileInfo::exists(zamek))
            continue;
        auto z = std::make_unique<QLockFile>(zamek);
        z->setStaleLockTime(0);
        if (z->tryLock(0)) // its run has ended
            odstran(it.filePath(), std::move(z));
    }
}

} // namespace

QString slozka_skenu(const QString& programovaSlozka) {
    return QDir(programovaSlozka.isEmpty() ? program_folder() : programovaSlozka)
        .filePath(QStringLiteral("sken"));
}

QString nazev_slozky_skenu(qint64 pid, const QString& znacka) {
    return pocitac() + u'-' + QString::number(pid) + u'-' + znacka;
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
    uklid_opustenych(sken);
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
    m_zamek->setStaleLockTime(0);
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
