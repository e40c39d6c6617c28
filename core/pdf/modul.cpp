/*
 * Finds the shared library with the PDF functions, loads it at the first call of modul_pdf and
 * keeps the pointer to its table for later calls. A folder set with nastav_slozku_modulu_pdf
 * counts only until a load has succeeded.
 */
#include "core/pdf/modul.h"
#include "core/common/chyba.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"

#include <QDir>
#include <QLibrary>
#include <QStringList>
#include <mutex>

namespace vorna {

namespace {

QString& slozka_navic() {
    static QString s;
    return s;
}

// The folders the module is looked for in: the one set, the programs' own, the installed helpers'.
QStringList slozky_modulu() {
    QStringList s;
    if (!slozka_navic().isEmpty())
        s << add_backslash(slozka_navic());
    s << slozka_spustitelnych() << add_backslash(QDir::cleanPath(slozka_spustitelnych() + QStringLiteral("../lib/vornafpdf")));
    return s;
}

// The first folder whose library loads and has the entry function wins; the errors of the others
// are gathered for the exception. QLibrary's destructor does not unload, so the table outlives
// `knihovna`.
const RozhraniPdf* nacti_modul() {
    QStringList chyby;
    for (const QString& slozka : slozky_modulu()) {
        QLibrary knihovna(slozka + QStringLiteral("vornafpdf-pdf"));
        if (!knihovna.load()) {
            chyby << knihovna.errorString();
            continue;
        }
        using Vstup = const RozhraniPdf* (*)();
        if (const auto vstup = reinterpret_cast<Vstup>(knihovna.resolve(k_vstupModuluPdf)))
            return vstup();
        chyby << knihovna.errorString();
    }
    throw Chyba(QStringLiteral("Modul pro práci s PDF (vornafpdf-pdf) nelze načíst: %1").arg(chyby.join(u"; ")));
}

} // namespace

const RozhraniPdf& modul_pdf() {
    static std::mutex zamek;
    static const RozhraniPdf* modul = nullptr;
    const std::lock_guard<std::mutex> z(zamek);
    // A failed load throws before the assignment, so the next call searches again.
    if (!modul)
        modul = nacti_modul();
    return *modul;
}

void nastav_slozku_modulu_pdf(const QString& slozka) {
    slozka_navic() = slozka;
}

} // namespace vorna
