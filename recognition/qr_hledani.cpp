#include "recognition/qr_hledani.h"
#include "common/chyba.h"
#include "common/soubory.h"
#include "tools/nastroje.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace vorna {

namespace {

// An extracted picture: its name holds ".png", ".jpg" or ".bmp" in exactly that letter case.
// Only the name is looked at, so a program folder whose path happens to hold such a text
// does not turn the tools beside the pictures into pictures.
bool je_obrazek(const QString& nazev) {
    return nazev.contains(QStringLiteral(".png"), Qt::CaseSensitive) ||
           nazev.contains(QStringLiteral(".jpg"), Qt::CaseSensitive) ||
           nazev.contains(QStringLiteral(".bmp"), Qt::CaseSensitive);
}

// The pictures directly in the folder, in the order in which the file system lists them.
QStringList obrazky(const QString& slozka) {
    QStringList vysledek;
    QDirIterator it(slozka, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString cesta = it.next();
        if (je_obrazek(it.fileName()))
            vysledek.append(cesta);
    }
    return vysledek;
}

// Makes the program folder the working folder again when the search ends, however it ends.
class ZpetDoProgramoveSlozky {
  public:
    ZpetDoProgramoveSlozky() = default;
    ~ZpetDoProgramoveSlozky() { QDir::setCurrent(program_folder()); }
    ZpetDoProgramoveSlozky(const ZpetDoProgramoveSlozky&) = delete;
    ZpetDoProgramoveSlozky& operator=(const ZpetDoProgramoveSlozky&) = delete;
};

} // namespace

bool Prohledat_fa(const QString& pdff, DataQr& data) {
    return Prohledat_fa(pdff, data, program_folder() + QStringLiteral("vyber_dat"));
}

bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka) {
    ZpetDoProgramoveSlozky zpet;
    if (!QFileInfo(slozka).isDir())
        throw Chyba(QStringLiteral("Složka vyber_dat neexistuje: ") + QDir::toNativeSeparators(slozka));

    // One search at a time in a folder: another run (a second program started from the same
    // folder, or a load started while this one waits for the reader) would delete this run's
    // pictures or read them as its own. The lock goes with its process, so a crashed run
    // does not block the folder.
    QLockFile zamek(slozka + QStringLiteral("/.hledani_qr.lock"));
    zamek.setStaleLockTime(0);
    if (!zamek.tryLock(0))
        throw Chyba(QStringLiteral("Ve složce %1 právě hledá QR kódy jiné načítání dokladu "
                                   "(i z jiného spuštění programu). Načtěte doklad znovu, až skončí.")
                        .arg(QDir::toNativeSeparators(slozka)));

    // 1. The pictures of the previous search go.
    for (const QString& stary : obrazky(slozka))
        QFile::remove(stary);

    // 2.-3. The extractor writes into the working folder: the search folder while it runs.
    {
        ZpetDoProgramoveSlozky poExtrakci;
        if (!QDir::setCurrent(slozka))
            throw Chyba(QStringLiteral("Nelze přejít do složky ") + QDir::toNativeSeparators(slozka));
        Proces extraktor = prikaz_extraktor(pdff);
        extraktor.slozka = slozka;
        start_process(extraktor, true);
    }

    // 4.-5. Every picture is read; a later code overwrites the keys it shares with an earlier one.
    bool nalezeno = false;
    QStringList radky;
    for (const QString& obrazek : obrazky(slozka)) {
        radky.clear();
        run_captured(prikaz_ctecka_kodu(obrazek), radky);
        if (!radky.join(QString()).isEmpty() && nacti_qrkod(data, radky))
            nalezeno = true;
    }
    return nalezeno;
}

} // namespace vorna
