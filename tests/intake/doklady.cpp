/*
 * Builds the sample invoices for the intake tests: a payment code, an ISDOC text, and PDFs made
 * from one picture. Both PDF builders take the same path: a PNG is written beside the target, the
 * PDF is made from it, and a distinguishing tail is appended last. The PNG is left on disk next to
 * the PDF, so callers should pass a path in a temporary folder. A picture or tail that cannot be
 * written throws instead of leaving the test to run on an incomplete document.
 */
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include <QFile>
#include <QImage>
#include <QPainter>

namespace vorna::test {

QByteArray platebni_kod() {
    // These values differ from the ISDOC sample on purpose-relevant fields: symbol 222 against
    // 111, amount 480.50 against 1210.00, due on the 20th against the 15th. A test that uses both
    // can tell which source a result came from.
    return QByteArrayLiteral("SPD*1.0*ACC:CZ6508000000192000145399*AM:480.50*CC:CZK*X-VS:222*DT:20240320*"
                             "MSG:PLATBA ZA FAKTURU");
}

QByteArray isdoc_text(const QString& vs) {
    // The two placeholders are filled by one arg() call in a single pass, so %2 may stand before
    // %1. The values go in without XML escaping, so `vs` must not hold markup characters.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="http://isdoc.cz/namespace/2013" version="6.0.1">
  <DocumentType>1</DocumentType>
  <ID>%2</ID>
  <IssueDate>2024-03-01</IssueDate>
  <TaxPointDate>2024-02-29</TaxPointDate>
  <AccountingSupplierParty>
    <Party>
      <PartyIdentification><ID>12345678</ID></PartyIdentification>
      <PartyName><Name>Dodavatel ISDOC s.r.o.</Name></PartyName>
      <PartyTaxScheme><CompanyID>CZ12345678</CompanyID><TaxScheme>VAT</TaxScheme></PartyTaxScheme>
    </Party>
  </AccountingSupplierParty>
  <TaxTotal>
    <TaxSubTotal>
      <TaxableAmount>1000.00</TaxableAmount>
      <TaxAmount>210.00</TaxAmount>
      <TaxInclusiveAmount>1210.00</TaxInclusiveAmount>
      <DifferenceTaxableAmount>1000.00</DifferenceTaxableAmount>
      <DifferenceTaxAmount>210.00</DifferenceTaxAmount>
      <DifferenceTaxInclusiveAmount>1210.00</DifferenceTaxInclusiveAmount>
      <TaxCategory><Percent>21</Percent></TaxCategory>
    </TaxSubTotal>
    <TaxAmount>210.00</TaxAmount>
  </TaxTotal>
  <LegalMonetaryTotal>
    <TaxExclusiveAmount>1000.00</TaxExclusiveAmount>
    <TaxInclusiveAmount>1210.00</TaxInclusiveAmount>
  </LegalMonetaryTotal>
  <PaymentMeans>
    <Payment>
      <PaidAmount>1210.00</PaidAmount>
      <PaymentMeansCode>42</PaymentMeansCode>
      <Details>
        <PaymentDueDate>2024-03-15</PaymentDueDate>
        <ID>123456789</ID>
        <BankCode>0800</BankCode>
        <VariableSymbol>%1</VariableSymbol>
      </Details>
    </Payment>
  </PaymentMeans>
</Invoice>
)")
        // each variable symbol its own invoice number, as a supplier numbers its invoices
        .arg(vs, vs == QStringLiteral("111") ? QStringLiteral("FV2024001") : QStringLiteral("FV") + vs)
        .toUtf8();
}

namespace {
// Each document its own bytes, as two real documents have: a comment after the end of the PDF
// names its file (a second save of the same bytes is refused as a duplicate).
void vlastni_bajty(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::Append) || f.write("% " + path.toUtf8() + '\n') <= 0)
        throw std::runtime_error("cannot write the PDF");
}
} // namespace

void pdf_s_qr(const QString& path, const QByteArray& kod) {
    const QString png = path + QStringLiteral(".qr.png");
    qr_png(kod, png);
    pdf_z_obrazku({png}, path);
    vlastni_bajty(path);
}

void pdf_bez_qr(const QString& path) {
    QImage obr(240, 160, QImage::Format_Grayscale8);
    obr.fill(255);
    QPainter p(&obr);
    p.fillRect(40, 40, 160, 30, Qt::black);
    // The painter must let go of the image before it is saved.
    p.end();
    const QString png = path + QStringLiteral(".logo.png");
    if (!obr.save(png, "PNG"))
        throw std::runtime_error("cannot write the picture");
    pdf_z_obrazku({png}, path);
    vlastni_bajty(path);
}

QByteArray obsah(const QString& path) {
    QFile f(path);
    // An empty result can mean an empty file as well as an unreadable one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vorna::test
