#pragma once
// PDF files read and changed with qpdf's library, for the core with Qt's types (jadro.h does the
// work): the size of a page as it is shown, the number of pages, and the stamp picture placed onto
// a page. Failures throw Chyba with a Czech message.
#include "core/common/chyba.h"
#include <QString>

namespace vorna {

// A page as a viewer shows it: its visible box (CropBox within MediaBox, inherited from the
// page tree where the page has none) turned by its /Rotate, in PDF points.
struct VelikostStrany {
    double sirka = 0;
    double vyska = 0;
    int otoceni = 0; // /Rotate made 0, 90, 180 or 270
};

// Number of pages of the PDF (also one encrypted with an empty user password).
int pocet_stran_pdf(const QString& pdf);

// Size of the page `strana` (counted from 1) as it is shown.
VelikostStrany velikost_strany(const QString& pdf, int strana = 1);

// The stamped copy of a PDF: every ".pdf" of the file name (any letter case) replaced by
// "_stamped.pdf"; the folder stays as it is. Empty when the name holds no ".pdf".
QString cesta_orazitkovaneho(const QString& pdf);

// Places the PNG picture `obrazek` onto the page `strana` of `pdf`
// and writes the result to `vystup`. The picture's lower left corner lies at (x, y) points from
// the lower left corner of the page as it is shown (rotation taken into account), the picture
// upright as the page is viewed, drawn at 300 dpi (pixels × 72 / 300 points). It goes into a
// content stream of its own after the page's content, which is put between q and Q so that
// the graphics state the page leaves behind does not touch it. `vystup` is written under a
// temporary name and renamed when complete: on a failure it is not there.
void orazitkuj_pdf(const QString& pdf, const QString& obrazek, double x, double y, int strana,
                   const QString& vystup);

} // namespace vorna
