/*
 * Makes, locks and removes the run folders, and hands out one per process for a base folder and
 * lock name. slozka_behu_programu resolves the program folder and passes it to slozka_behu, which
 * looks in a mutex-guarded registry and builds a SlozkaBehu when none is there or its lock file is
 * gone. The constructor sweeps abandoned folders, makes its own and locks it; the destructor
 * undoes this in reverse. pracovni_slozka stands apart: it makes a plain folder with no lock or
 * registry entry.
 */
#include "core/common/slozka_behu.h"
#include "core/common/chyba.h"
#include "core/common/soubory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <map>
#include <mutex>
#include <utility>

namespace vorna {

namespace {

QString bez_lomitka(const QString& cesta) {
    // The result is also the registry key, so "x" and "x/" lead to one run folder.
    return QDir::cleanPath(QDir(cesta).absolutePath());
}

Chyba chyba_slozky(const QString& kde) {
    return Chyba(QStringLiteral("Pracovní složku nelze ve složce %1 vytvořit (je disk plný, nebo chybí právo zápisu?). %2")
                     .arg(QDir::toNativeSeparators(kde), volne_misto(kde)));
}

} // namespace

QString nazev_slozky_behu(qint64 pid, const QString& znacka) {
    return nazev_pocitace() + u'-' + QString::number(pid) + u'-' + znacka;
}

QString nova_slozka_behu(const QString& zaklad) {
    for (int pokus = 0; pokus < 100; ++pokus) {
        // The mark is a random 32-bit number in base 36, at most 7 characters: 35 gives "z", 36
        // gives "10".
        const QString c = zaklad + u'/' +
                          nazev_slozky_behu(QCoreApplication::applicationPid(),
                                            QString::number(QRandomGenerator::global()->generate(), 36));
        if (QDir().mkdir(c))
            return c;
        // A name already taken is worth another mark; with nothing there, mkdir failed for a
        // reason a new name would not cure.
        if (!QFileInfo::exists(c))
            break;
    }
    return {};
}

SlozkaBehu::SlozkaBehu(const QString& kde, const QString& zamek) : m_nazevZamku(zamek) {
    const QString zaklad = bez_lomitka(kde);
    if (!QDir().mkpath(zaklad))
        throw chyba_slozky(zaklad);
    uklid_opustenych_slozek(zaklad, m_nazevZamku);
    m_cesta = nova_slozka_behu(zaklad);
    if (m_cesta.isEmpty())
        throw chyba_slozky(zaklad);
    m_zamek = std::make_unique<QLockFile>(soubor(m_nazevZamku));
    m_zamek->setStaleLockTime(0); // only a lock whose process has ended counts as stale
    if (!m_zamek->tryLock(0)) {
        m_zamek.reset();
        // The destructor doesn't run when the constructor throws, so the new folder is removed
        // here.
        QDir(m_cesta).removeRecursively();
        throw chyba_slozky(zaklad);
    }
}

SlozkaBehu::~SlozkaBehu() {
    if (!existuje()) {
        // Deleted from outside (with the program folder of a test, say): nothing to unlock. The
        // lock object is let go unused; its file handle closes with the process.
        (void)m_zamek.release();
        return;
    }
    // The lock is held while the files go, so the folder doesn't look abandoned meanwhile; rmdir
    // comes last because it removes only an empty folder.
    vyprazdni();
    m_zamek.reset(); // unlocks and removes the lock file
    QDir().rmdir(m_cesta);
}

bool SlozkaBehu::existuje() const {
    return QFileInfo::exists(soubor(m_nazevZamku));
}

void SlozkaBehu::vyprazdni() const {
    vyprazdni_slozku(m_cesta, m_nazevZamku);
}

namespace {

struct Registr {
    std::mutex zamek;
    std::map<std::pair<QString, QString>, std::unique_ptr<SlozkaBehu>> slozky;
};

Registr& registr() {
    static Registr r; // destroyed at the end of the process: its folders go with it
    return r;
}

} // namespace

QString slozka_behu(const QString& kde, const QString& zamek) {
    Registr& r = registr();
    // Held while the folder is made too, so threads asking at once get the same one.
    const std::lock_guard<std::mutex> z(r.zamek);
    std::unique_ptr<SlozkaBehu>& s = r.slozky[{bez_lomitka(kde), zamek}];
    if (!s || !s->existuje()) {
        // Cleared first: if the constructor throws, the entry stays empty and the next call tries
        // again.
        s.reset();
        s = std::make_unique<SlozkaBehu>(kde, zamek);
    }
    return s->cesta();
}

QString slozka_behu_programu(const QString& podslozka, const QString& programovaSlozka) {
    const QString zaklad = programovaSlozka.isEmpty() ? program_folder() : programovaSlozka;
    return slozka_behu(QDir(zaklad).filePath(podslozka));
}

QString pracovni_slozka(const QString& podslozka, const QString& programovaSlozka) {
    const QString zaklad = programovaSlozka.isEmpty() ? program_folder() : programovaSlozka;
    const QString cesta = QDir::cleanPath(QDir(zaklad).filePath(podslozka));
    if (!QDir().mkpath(cesta))
        throw Chyba(QStringLiteral("Složku %1 nelze vytvořit. %2")
                        .arg(QDir::toNativeSeparators(cesta), volne_misto(zaklad)));
    return cesta;
}

} // namespace vorna
