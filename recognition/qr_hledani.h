#pragma once
// Search for payment QR codes among the images embedded in a PDF.
#include "recognition/dataqr.h"
#include <QString>

namespace vorna {

// Extracts the PDF's images into a folder of this search below "vyber_dat" of the program
// folder ("<computer>-<process>-<number>", removed when the search ends), reads them with the
// barcode reader and parses what it finds into `data`. Searches at once (other workstations
// sharing the program folder, other runs, a load started while this one waits) never meet.
// Folders that ended runs of this computer left behind are removed on the way.
// True when QR payment data was stored from at least one image.
// Throws Chyba when "vyber_dat" is missing or the folder of the search cannot be made there.
bool Prohledat_fa(const QString& pdff, DataQr& data);
// The same search in the folder `slozka` (which must exist and is the caller's alone); the
// pictures stay there until the next search in it.
bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka);

// The name that the search folder number `poradi` of process `pid` on this computer has below
// `vyber` ("vyber_dat").
QString slozka_hledani_qr(const QString& vyber, qint64 pid, int poradi);

} // namespace vorna
