#pragma once
// E-invoices drawn at random from a seed, in every syntax and every container the program reads,
// with what the form must show for each: UBL 2.1 (Invoice, CreditNote), CII (Factur-X / ZUGFeRD
// 2.x), the ZUGFeRD 1.0 Cross Industry Document and ISDOC; embedded in a PDF, beside it, as XML
// alone, in an ISDOCX with or without its PDF. One to three VAT rates (21, 12, 0 %), CZK or EUR,
// credit notes, suppliers who are no VAT payers, a variable symbol or another payment reference,
// namespace prefixes and Czech letters. The tests use fixed seeds; the benchmark reports the
// accuracy on other seeds only.
#include "core/common/formular.h"
#include <QByteArray>
#include <QMap>
#include <QString>

namespace vorna::test {

enum class ObalEFaktury {
    VlozenaVPdf, // embedded in a PDF under its conventional name
    VedlePdf,    // the PDF's ".xml" (or ".isdoc") companion
    SamotneXml,  // the XML alone: its PDF is drawn
    Isdocx,      // an ISDOCX with its PDF (ISDOC only)
    IsdocxBezPdf // an ISDOCX without a PDF (ISDOC only)
};

struct NahodnaEFaktura {
    QString syntaxe; // "UBL", "CII", "ZUGFeRD 1.0", "ISDOC"
    ObalEFaktury obal = ObalEFaktury::SamotneXml;
    QByteArray xml;
    QMap<Pole, QString> ocekavane; // every field of the form it fills; absent = stays empty
    QString popis() const;
};

NahodnaEFaktura nahodna_efaktura(quint32 seed);

// Writes the document into `slozka` as its container says and returns the file a route is given
// (the PDF, the XML or the ISDOCX). Needs qpdf and zip; throws std::runtime_error when they fail.
QString zapis_efakturu(const NahodnaEFaktura& f, const QString& slozka);

} // namespace vorna::test
