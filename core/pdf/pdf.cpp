/*
 * Gives the programs the module's PDF functions with Qt strings: names go in as UTF-8, and a
 * pdf::ChybaPdf comes out as Chyba with the same text. Each call gets the table from modul_pdf, so
 * the first one may load the module.
 */
#include "core/pdf/pdf.h"
#include "core/pdf/modul.h"

namespace vorna {

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

template <typename F>
auto s_chybou(F f) {
    try {
        return f();
    } catch (const pdf::ChybaPdf& e) {
        throw Chyba(QString::fromUtf8(e.what()));
    }
}

} // namespace

int pocet_stran_pdf(const QString& pdf) {
    return s_chybou([&] { return modul_pdf().pocet_stran(utf8(pdf)); });
}

VelikostStrany velikost_strany(const QString& pdf, int strana) {
    return s_chybou([&] {
        const pdf::Velikost v = modul_pdf().velikost_strany(utf8(pdf), strana);
        return VelikostStrany{v.sirka, v.vyska, v.otoceni};
    });
}

// Goes without s_chybou: the module's function only rewrites the string and throws no ChybaPdf.
QString cesta_orazitkovaneho(const QString& pdf) {
    return QString::fromStdString(modul_pdf().cesta_orazitkovaneho(utf8(pdf)));
}

void orazitkuj_pdf(const QString& pdf, const QString& obrazek, double x, double y, int strana,
                   const QString& vystup) {
    s_chybou([&] {
        modul_pdf().orazitkuj(utf8(pdf), utf8(obrazek), x, y, strana, utf8(vystup));
        return 0;
    });
}

} // namespace vorna
