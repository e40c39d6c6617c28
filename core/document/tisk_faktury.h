#pragma once
// The PDF of an invoice that came as XML alone (UBL, CII, ZUGFeRD 1.0, ISDOC without a PDF): a
// plain page or two drawn with QPdfWriter, so that the document is shown, stamped and archived as
// any PDF is, the XML being its companion.
#include "core/recognition/efaktura.h"
#include <QString>

namespace vorna {

// Draws the invoice into the PDF `cil` (A4, Czech labels, DejaVu Sans): the heading with the
// kind and number of the document, the supplier and the customer with their IČ and DIČ, the dates,
// the variable symbol and the payment details, the lines (the first k_nejviceRadku of them; the rest
// are counted), the VAT recapitulation and the totals. `puvod` names the XML in the page's footer.
// The file is written under a temporary name and renamed when whole. Needs a QGuiApplication (the
// headless tools make one on the offscreen platform). Throws Chyba with a Czech message when the
// file cannot be written or no QGuiApplication runs.
void vykresli_fakturu(const EFakturaDoklad& f, const QString& cil, const QString& puvod);

constexpr int k_nejviceRadku = 200;

} // namespace vorna
