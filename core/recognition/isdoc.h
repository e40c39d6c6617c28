#pragma once
// Reader of ISDOC invoice files (the Czech XML invoice format).
#include "core/common/formular.h"
#include "core/recognition/dataqr.h"
#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace vorna {

// Reads the ISDOC file into the document form and the QR data table.
// Throws Chyba (Czech message) for a file that cannot be read or parsed or a missing element
// on a path; ChybaPrevodu for a date that is present but not "YYYY-MM-DD" (the fields before
// it stay written). A missing or empty date leaves its field empty.
// A file with a DOCTYPE, with elements nested deeper than 64 levels or larger than 8 MiB is
// refused (Chyba naming the file) before it is parsed; external entities and DTDs are never read.
// The rate lines go into the QR data's buckets by the rate's value (klice_sazby: 21 %, 12 % or
// 15 %, 10 %, and the exempt 0 % base).
// The currency (LocalCurrencyCode, the currency of the amounts read) goes into the form as
// mena_dokladu writes it; without one the form keeps its currency.
// The supplier's PartyTaxScheme is optional (no DIČ); the variable symbol and the due date come
// from the first Payment whose Details carry them.
void CtiXmlIsdoc(const QString& soubor, Formular& form, DataQr& data);

// The largest invoice file read (ISDOC, an e-invoice): far above any real invoice, far below
// what would keep the window busy or take the machine's memory.
constexpr qint64 k_nejvetsi_xml = 8 * 1024 * 1024; // 8 MiB

// The hardened reader of invoice XML: refuses (Chyba) more than k_nejvetsi_xml bytes, a DOCTYPE,
// elements nested deeper than 64 levels and text that is not well-formed, before anything is
// expanded or built. `popis` names the file in the messages ("Soubor ISDOC …", "E-faktura …"),
// `druh` is what such a file is ("faktura ISDOC").
QDomDocument nacti_xml_bezpecne(const QByteArray& obsah, const QString& popis, const QString& druh);

} // namespace vorna
