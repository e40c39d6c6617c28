/*
 * Places a scan's work folder under "sken" and leaves making, locking and removing it to
 * SlozkaBehu; the object keeps the path, from which the file names are built.
 */
#include "core/scan/slozka_skenu.h"

#include "core/common/chyba.h"
#include "core/common/slozka_behu.h"
#include "core/common/soubory.h"

#include <QDir>

namespace vorna {

namespace {

const QString k_zamek = QStringLiteral(".sken.lock");

} // namespace

QString slozka_skenu(const QString& programovaSlozka) {
    return QDir(programovaSlozka.isEmpty() ? program_folder() : programovaSlozka)
        .filePath(QStringLiteral("sken"));
}

QString nazev_slozky_skenu(qint64 pid, const QString& znacka) {
    return nazev_slozky_behu(pid, znacka);
}

SlozkaSkenu::SlozkaSkenu(const QString& programovaSlozka) {
    const QString sken = slozka_skenu(programovaSlozka);
    try {
        m_slozka = std::make_unique<SlozkaBehu>(sken, k_zamek);
    } catch (const Chyba&) {
        // The general error is replaced by one that names the scan folder and the likely causes.
        throw Chyba(
            QStringLiteral("Pracovní složku skenu nelze ve složce %1 vytvořit (je disk plný, nebo chybí "
                           "právo zápisu?).")
                .arg(QDir::toNativeSeparators(sken)));
    }
    m_cesta = m_slozka->cesta();
}

// Defined here because the header only declares SlozkaBehu, and unique_ptr needs the whole type to
// delete it.
SlozkaSkenu::~SlozkaSkenu() = default;

} // namespace vorna
