#pragma once
// Scans and phone photos of PDF pages, made at test time from text-layer PDFs: each page rendered
// by mutool at the scan's resolution, then turned, skewed, warped, lit, blurred and made noisy by
// ImageMagick as drawn from a seed, and the pictures joined into a picture-only PDF by img2pdf (the
// page size follows the pictures' resolution, as a scanner's PDF has it).
#include <QString>
#include <QtGlobal>

namespace vorna::test {

struct VolbySkenu {
    int dpi = 300;
    int otoceni = 0;            // 0, 90, 180, 270: clockwise, as the sheet lay on the glass
    double sklon = 0;           // degrees, clockwise
    double sum = 0.2;           // Gaussian noise (ImageMagick's -attenuate)
    double rozmazani = 0;       // sigma of a blur in pixels
    bool perspektiva = false;   // a phone photo: the sheet's far edge narrower, off to one side
    bool svetlo = false;        // light falling off across the sheet (a lamp, a shadow)
    bool jpeg = false;          // stored as a JPEG (quality 80), as phones and many scanners do
};

// A description of the options for the messages of tests ("300 dpi, 180°, sklon 2.0°, …").
QString popis_skenu(const VolbySkenu& v);

// Options drawn from `seminko`: resolution 200 or 300 dpi, any quarter turn, a skew up to 3°,
// noise and blur, and in one of three a phone photo (perspective, uneven light, JPEG).
VolbySkenu nahodny_sken(quint32 seminko);

// Writes the scan of every page of `textovePdf` into `pdf`; `slozka` takes the working files.
// Throws std::runtime_error when a tool fails.
void naskenuj(const QString& textovePdf, const QString& pdf, const VolbySkenu& v, quint32 seminko,
              const QString& slozka);

} // namespace vorna::test
