// The module "vornafpdf-pdf": the table of its functions (core/pdf/modul.h), here because it holds
// the recognition's reading of a PDF.
#include "core/pdf/modul.h"
#include "core/recognition/vlozene.h"

namespace vorna {
ObsahPdf obsah_pdf_qpdf(const QString& pdf); // core/recognition/obsah_pdf.cpp
} // namespace vorna

extern "C" Q_DECL_EXPORT const vorna::RozhraniPdf* vorna_modul_pdf() {
    static const vorna::RozhraniPdf r{&vorna::pdf::pocet_stran, &vorna::pdf::velikost_strany,
                                      &vorna::pdf::cesta_orazitkovaneho, &vorna::pdf::orazitkuj,
                                      &vorna::obsah_pdf_qpdf};
    return &r;
}
