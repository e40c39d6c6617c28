#pragma once
// Search for payment QR codes among the images embedded in a PDF.
#include "recognition/dataqr.h"
#include <QString>

namespace vorna {

// Extracts the PDF's images into "vyber_dat" below the program folder, reads each
// with the barcode reader and parses what it finds into `data`.
// True when QR payment data was stored from at least one image.
// Throws Chyba when "vyber_dat" is missing, or when another search (of this or another
// process) is running in it: one search at a time per folder.
bool Prohledat_fa(const QString& pdff, DataQr& data);
// The same search in the folder `slozka` (which must exist) instead of "vyber_dat".
bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka);

} // namespace vorna
