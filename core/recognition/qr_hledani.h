#pragma once
// Search for payment QR codes among the images embedded in a PDF.
#include "core/recognition/dataqr.h"
#include <QString>

namespace vorna {

// Extracts the PDF's images into a folder of this search below "vyber_dat" of the program
// folder, reads them with the barcode reader and parses what it finds into `data`. The search
// folder is a numbered folder in the folder of this process, "<computer>-<process>-<mark>" (made
// at the first search, locked while the process runs, removed at its end); the search folder is
// removed when the search ends. Searches at once (other workstations sharing the program folder,
// other runs, a load started while this one waits) never meet. Folders that ended runs of this
// computer left behind are removed when the folder of a process is made (the run folders of
// core/common/slozka_behu.h). A missing "vyber_dat" is made.
// True when QR payment data was stored from at least one image.
// Throws Chyba when "vyber_dat" or no folder can be made there.
bool Prohledat_fa(const QString& pdff, DataQr& data);
// The same search in the folder `slozka` (which must exist and is the caller's alone); the
// pictures stay there until the next search in it.
bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka);

// The same searches over the pictures `objekty` alone (their object numbers in the PDF); with
// none, nothing is extracted and the result is false.
bool Prohledat_fa(const QString& pdff, DataQr& data, const QList<int>& objekty);
bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka, const QList<int>& objekty);

// The name of the folder of process `pid` on this computer below `vyber` ("vyber_dat"), with the
// mark `znacka` that tells runs with the same process id apart.
QString slozka_procesu_qr(const QString& vyber, qint64 pid, const QString& znacka);

} // namespace vorna
