/*
 * Builds sample invoices and the containers that carry them, for tests of invoice recognition. One
 * group of functions fills fixed XML templates from a DataFaktury and returns UTF-8 bytes. Another
 * writes PDFs: plain or positioned text drawn through Qt, attachments added by the qpdf tool, or a
 * file assembled object by object when the test needs control over how attachments are stored. The
 * rest compress bytes or pack a folder. The functions share no state, so a test chains them
 * itself, for example by saving an XML result and then attaching it to a drawn PDF.
 */
#include "tests/rozpoznani/faktury.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <stdexcept>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace vorna::test {

namespace {

// Turns an ISO date into the compact form the CII template declares with format 102, so 2024-05-31
// becomes 20240531. The parameter is a copy, so the caller's string keeps its dashes.
QString bez_pomlcek(QString d) {
    return d.remove(u'-');
}

} // namespace

// Produces a UBL Invoice or, when dobropis is set, a CreditNote from one template. The two VAT
// subtotals are fixed at 1000.00 + 210.00 and 500.00 + 60.00, while the totals come from d. The
// document therefore adds up only with zaklad 1500.00, dph 270.00 and celkem 1770.00. Values go in
// as they are, so text with XML special characters must arrive already escaped.
QByteArray ubl(const DataFaktury& d) {
    // The root name fills both the opening and the closing tag through %1, and it has to agree
    // with the namespace and the type code chosen below.
    const QString koren = d.dobropis ? u"CreditNote"_s : u"Invoice"_s;
    const QString ns = d.dobropis ? u"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"_s
                                  : u"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"_s;
    const QString typ = d.dobropis ? u"<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>"_s
                                   : u"<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>"_s;
    // A credit note states its due date in the payment means (UBL 2.1 CreditNote has no DueDate).
    const QString splatnost = d.dobropis ? QString() : u"<cbc:DueDate>%1</cbc:DueDate>"_s.arg(d.splatnost);
    // Exactly one of the two due date strings is filled. The other stays empty, and its
    // placeholder simply vanishes from the output.
    const QString splatnostPlatby =
        d.dobropis ? u"<cbc:PaymentDueDate>%1</cbc:PaymentDueDate>"_s.arg(d.splatnost) : QString();
    // A numbered placeholder may occur several times: %8 puts the same currency on each amount
    // except the XXX one, and %17 serves both the line total and the total without tax. The two
    // rates are deliberately unlike in form, 21 with category S and 12.00 with category AA, so a
    // reader has to compare them as numbers.
    const QString x =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        u"<%1 xmlns=\"%2\" xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\" "
        u"xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
        u"<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0</cbc:CustomizationID>\n"
        u"<cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>\n"
        u"<cbc:ID>%3</cbc:ID>\n<cbc:IssueDate>%4</cbc:IssueDate>\n%5\n%6\n"
        u"<cbc:TaxPointDate>%7</cbc:TaxPointDate>\n"
        u"<cbc:DocumentCurrencyCode>%8</cbc:DocumentCurrencyCode>\n"
        u"<cac:AccountingSupplierParty><cac:Party>\n"
        u"<cbc:EndpointID schemeID=\"9929\">%9</cbc:EndpointID>\n"
        u"<cac:PartyName><cbc:Name>%10</cbc:Name></cac:PartyName>\n"
        u"<cac:PostalAddress><cbc:StreetName>Pražská 12</cbc:StreetName><cbc:CityName>Brno</cbc:CityName>"
        u"<cac:Country><cbc:IdentificationCode>CZ</cbc:IdentificationCode></cac:Country></cac:PostalAddress>\n"
        u"<cac:PartyTaxScheme><cbc:CompanyID>%9</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>\n"
        u"<cac:PartyLegalEntity><cbc:RegistrationName>%10</cbc:RegistrationName><cbc:CompanyID>%11</cbc:CompanyID></cac:PartyLegalEntity>\n"
        u"</cac:Party></cac:AccountingSupplierParty>\n"
        u"<cac:AccountingCustomerParty><cac:Party>\n"
        u"<cac:PartyTaxScheme><cbc:CompanyID>%12</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>\n"
        u"<cac:PartyLegalEntity><cbc:RegistrationName>%13</cbc:RegistrationName><cbc:CompanyID>27082440</cbc:CompanyID></cac:PartyLegalEntity>\n"
        u"</cac:Party></cac:AccountingCustomerParty>\n"
        u"<cac:PaymentMeans><cbc:PaymentMeansCode>30</cbc:PaymentMeansCode>%14<cbc:PaymentID>%15</cbc:PaymentID>"
        u"<cac:PayeeFinancialAccount><cbc:ID>CZ6508000000192000145399</cbc:ID></cac:PayeeFinancialAccount></cac:PaymentMeans>\n"
        u"<cac:TaxTotal><cbc:TaxAmount currencyID=\"%8\">%16</cbc:TaxAmount>\n"
        u"<cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"%8\">1000.00</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"%8\">210.00</cbc:TaxAmount>"
        u"<cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>21</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal>\n"
        u"<cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"%8\">500.00</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"%8\">60.00</cbc:TaxAmount>"
        u"<cac:TaxCategory><cbc:ID>AA</cbc:ID><cbc:Percent>12.00</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal>\n"
        u"</cac:TaxTotal>\n"
        // The VAT in the currency of the seller's accounts, as EN 16931 allows (BT-111): not the one shown.
        u"<cac:TaxTotal><cbc:TaxAmount currencyID=\"XXX\">9999.99</cbc:TaxAmount></cac:TaxTotal>\n"
        u"<cac:LegalMonetaryTotal><cbc:LineExtensionAmount currencyID=\"%8\">%17</cbc:LineExtensionAmount>"
        u"<cbc:TaxExclusiveAmount currencyID=\"%8\">%17</cbc:TaxExclusiveAmount>"
        u"<cbc:TaxInclusiveAmount currencyID=\"%8\">%18</cbc:TaxInclusiveAmount>"
        u"<cbc:PayableAmount currencyID=\"%8\">%18</cbc:PayableAmount></cac:LegalMonetaryTotal>\n"
        u"</%1>\n"_s;
    // The position of each argument is its placeholder number, so a new value in the middle means
    // renumbering the template. One call with all the values replaces them in a single pass, so a
    // percent sign and digit inside a name is not expanded again. The bytes match the encoding the
    // XML header declares.
    return x.arg(koren, ns, d.cislo, d.vystaveno, splatnost, typ, d.plneni, d.mena, d.dic, d.prodavajici, d.ico,
                 d.dicKupujiciho, d.kupujici, splatnostPlatby, d.vs, d.dph, d.zaklad, d.celkem)
        .toUtf8();
}

// Produces the same kind of invoice in CII syntax. Here a credit note differs only in its type
// code, 381 instead of 380; the root element stays the same. As in ubl, the tax breakdown is
// fixed, and its sums fit only a base of 1500.00 and VAT of 270.00.
QByteArray cii(const DataFaktury& d) {
    // The seller has two tax registrations, and the FC one comes before the VA one. Code that
    // takes the first instead of looking at schemeID would pick up 123/456/7890 in place of the
    // VAT number.
    const QString x =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        u"<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
        u"xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\" "
        u"xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n"
        u"<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
        u"<ram:ID>urn:cen.eu:en16931:2017</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>\n"
        u"<rsm:ExchangedDocument><ram:ID>%1</ram:ID><ram:TypeCode>%2</ram:TypeCode>"
        u"<ram:IssueDateTime><udt:DateTimeString format=\"102\">%3</udt:DateTimeString></ram:IssueDateTime></rsm:ExchangedDocument>\n"
        u"<rsm:SupplyChainTradeTransaction>\n"
        u"<ram:ApplicableHeaderTradeAgreement>\n"
        u"<ram:SellerTradeParty><ram:Name>%4</ram:Name>"
        u"<ram:SpecifiedLegalOrganization><ram:ID>%5</ram:ID></ram:SpecifiedLegalOrganization>"
        u"<ram:PostalTradeAddress><ram:CountryID>CZ</ram:CountryID></ram:PostalTradeAddress>"
        u"<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"FC\">123/456/7890</ram:ID></ram:SpecifiedTaxRegistration>"
        u"<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"VA\">%6</ram:ID></ram:SpecifiedTaxRegistration></ram:SellerTradeParty>\n"
        u"<ram:BuyerTradeParty><ram:Name>%7</ram:Name><ram:SpecifiedTaxRegistration><ram:ID schemeID=\"VA\">%8</ram:ID>"
        u"</ram:SpecifiedTaxRegistration></ram:BuyerTradeParty>\n"
        u"</ram:ApplicableHeaderTradeAgreement>\n"
        u"<ram:ApplicableHeaderTradeDelivery><ram:ActualDeliverySupplyChainEvent><ram:OccurrenceDateTime>"
        u"<udt:DateTimeString format=\"102\">%9</udt:DateTimeString></ram:OccurrenceDateTime></ram:ActualDeliverySupplyChainEvent>"
        u"</ram:ApplicableHeaderTradeDelivery>\n"
        u"<ram:ApplicableHeaderTradeSettlement>\n"
        u"<ram:PaymentReference>%10</ram:PaymentReference><ram:InvoiceCurrencyCode>%11</ram:InvoiceCurrencyCode>\n"
        u"<ram:ApplicableTradeTax><ram:CalculatedAmount>210.00</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode>"
        u"<ram:BasisAmount>1000.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>21</ram:RateApplicablePercent></ram:ApplicableTradeTax>\n"
        u"<ram:ApplicableTradeTax><ram:CalculatedAmount>60.00</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode>"
        u"<ram:BasisAmount>500.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>12</ram:RateApplicablePercent></ram:ApplicableTradeTax>\n"
        u"<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime><udt:DateTimeString format=\"102\">%12</udt:DateTimeString>"
        u"</ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>\n"
        u"<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:LineTotalAmount>%13</ram:LineTotalAmount>"
        u"<ram:TaxBasisTotalAmount>%13</ram:TaxBasisTotalAmount><ram:TaxTotalAmount currencyID=\"%11\">%14</ram:TaxTotalAmount>"
        u"<ram:GrandTotalAmount>%15</ram:GrandTotalAmount><ram:DuePayableAmount>%15</ram:DuePayableAmount>"
        u"</ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n"
        u"</ram:ApplicableHeaderTradeSettlement>\n"
        u"</rsm:SupplyChainTradeTransaction>\n</rsm:CrossIndustryInvoice>\n"_s;
    // The three dates lose their dashes here, because DataFaktury is shared with the templates
    // that print them unchanged.
    return x.arg(d.cislo, d.dobropis ? u"381"_s : u"380"_s, bez_pomlcek(d.vystaveno), d.prodavajici, d.ico, d.dic,
                 d.kupujici, d.dicKupujiciho, bez_pomlcek(d.plneni), d.vs, d.mena, bez_pomlcek(d.splatnost),
                 d.zaklad, d.dph, d.celkem)
        .toUtf8();
}

// Produces an ISDOC invoice with dates left in the form d holds them. The document type is always
// 1, and neither the currency nor the buyer from d is written. The single subtotal is fixed at
// 1000.00 + 210.00 = 1210.00 for the 21 percent rate.
QByteArray isdoc(const DataFaktury& d) {
    const QString x =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        u"<Invoice xmlns=\"http://isdoc.cz/namespace/2013\" version=\"6.0.1\">\n"
        u"<DocumentType>1</DocumentType><ID>%1</ID><IssueDate>%2</IssueDate><TaxPointDate>%3</TaxPointDate>\n"
        u"<AccountingSupplierParty><Party><PartyIdentification><ID>%4</ID></PartyIdentification>"
        u"<PartyName><Name>%5</Name></PartyName><PartyTaxScheme><CompanyID>%6</CompanyID><TaxScheme>VAT</TaxScheme>"
        u"</PartyTaxScheme></Party></AccountingSupplierParty>\n"
        u"<TaxTotal><TaxSubTotal><DifferenceTaxableAmount>1000.00</DifferenceTaxableAmount><DifferenceTaxAmount>210.00"
        u"</DifferenceTaxAmount><DifferenceTaxInclusiveAmount>1210.00</DifferenceTaxInclusiveAmount>"
        u"<TaxCategory><Percent>21</Percent></TaxCategory></TaxSubTotal><TaxAmount>%7</TaxAmount></TaxTotal>\n"
        u"<LegalMonetaryTotal><TaxExclusiveAmount>%8</TaxExclusiveAmount><TaxInclusiveAmount>%9</TaxInclusiveAmount>"
        u"</LegalMonetaryTotal>\n"
        u"<PaymentMeans><Payment><Details><PaymentDueDate>%10</PaymentDueDate><VariableSymbol>%11</VariableSymbol>"
        u"</Details></Payment></PaymentMeans>\n</Invoice>\n"_s;
    return x.arg(d.cislo, d.vystaveno, d.plneni, d.ico, d.prodavajici, d.dic, d.dph, d.zaklad, d.celkem, d.splatnost,
                 d.vs)
        .toUtf8();
}

// Draws each string as one line of real text on a single A4 page. No new page is ever started, so
// the list has to fit, which is about 45 lines at this spacing. Drawing text with Qt needs a
// running QGuiApplication.
void pdf_s_textem(const QString& path, const QStringList& radky) {
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::A4));
    // Sets the unit for the coordinates below: at 300 dots per inch the first baseline is one inch
    // down, and a step of 70 is about 6 mm, enough for 10 point text.
    w.setResolution(300);
    // Declared after the writer so that it is destroyed first. Painting ends before the writer
    // goes away, and the PDF is complete on return.
    QPainter p(&w);
    QFont f(u"DejaVu Sans"_s);
    f.setPointSizeF(10);
    p.setFont(f);
    int y = 300;
    for (const QString& r : radky) {
        p.drawText(250, y, r);
        y += 70;
    }
}

// Adds the files to a copy of vstup with the qpdf tool. By default qpdf keys an attachment by its
// file name without the folder, so two paths ending in the same name would clash.
void pripoj_soubory(const QString& vstup, const QStringList& soubory, const QString& vystup) {
    QStringList a{vstup};
    // Each attachment has its own option group closed by a double dash. Files a.xml and b.xml
    // give: vstup --add-attachment a.xml -- --add-attachment b.xml -- vystup.
    for (const QString& s : soubory)
        a << u"--add-attachment"_s << s << u"--"_s;
    a << vystup;
    spust(u"qpdf"_s, a);
}

// Returns a plain zlib stream, as the PDF FlateDecode filter expects. qCompress would not do,
// since it puts a four byte length in front.
QByteArray zlib(const QByteArray& data) {
    // On entry to compress2 n is the room available, the worst case size; on return it is the
    // number of bytes written. The buffer is cut to that below, or zero bytes would trail the
    // stream.
    uLongf n = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(n), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2");
    out.resize(qsizetype(n));
    return out;
}

// Builds a one page PDF whose attachments hang either on the page as annotations or in the
// catalog's EmbeddedFiles name tree, never both. An object's number is its position in o counted
// from 1, so the order of the appends must match the references computed beforehand. With two
// files, the filespecs are 4 and 6, the streams 5 and 7, and the annotations 8 and 9.
void pdf_s_prilohami(const QString& path, const QList<SurovySoubor>& soubory, bool anotace) {
    // 1 catalog, 2 pages, 3 page, then per file: filespec, stream.
    QList<QByteArray> o;
    // Both lists are filled in the first loop, since the catalog and the page are appended before
    // the objects they refer to. Only one of them is used, depending on anotace.
    QByteArray jmena, annots;
    for (int i = 0; i < soubory.size(); ++i) {
        const int spec = 4 + 2 * i;
        const QByteArray ref = QByteArray::number(spec) + " 0 R";
        // Name tree keys must be in sorted order, and padding keeps text order equal to numeric
        // order: 000002 sorts before 000010, while a bare 10 would sort before 2.
        jmena += "(" + QByteArray::number(i).rightJustified(6, '0') + ") " + ref + " ";
        annots += QByteArray::number(4 + 2 * soubory.size() + i) + " 0 R ";
    }
    o << (anotace ? QByteArray("<< /Type /Catalog /Pages 2 0 R >>")
                  : "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [" + jmena + "] >> >> >>");
    o << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    o << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]" + (anotace ? " /Annots [" + annots + "]" : QByteArray()) +
             " >>";
    for (int i = 0; i < soubory.size(); ++i) {
        const SurovySoubor& s = soubory[i];
        // The name goes into a PDF literal string unchanged, so parentheses or backslashes in it
        // must suit that syntax already. The reference points at the stream appended next.
        o << "<< /Type /Filespec /F (" + s.nazev + ") /UF (" + s.nazev + ") /EF << /F " +
                 QByteArray::number(5 + 2 * i) + " 0 R >> >>";
        // slovnik supplies extra dictionary entries, and data is written byte for byte, so a
        // filter named there must describe data that is already encoded. The length counts data
        // alone, without the line break before endstream.
        o << "<< /Type /EmbeddedFile " + s.slovnik + " /Length " + QByteArray::number(s.data.size()) +
                 " >>\nstream\n" + s.data + "\nendstream";
    }
    // Annotations come after all the files, which is why their numbers start at 4 + 2n. Each
    // points back to the filespec of its file.
    if (anotace)
        for (int i = 0; i < soubory.size(); ++i)
            o << "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /FS " + QByteArray::number(4 + 2 * i) +
                     " 0 R >>";
    zapis_pdf_objekty(path, o);
}

// Packs the contents of a folder and returns the archive's bytes; the archive also stays on disk
// next to the folder. Pass an absolute path without a trailing slash: the zip tool resolves the
// target from inside the folder, while QFile resolves it from this process's directory.
QByteArray zip_slozky(const QString& slozka) {
    const QString cil = slozka + u".zip"_s;
    // The zip tool updates an archive that already exists, so entries left from an earlier run
    // would survive in the new one.
    QFile::remove(cil);
    QProcess p;
    // Running inside the folder and packing the dot keeps entry names relative to its root,
    // without the folder's own path.
    p.setWorkingDirectory(slozka);
    p.start(u"zip"_s, {u"-q"_s, u"-r"_s, cil, u"."_s});
    // The wait also returns false when the tool could not be started, so a missing zip program and
    // a run over 60 seconds both end in this exception.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("zip failed");
    QFile f(cil);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("zip output missing");
    return f.readAll();
}

} // namespace vorna::test

namespace vorna::test {

// Like pdf_s_textem, but each text has its own place, given in millimetres, so tests can lay out
// columns and blocks. The y value is the baseline of the text, not its top edge.
void pdf_s_rozlozenim(const QString& path, const QList<TextNaMiste>& texty) {
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(300);
    QPainter p(&w);
    QFont f(u"DejaVu Sans"_s);
    f.setPointSizeF(9);
    p.setFont(f);
    // Dots per millimetre at the resolution set above, about 11.81, so x = 20 lands at about 236.
    // Changing the resolution means changing the 300 here too.
    const double mm = 300 / 25.4;
    for (const TextNaMiste& t : texty)
        p.drawText(QPointF(t.x * mm, t.y * mm), t.text);
}

} // namespace vorna::test
