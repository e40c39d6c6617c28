#pragma once
// The PDF work done with qpdf's library lives in a module of its own, "vornafpdf-pdf" (a shared
// library in the program folder beside the programs; installed, in lib/vornafpdf/ with the
// helpers), which the programs load at its first use: they start without qpdf and the chain of
// libraries it pulls in (GnuTLS, Nettle, GMP, …). The module is built with the programs, so the
// functions below pass C++ and Qt types and throw as they do inside a program.
#include "core/pdf/jadro.h"

#include <QString>
#include <string>

namespace vorna {

struct ObsahPdf;

struct RozhraniPdf {
    // jadro.h; they throw pdf::ChybaPdf
    int (*pocet_stran)(const std::string& pdf);
    pdf::Velikost (*velikost_strany)(const std::string& pdf, int strana);
    std::string (*cesta_orazitkovaneho)(const std::string& pdf);
    void (*orazitkuj)(const std::string& pdf, const std::string& obrazek, double x, double y, int strana,
                      const std::string& vystup);
    // core/recognition/vlozene.h: obsah_pdf; never throws
    ObsahPdf (*obsah_pdf)(const QString& pdf);
};

// The module's functions, the module loaded at the first call. Throws Chyba (Czech, naming the
// module and the folders searched) when it is not there or cannot be loaded.
const RozhraniPdf& modul_pdf();

// A folder searched for the module before the programs' own (the tests: the build's program folder).
void nastav_slozku_modulu_pdf(const QString& slozka);

// What the module exports: the function that returns its table (extern "C", no C++ name).
inline constexpr char k_vstupModuluPdf[] = "vorna_modul_pdf";

} // namespace vorna
