#pragma once
// Reader of ISDOC invoice files (the Czech XML invoice format).
#include "core/common/formular.h"
#include "core/recognition/dataqr.h"
#include <QString>

namespace vorna {

// Reads the ISDOC file into the document form and the QR data table.
// Throws Chyba (Czech message) for a file that cannot be read or parsed or a missing element
// on a path; ChybaPrevodu for a date that is present but not "YYYY-MM-DD" (the fields before
// it stay written). A missing or empty date leaves its field empty.
// A file with a DOCTYPE, with elements nested deeper than 64 levels or larger than 8 MiB is
// refused (Chyba naming the file) before it is parsed; external entities and DTDs are never read.
// The supplier's PartyTaxScheme is optional (no DIČ); the variable symbol and the due date come
// from the first Payment whose Details carry them.
void CtiXmlIsdoc(const QString& soubor, Formular& form, DataQr& data);

} // namespace vorna
