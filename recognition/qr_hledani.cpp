#include "recognition/qr_hledani.h"
#include "common/chyba.h"
#include "common/soubory.h"
#include "tools/nastroje.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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
    ZpetDoProgramoveSlozky zpet;
    const QString slozka = program_folder() + QStringLiteral("vyber_dat");
    if (!QFileInfo(slozka).isDir())
        throw Chyba(QStringLiteral("Složka vyber_dat neexistuje: ") + QDir::toNativeSeparators(slozka));

    // 1. The pictures of the previous search go.
    for (const QString& stary : obrazky(slozka))
        QFile::remove(stary);

    // 2.-3. The extractor writes into the working folder: "vyber_dat" while it runs.
    {
        ZpetDoProgramoveSlozky poExtrakci;
        if (!QDir::setCurrent(slozka))
            throw Chyba(QStringLiteral("Nelze přejít do složky ") + QDir::toNativeSeparators(slozka));
        start_process(prikaz_extraktor(pdff), true);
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
