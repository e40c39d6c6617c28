#pragma once
// The PDF work of the stamping program, without Qt (the program starts quickly): qpdf's library
// and libpng. File names are UTF-8. Failures throw ChybaPdf with a Czech message (UTF-8).
#include <stdexcept>
#include <string>

namespace vorna::pdf {

class ChybaPdf : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A page as a viewer shows it: its visible box (CropBox within MediaBox, inherited from the
// page tree where the page has none) turned by its /Rotate, in PDF points.
struct Velikost {
    double sirka = 0;
    double vyska = 0;
    int otoceni = 0; // /Rotate made 0, 90, 180 or 270
};

int pocet_stran(const std::string& pdf);
Velikost velikost_strany(const std::string& pdf, int strana);

// Every ".pdf" of the file name (any letter case) replaced by "_stamped.pdf", the folder as it
// is; empty when the file name holds no ".pdf".
std::string cesta_orazitkovaneho(const std::string& pdf);

// The PNG `obrazek` onto page `strana`: its lower left corner at (x, y) points from the lower
// left corner of the page as shown, upright as shown, at 300 dpi, in a content stream of its own
// after the page's content, which is put between q and Q. Written to `vystup` under a temporary
// name and renamed when complete.
void orazitkuj(const std::string& pdf, const std::string& obrazek, double x, double y, int strana,
               const std::string& vystup);

} // namespace vorna::pdf
