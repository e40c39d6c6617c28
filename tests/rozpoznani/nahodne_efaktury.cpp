/*
 * Builds random e-invoices from a seed, together with the field values a reader must find in them,
 * and writes them to disk in the ways such invoices arrive. A single record of invoice data is
 * drawn first; both the XML and the expected values are derived from it, so they cannot drift
 * apart. The XML is written as UBL, CII, ZUGFeRD 1.0 or ISDOC text with variations in where and
 * how a value is given. Writing to disk is a separate step that takes the finished invoice and
 * returns the path of the file to be read. It runs the external programs qpdf and zip, and a
 * failed run or write is thrown as an exception.
 */
#include "tests/rozpoznani/nahodne_efaktury.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vorna::test {

namespace {

// One VAT rate with its base and tax. Amounts are whole hundredths, so sums are exact, and they
// are not negative, even on a credit note.
struct Sazba {
    int procento;
    qint64 zaklad, dan; // hundredths
};

// The drawn invoice, shared by the XML writers and by the expected values. zaklad and dan are the
// sums over sazby and must stay so, because the writers print both the parts and the totals. An
// empty dic means a seller who is no VAT payer, an empty vs that the payment reference is no
// variable symbol.
struct Data {
    QString cislo, prodavajici, ico, dic, kupujici, icoKupujiciho, dicKupujiciho, mena, vs, reference;
    QDate vystaveno, plneni, splatnost;
    QList<Sazba> sazby;
    // dobropis marks a credit note, whose minus sign appears only in the expected values.
    // icoVLegalEntity tells whether UBL and CII state the seller's IČ separately. predpona
    // concerns UBL alone: it gives the root element a namespace prefix.
    bool dobropis = false, icoVLegalEntity = true, predpona = false;
    qint64 zaklad = 0, dan = 0;
};

// Needed for free text: the drawn names include an ampersand and a pair of angle brackets, which
// would break the XML if written as they are.
QString x(const QString& t) {
    return t.toHtmlEscaped();
}
// Hundredths as an XML decimal ("1210.50").
QString xd(qint64 h) {
    // The padding keeps the leading zero of the fraction: 5 becomes "0.05", not "0.5". The amount
    // must not be negative, as the remainder would then bring its own minus sign behind the point.
    return QString::number(h / 100) + u'.' + QString::number(h % 100).rightJustified(2, u'0');
}
// Hundredths as the form shows them ("1210,50", "-1210,50").
QString fd(qint64 h, bool zaporne) {
    // The sign is passed separately, because the amounts themselves are kept positive. Zero never
    // gets a minus, so the tax of a credit note at 0 % is expected as "0,00" and not "-0,00".
    const QString t = QString::number(h / 100) + u',' + QString::number(h % 100).rightJustified(2, u'0');
    return zaporne && h != 0 ? u"-"_s + t : t;
}

// Draws seven digits and appends the check digit, so the number passes a check of the IČ. The
// digits are weighted 8 down to 2 and the sum is taken modulo 11. For 2708244 the sum is 16 + 49 +
// 0 + 40 + 8 + 12 + 8 = 133, the remainder 1 and the check digit 0, which gives 27082440.
QString platne_ico(QRandomGenerator& g) {
    for (;;) {
        QString i;
        int soucet = 0;
        for (int k = 0; k < 7; ++k) {
            const int c = int(g.bounded(10));
            i += QChar(u'0' + c);
            soucet += c * (8 - k);
        }
        const int zbytek = soucet % 11;
        // The remainders 0 and 1 need their own answers, since 11 minus them would be 11 and 10,
        // which are not single digits. Remainders from 2 to 10 give 9 down to 1.
        const int kontrola = zbytek == 0 ? 1 : zbytek == 1 ? 0 : 11 - zbytek;
        if (kontrola == 10)
            continue;
        return i + QChar(u'0' + kontrola);
    }
}

// Returns a reference into the list, so the list must not be empty, and with a temporary list the
// result has to be copied within the same expression. Each call takes one draw from the generator.
template <class T> const T& vyber(QRandomGenerator& g, const QList<T>& z) {
    return z[qsizetype(g.bounded(quint32(z.size())))];
}

// Draws the invoice data from a single generator, one field after another. The sequence of draws
// decides what a seed means: adding, removing or moving one shifts the values drawn after it, and
// known seeds then stand for different invoices.
Data nahodna_data(QRandomGenerator& g, bool isdoc) {
    Data d;
    static const QList<QString> firmy{u"Žlutý kůň s.r.o."_s, u"Tiskárna Vltava s.r.o."_s, u"Řeznictví Čermák & syn"_s,
                                      u"Stavebniny Dvořák a.s."_s, u"Účetní služby <Plzeň> v.o.s."_s,
                                      u"Kovo Šumperk, spol. s r.o."_s, u"Ing. Jiří Novák"_s};
    d.prodavajici = vyber(g, firmy);
    d.kupujici = u"Účetní kancelář Vorna s.r.o."_s;
    d.ico = platne_ico(g);
    // The DIČ is always CZ followed by the IČ, which lets a reader derive the IČ when the XML
    // gives only the DIČ.
    d.dic = g.bounded(6) == 0 ? QString() : u"CZ"_s + d.ico; // one in six is no VAT payer
    // A seller without DIČ must state the IČ, or it would appear nowhere in the XML. With a DIČ,
    // one invoice in three leaves the separate IČ out, and the expected value is still the full
    // IČ.
    d.icoVLegalEntity = d.dic.isEmpty() || g.bounded(3) != 0;
    d.icoKupujiciho = u"27082440"_s;
    d.dicKupujiciho = u"CZ27082440"_s;
    static const QList<QString> vzory{u"FV-%1-%2"_s, u"%1/%2"_s, u"%1%2"_s, u"F%1-%2/A"_s};
    // Year 2025 and number 42 give FV-2025-00042, 2025/00042, 202500042 or F2025-00042/A. The
    // upper bound of bounded() is exclusive, so the years run from 2024 to 2026.
    d.cislo = vyber(g, vzory).arg(QString::number(2024 + g.bounded(3)), QString::number(g.bounded(1, 99999)).rightJustified(5, u'0'));
    d.vystaveno = QDate(2024, 1, 1).addDays(g.bounded(1000));
    // The supply lies 0 to 9 days before the issue and the due date 7 to 44 days after it. Issue
    // and supply can therefore fall on the same day, while the due date always comes later than
    // both.
    d.plneni = d.vystaveno.addDays(-int(g.bounded(10)));
    d.splatnost = d.vystaveno.addDays(int(g.bounded(7, 45)));
    // ISDOC stays in CZK, as its writer puts the currency into LocalCurrencyCode with a rate of 1.
    // The other formats get EUR in about three cases out of ten.
    d.mena = isdoc || g.bounded(10) < 7 ? u"CZK"_s : u"EUR"_s;
    // No credit notes for ISDOC, because its writer has a fixed document type.
    d.dobropis = !isdoc && g.bounded(7) == 0;
    d.predpona = g.bounded(2) == 0;
    if (g.bounded(10) < 8) {
        // Gives 1 to 1999999999, so the symbol has at most ten digits and no leading zero.
        d.vs = QString::number(g.bounded(1, 2000000000));
        // One reference in four carries the symbol behind "VS ", yet the expected value is the
        // bare number, so a reader has to strip the prefix.
        d.reference = g.bounded(4) == 0 ? u"VS "_s + d.vs : d.vs;
    } else {
        d.reference = u"RE-"_s + d.cislo; // a reference that is no variable symbol
    }
    // takeAt removes the drawn rate from the list, so no rate occurs twice on an invoice. At most
    // three are drawn from three, so the list cannot run out. A seller without DIČ gets exactly
    // one line, at 0 %.
    QList<int> sazby{21, 12, 0};
    const int pocet = d.dic.isEmpty() ? 1 : int(g.bounded(1, 4));
    for (int i = 0; i < pocet; ++i) {
        const int p = d.dic.isEmpty() ? 0 : sazby.takeAt(qsizetype(g.bounded(quint32(sazby.size()))));
        // From 1.00 to 49999.99 in hundredths, so no line is empty or zero.
        const qint64 zaklad = qint64(g.bounded(100, 5000000));
        // Adding 50 before the division rounds halves up: 21 % of 1.50 is 150 * 21 = 3150, plus 50
        // is 3200, and so 32 hundredths.
        const qint64 dan = (zaklad * p + 50) / 100;
        d.sazby << Sazba{p, zaklad, dan};
        // The totals add the tax already rounded for each rate, so they equal the sum of the
        // printed lines. Tax computed afresh from the total base could differ by a hundredth.
        d.zaklad += zaklad;
        d.dan += dan;
    }
    return d;
}

// Writes the supplier or the customer in UBL. The same layout serves both, but the variations
// concern only the supplier; the customer always has a DIČ and a separate IČ.
QString ubl_strana(const Data& d, bool prodavajici) {
    const QString nazev = prodavajici ? d.prodavajici : d.kupujici;
    const QString ico = prodavajici ? d.ico : d.icoKupujiciho;
    const QString dic = prodavajici ? d.dic : d.dicKupujiciho;
    QString s = u"<cac:Party><cac:PartyName><cbc:Name>"_s + x(nazev) + u"</cbc:Name></cac:PartyName>"
                u"<cac:PostalAddress><cbc:StreetName>Rybná 716/24</cbc:StreetName><cbc:CityName>Praha 1</cbc:CityName>"
                u"<cbc:PostalZone>110 00</cbc:PostalZone><cac:Country><cbc:IdentificationCode>CZ</cbc:IdentificationCode>"
                u"</cac:Country></cac:PostalAddress>"_s;
    // Without a DIČ the whole tax scheme is left out, so a reader meets a missing element and not
    // an empty one.
    if (!dic.isEmpty())
        s += u"<cac:PartyTaxScheme><cbc:CompanyID>"_s + dic +
             u"</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>"_s;
    s += u"<cac:PartyLegalEntity><cbc:RegistrationName>"_s + x(nazev) + u"</cbc:RegistrationName>"_s;
    // When this is skipped, the supplier's IČ can be read only out of the DIČ written above.
    if (!prodavajici || d.icoVLegalEntity)
        s += u"<cbc:CompanyID schemeID=\"0213\">"_s + ico + u"</cbc:CompanyID>"_s;
    return s + u"</cac:PartyLegalEntity></cac:Party>"_s;
}

// Writes the invoice as UBL. A credit note takes one of two forms: its own CreditNote document, or
// an Invoice with type code 381. In both the amounts are positive, so a reader learns of the minus
// only from the kind of document.
QByteArray ubl(const Data& d) {
    // The prefix flag also picks the form of a credit note, so a CreditNote root always has the
    // ubl: prefix, while an Invoice occurs with and without it.
    const QString koren = d.dobropis && d.predpona ? u"CreditNote"_s : u"Invoice"_s;
    const bool creditNote = koren == u"CreditNote"_s;
    const QString ns = creditNote ? u"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"_s
                                  : u"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"_s;
    // The root belongs to the same namespace either way, bound to ubl: or declared as the default.
    // A reader that compares the raw tag name instead of the namespace and local name would miss
    // one of the two.
    const QString p = d.predpona ? u"ubl:"_s : QString();
    QString t = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<"_s + p + koren + u" xmlns"_s + (d.predpona ? u":ubl"_s : QString()) +
                u"=\""_s + ns +
                u"\" xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\" "
                u"xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
                u"<cbc:CustomizationID>urn:cen.eu:en16931:2017</cbc:CustomizationID>"_s;
    t += u"<cbc:ID>"_s + x(d.cislo) + u"</cbc:ID><cbc:IssueDate>"_s + d.vystaveno.toString(Qt::ISODate) + u"</cbc:IssueDate>"_s;
    // An Invoice carries its due date here at the head. A CreditNote gets it further down, in the
    // payment means, so a reader has to know both places.
    if (!creditNote)
        t += u"<cbc:DueDate>"_s + d.splatnost.toString(Qt::ISODate) + u"</cbc:DueDate><cbc:InvoiceTypeCode>"_s +
             (d.dobropis ? u"381"_s : u"380"_s) + u"</cbc:InvoiceTypeCode>"_s;
    else
        t += u"<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>"_s;
    t += u"<cbc:TaxPointDate>"_s + d.plneni.toString(Qt::ISODate) + u"</cbc:TaxPointDate>"_s;
    t += u"<cbc:DocumentCurrencyCode>"_s + d.mena + u"</cbc:DocumentCurrencyCode>\n"_s;
    t += u"<cac:AccountingSupplierParty>"_s + ubl_strana(d, true) + u"</cac:AccountingSupplierParty>\n"_s;
    t += u"<cac:AccountingCustomerParty>"_s + ubl_strana(d, false) + u"</cac:AccountingCustomerParty>\n"_s;
    t += u"<cac:PaymentMeans><cbc:PaymentMeansCode>30</cbc:PaymentMeansCode>"_s;
    if (creditNote)
        t += u"<cbc:PaymentDueDate>"_s + d.splatnost.toString(Qt::ISODate) + u"</cbc:PaymentDueDate>"_s;
    // The reference may be the bare symbol, the symbol behind "VS ", or an RE- text that must not
    // be taken for a variable symbol.
    t += u"<cbc:PaymentID>"_s + x(d.reference) +
         u"</cbc:PaymentID><cac:PayeeFinancialAccount><cbc:ID>CZ6508000000192000145399</cbc:ID>"
         u"</cac:PayeeFinancialAccount></cac:PaymentMeans>\n"_s;
    t += u"<cac:TaxTotal><cbc:TaxAmount currencyID=\""_s + d.mena + u"\">"_s + xd(d.dan) + u"</cbc:TaxAmount>"_s;
    // One subtotal per rate, following the overall tax. Category S stands for a taxed rate and E
    // for 0 %, so the choice depends on the percentage alone.
    for (const Sazba& s : d.sazby)
        t += u"<cac:TaxSubtotal><cbc:TaxableAmount currencyID=\""_s + d.mena + u"\">"_s + xd(s.zaklad) +
             u"</cbc:TaxableAmount><cbc:TaxAmount currencyID=\""_s + d.mena + u"\">"_s + xd(s.dan) +
             u"</cbc:TaxAmount><cac:TaxCategory><cbc:ID>"_s + (s.procento ? u"S"_s : u"E"_s) + u"</cbc:ID><cbc:Percent>"_s +
             QString::number(s.procento) + u"</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>"
             u"</cac:TaxCategory></cac:TaxSubtotal>"_s;
    // Nothing is prepaid or rounded: the amount to pay equals the total with tax, and the sum of
    // the lines equals the total without it.
    t += u"</cac:TaxTotal>\n<cac:LegalMonetaryTotal><cbc:LineExtensionAmount currencyID=\""_s + d.mena + u"\">"_s +
         xd(d.zaklad) + u"</cbc:LineExtensionAmount><cbc:TaxExclusiveAmount currencyID=\""_s + d.mena + u"\">"_s +
         xd(d.zaklad) + u"</cbc:TaxExclusiveAmount><cbc:TaxInclusiveAmount currencyID=\""_s + d.mena + u"\">"_s +
         xd(d.zaklad + d.dan) + u"</cbc:TaxInclusiveAmount><cbc:PayableAmount currencyID=\""_s + d.mena + u"\">"_s +
         xd(d.zaklad + d.dan) + u"</cbc:PayableAmount></cac:LegalMonetaryTotal>\n"_s;
    // One line per rate with a quantity of 1, so the unit price equals the base and the lines add
    // up to the total. The names of the line and quantity elements follow the root.
    int n = 0;
    const QString radek = creditNote ? u"CreditNoteLine"_s : u"InvoiceLine"_s;
    const QString mnozstvi = creditNote ? u"CreditedQuantity"_s : u"InvoicedQuantity"_s;
    for (const Sazba& s : d.sazby)
        t += u"<cac:"_s + radek + u"><cbc:ID>"_s + QString::number(++n) + u"</cbc:ID><cbc:"_s + mnozstvi +
             u" unitCode=\"C62\">1</cbc:"_s + mnozstvi + u"><cbc:LineExtensionAmount currencyID=\""_s + d.mena + u"\">"_s +
             xd(s.zaklad) + u"</cbc:LineExtensionAmount><cac:Item><cbc:Name>Zboží za "_s + QString::number(s.procento) +
             u" %</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>"_s + QString::number(s.procento) +
             u"</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory></cac:Item>"
             u"<cac:Price><cbc:PriceAmount currencyID=\""_s + d.mena + u"\">"_s + xd(s.zaklad) +
             u"</cbc:PriceAmount></cac:Price></cac:"_s + radek + u">\n"_s;
    t += u"</"_s + p + koren + u">\n"_s;
    return t.toUtf8();
}

// Writes one party in CII. The two versions differ in where the IČ stands: the newer one has an
// organisation element after the name, ZUGFeRD 1.0 a plain ID before it.
QString cii_strana(const Data& d, bool prodavajici, bool v1) {
    const QString nazev = prodavajici ? d.prodavajici : d.kupujici;
    const QString ico = prodavajici ? d.ico : d.icoKupujiciho;
    const QString dic = prodavajici ? d.dic : d.dicKupujiciho;
    QString s = u"<ram:Name>"_s + x(nazev) + u"</ram:Name>"_s;
    if (!v1 && (!prodavajici || d.icoVLegalEntity))
        s += u"<ram:SpecifiedLegalOrganization><ram:ID schemeID=\"0213\">"_s + ico +
             u"</ram:ID></ram:SpecifiedLegalOrganization>"_s;
    s += u"<ram:PostalTradeAddress><ram:PostcodeCode>11000</ram:PostcodeCode><ram:LineOne>Rybná 716/24</ram:LineOne>"
         u"<ram:CityName>Praha 1</ram:CityName><ram:CountryID>CZ</ram:CountryID></ram:PostalTradeAddress>"_s;
    if (!dic.isEmpty())
        s += u"<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"VA\">"_s + dic + u"</ram:ID></ram:SpecifiedTaxRegistration>"_s;
    // Put in front of the text built so far, because in version 1.0 the ID precedes the name. As
    // in UBL, the supplier's IČ may be missing here and then follows only from the DIČ.
    if (v1 && (!prodavajici || d.icoVLegalEntity))
        s = u"<ram:ID>"_s + ico + u"</ram:ID>"_s + s;
    return s;
}

// Format code 102 means year, month and day without separators: 1 December 2026 becomes 20261201.
QString cii_datum(const QDate& d) {
    return u"<udt:DateTimeString format=\"102\">"_s + d.toString(u"yyyyMMdd"_s) + u"</udt:DateTimeString>"_s;
}

// CII of ZUGFeRD 2.x / Factur-X, or (v1) the Cross Industry Document of ZUGFeRD 1.0.
QByteArray cii(const Data& d, bool v1) {
    // The currency attribute for amounts. Version 1.0 puts it on the header amounts, the newer one
    // only on the tax total, so there a reader has to take the currency from InvoiceCurrencyCode.
    const QString m = u" currencyID=\""_s + d.mena + u"\""_s;
    QString t = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    if (v1)
        t += u"<rsm:CrossIndustryDocument xmlns:rsm=\"urn:ferd:CrossIndustryDocument:invoice:1p0\" "
             u"xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:12\" "
             u"xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:15\">\n"
             u"<rsm:SpecifiedExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>"
             u"urn:ferd:CrossIndustryDocument:invoice:1p0:comfort</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
             u"</rsm:SpecifiedExchangedDocumentContext>\n<rsm:HeaderExchangedDocument>"_s;
    else
        t += u"<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
             u"xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\" "
             u"xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n"
             u"<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>"
             u"urn:cen.eu:en16931:2017</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
             u"</rsm:ExchangedDocumentContext>\n<rsm:ExchangedDocument>"_s;
    // A credit note differs from an invoice only by the type code, 381 instead of 380. The root
    // and the amounts stay the same.
    t += u"<ram:ID>"_s + x(d.cislo) + u"</ram:ID><ram:TypeCode>"_s + (d.dobropis ? u"381"_s : u"380"_s) +
         u"</ram:TypeCode><ram:IssueDateTime>"_s + cii_datum(d.vystaveno) + u"</ram:IssueDateTime>"_s;
    t += v1 ? u"</rsm:HeaderExchangedDocument>\n<rsm:SpecifiedSupplyChainTradeTransaction>\n"_s
            : u"</rsm:ExchangedDocument>\n<rsm:SupplyChainTradeTransaction>\n"_s;
    // Builds the invoice lines as a function because their place depends on the version: before
    // the header sections in the newer one, after them in 1.0. It runs once per document, so the
    // line numbers start at 1.
    const auto polozky = [&] {
        QString r;
        int n = 0;
        for (const Sazba& s : d.sazby) {
            const QString procento = v1 ? u"ApplicablePercent"_s : u"RateApplicablePercent"_s;
            r += u"<ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument><ram:LineID>"_s +
                 QString::number(++n) + u"</ram:LineID></ram:AssociatedDocumentLineDocument>"_s;
            // The product comes first within a line in the newer version and last in 1.0, so the
            // same text is added at two places under opposite conditions.
            if (!v1)
                r += u"<ram:SpecifiedTradeProduct><ram:Name>Služby za "_s + QString::number(s.procento) +
                     u" %</ram:Name></ram:SpecifiedTradeProduct>"_s;
            r += (v1 ? u"<ram:SpecifiedSupplyChainTradeAgreement>"_s : u"<ram:SpecifiedLineTradeAgreement>"_s) +
                 u"<ram:NetPriceProductTradePrice><ram:ChargeAmount>"_s + xd(s.zaklad) +
                 u"</ram:ChargeAmount></ram:NetPriceProductTradePrice>"_s +
                 (v1 ? u"</ram:SpecifiedSupplyChainTradeAgreement><ram:SpecifiedSupplyChainTradeDelivery>"_s
                     : u"</ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery>"_s) +
                 u"<ram:BilledQuantity unitCode=\"C62\">1</ram:BilledQuantity>"_s +
                 (v1 ? u"</ram:SpecifiedSupplyChainTradeDelivery><ram:SpecifiedSupplyChainTradeSettlement>"_s
                     : u"</ram:SpecifiedLineTradeDelivery><ram:SpecifiedLineTradeSettlement>"_s) +
                 u"<ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S</ram:CategoryCode><ram:"_s +
                 procento + u">"_s + QString::number(s.procento) + u"</ram:"_s + procento + u"></ram:ApplicableTradeTax>"_s +
                 (v1 ? u"<ram:SpecifiedTradeSettlementMonetarySummation>"_s
                     : u"<ram:SpecifiedTradeSettlementLineMonetarySummation>"_s) +
                 u"<ram:LineTotalAmount>"_s + xd(s.zaklad) + u"</ram:LineTotalAmount>"_s +
                 (v1 ? u"</ram:SpecifiedTradeSettlementMonetarySummation></ram:SpecifiedSupplyChainTradeSettlement>"_s
                     : u"</ram:SpecifiedTradeSettlementLineMonetarySummation></ram:SpecifiedLineTradeSettlement>"_s);
            if (v1)
                r += u"<ram:SpecifiedTradeProduct><ram:Name>Služby za "_s + QString::number(s.procento) +
                     u" %</ram:Name></ram:SpecifiedTradeProduct>"_s;
            r += u"</ram:IncludedSupplyChainTradeLineItem>\n"_s;
        }
        return r;
    };
    // Only the newer version has its lines here; those of 1.0 follow just before the closing tags.
    if (!v1)
        t += polozky();
    t += v1 ? u"<ram:ApplicableSupplyChainTradeAgreement>"_s : u"<ram:ApplicableHeaderTradeAgreement>"_s;
    t += u"<ram:SellerTradeParty>"_s + cii_strana(d, true, v1) + u"</ram:SellerTradeParty><ram:BuyerTradeParty>"_s +
         cii_strana(d, false, v1) + u"</ram:BuyerTradeParty>"_s;
    t += v1 ? u"</ram:ApplicableSupplyChainTradeAgreement>\n<ram:ApplicableSupplyChainTradeDelivery>"_s
            : u"</ram:ApplicableHeaderTradeAgreement>\n<ram:ApplicableHeaderTradeDelivery>"_s;
    // The date of supply is given as the actual delivery, as CII has no tax point date in this
    // document.
    t += u"<ram:ActualDeliverySupplyChainEvent><ram:OccurrenceDateTime>"_s + cii_datum(d.plneni) +
         u"</ram:OccurrenceDateTime></ram:ActualDeliverySupplyChainEvent>"_s;
    t += v1 ? u"</ram:ApplicableSupplyChainTradeDelivery>\n<ram:ApplicableSupplyChainTradeSettlement>"_s
            : u"</ram:ApplicableHeaderTradeDelivery>\n<ram:ApplicableHeaderTradeSettlement>"_s;
    t += u"<ram:PaymentReference>"_s + x(d.reference) + u"</ram:PaymentReference><ram:InvoiceCurrencyCode>"_s + d.mena +
         u"</ram:InvoiceCurrencyCode><ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>"
         u"<ram:PayeePartyCreditorFinancialAccount><ram:IBANID>CZ6508000000192000145399</ram:IBANID>"
         u"</ram:PayeePartyCreditorFinancialAccount></ram:SpecifiedTradeSettlementPaymentMeans>"_s;
    // The tax summary by rate. Besides the currency attribute, the versions differ in the name of
    // the percentage element, which must match in the start and the end tag.
    for (const Sazba& s : d.sazby)
        t += u"<ram:ApplicableTradeTax><ram:CalculatedAmount"_s + (v1 ? m : QString()) + u">"_s + xd(s.dan) +
             u"</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount"_s + (v1 ? m : QString()) + u">"_s +
             xd(s.zaklad) + u"</ram:BasisAmount><ram:CategoryCode>"_s + (s.procento ? u"S"_s : u"E"_s) +
             u"</ram:CategoryCode><ram:"_s + (v1 ? u"ApplicablePercent"_s : u"RateApplicablePercent"_s) + u">"_s +
             QString::number(s.procento) + u"</ram:"_s + (v1 ? u"ApplicablePercent"_s : u"RateApplicablePercent"_s) +
             u"></ram:ApplicableTradeTax>"_s;
    t += u"<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime>"_s + cii_datum(d.splatnost) +
         u"</ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>"_s;
    t += v1 ? u"<ram:SpecifiedTradeSettlementMonetarySummation>"_s : u"<ram:SpecifiedTradeSettlementHeaderMonetarySummation>"_s;
    // The grand total and the amount due are both base plus tax, since nothing is prepaid. The tax
    // total has the currency attribute in both versions.
    t += u"<ram:LineTotalAmount"_s + (v1 ? m : QString()) + u">"_s + xd(d.zaklad) + u"</ram:LineTotalAmount><ram:TaxBasisTotalAmount"_s +
         (v1 ? m : QString()) + u">"_s + xd(d.zaklad) + u"</ram:TaxBasisTotalAmount><ram:TaxTotalAmount"_s + m + u">"_s +
         xd(d.dan) + u"</ram:TaxTotalAmount><ram:GrandTotalAmount"_s + (v1 ? m : QString()) + u">"_s + xd(d.zaklad + d.dan) +
         u"</ram:GrandTotalAmount><ram:DuePayableAmount"_s + (v1 ? m : QString()) + u">"_s + xd(d.zaklad + d.dan) +
         u"</ram:DuePayableAmount>"_s;
    t += v1 ? u"</ram:SpecifiedTradeSettlementMonetarySummation></ram:ApplicableSupplyChainTradeSettlement>\n"_s
            : u"</ram:SpecifiedTradeSettlementHeaderMonetarySummation></ram:ApplicableHeaderTradeSettlement>\n"_s;
    if (v1)
        t += polozky() + u"</rsm:SpecifiedSupplyChainTradeTransaction>\n</rsm:CrossIndustryDocument>\n"_s;
    else
        t += u"</rsm:SupplyChainTradeTransaction>\n</rsm:CrossIndustryInvoice>\n"_s;
    return t.toUtf8();
}

// Writes the invoice as ISDOC. It is always an ordinary invoice in the local currency, which
// matches the limits nahodna_data sets for this format. The flags for the IČ and the prefix have
// no effect here.
QByteArray isdoc(const Data& d) {
    QString t = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice xmlns=\"http://isdoc.cz/namespace/2013\" "
                u"version=\"6.0.2\">\n<DocumentType>1</DocumentType><ID>"_s +
                x(d.cislo) + u"</ID><UUID>7B4C5BE0-288C-11D2-8E62-004095452B84</UUID><IssueDate>"_s +
                d.vystaveno.toString(Qt::ISODate) + u"</IssueDate><TaxPointDate>"_s + d.plneni.toString(Qt::ISODate) +
                u"</TaxPointDate><VATApplicable>"_s + (d.dic.isEmpty() ? u"false"_s : u"true"_s) +
                u"</VATApplicable><LocalCurrencyCode>"_s + d.mena + u"</LocalCurrencyCode><CurrRate>1</CurrRate>"
                u"<RefCurrRate>1</RefCurrRate>\n"_s;
    // Both parties have their IČ in the identification element, whether or not they have a DIČ, so
    // the IČ never has to be derived in this format.
    const auto strana = [&](bool prodavajici) -> QString {
        const QString dic = prodavajici ? d.dic : d.dicKupujiciho;
        QString s = u"<Party><PartyIdentification><ID>"_s + (prodavajici ? d.ico : d.icoKupujiciho) +
                    u"</ID></PartyIdentification><PartyName><Name>"_s + x(prodavajici ? d.prodavajici : d.kupujici) +
                    u"</Name></PartyName><PostalAddress><StreetName>Rybná</StreetName><BuildingNumber>716/24"
                    u"</BuildingNumber><CityName>Praha 1</CityName><PostalZone>11000</PostalZone><Country>"
                    u"<IdentificationCode>CZ</IdentificationCode><Name>Česká republika</Name></Country></PostalAddress>"_s;
        if (!dic.isEmpty())
            s += u"<PartyTaxScheme><CompanyID>"_s + dic + u"</CompanyID><TaxScheme>VAT</TaxScheme></PartyTaxScheme>"_s;
        return s + u"</Party>"_s;
    };
    t += u"<AccountingSupplierParty>"_s + strana(true) + u"</AccountingSupplierParty>\n<AccountingCustomerParty>"_s +
         strana(false) + u"</AccountingCustomerParty>\n<InvoiceLines>"_s;
    int n = 0;
    // The line gives each amount without and with tax, and as the quantity is 1, the unit prices
    // repeat the line amounts.
    for (const Sazba& s : d.sazby)
        t += u"<InvoiceLine><ID>"_s + QString::number(++n) + u"</ID><InvoicedQuantity unitCode=\"ks\">1</InvoicedQuantity>"
             u"<LineExtensionAmount>"_s + xd(s.zaklad) + u"</LineExtensionAmount><LineExtensionAmountTaxInclusive>"_s +
             xd(s.zaklad + s.dan) + u"</LineExtensionAmountTaxInclusive><LineExtensionTaxAmount>"_s + xd(s.dan) +
             u"</LineExtensionTaxAmount><UnitPrice>"_s + xd(s.zaklad) + u"</UnitPrice><UnitPriceTaxInclusive>"_s +
             xd(s.zaklad + s.dan) + u"</UnitPriceTaxInclusive><ClassifiedTaxCategory><Percent>"_s +
             QString::number(s.procento) + u"</Percent><VATCalculationMethod>0</VATCalculationMethod>"
             u"</ClassifiedTaxCategory><Item><Description>Položka za "_s + QString::number(s.procento) +
             u" %</Description></Item></InvoiceLine>\n"_s;
    t += u"</InvoiceLines>\n<TaxTotal>"_s;
    // No deposit has been claimed, so the claimed amounts are zero and the differences repeat the
    // full amounts. A reader gets the same result from either set.
    for (const Sazba& s : d.sazby)
        t += u"<TaxSubTotal><TaxableAmount>"_s + xd(s.zaklad) + u"</TaxableAmount><TaxAmount>"_s + xd(s.dan) +
             u"</TaxAmount><TaxInclusiveAmount>"_s + xd(s.zaklad + s.dan) +
             u"</TaxInclusiveAmount><AlreadyClaimedTaxableAmount>0</AlreadyClaimedTaxableAmount>"
             u"<AlreadyClaimedTaxAmount>0</AlreadyClaimedTaxAmount><AlreadyClaimedTaxInclusiveAmount>0"
             u"</AlreadyClaimedTaxInclusiveAmount><DifferenceTaxableAmount>"_s + xd(s.zaklad) +
             u"</DifferenceTaxableAmount><DifferenceTaxAmount>"_s + xd(s.dan) + u"</DifferenceTaxAmount>"
             u"<DifferenceTaxInclusiveAmount>"_s + xd(s.zaklad + s.dan) + u"</DifferenceTaxInclusiveAmount>"
             u"<TaxCategory><Percent>"_s + QString::number(s.procento) + u"</Percent></TaxCategory></TaxSubTotal>"_s;
    t += u"<TaxAmount>"_s + xd(d.dan) + u"</TaxAmount></TaxTotal>\n<LegalMonetaryTotal><TaxExclusiveAmount>"_s +
         xd(d.zaklad) + u"</TaxExclusiveAmount><TaxInclusiveAmount>"_s + xd(d.zaklad + d.dan) +
         u"</TaxInclusiveAmount><AlreadyClaimedTaxExclusiveAmount>0</AlreadyClaimedTaxExclusiveAmount>"
         u"<AlreadyClaimedTaxInclusiveAmount>0</AlreadyClaimedTaxInclusiveAmount><DifferenceTaxExclusiveAmount>"_s +
         xd(d.zaklad) + u"</DifferenceTaxExclusiveAmount><DifferenceTaxInclusiveAmount>"_s + xd(d.zaklad + d.dan) +
         u"</DifferenceTaxInclusiveAmount><PayableRoundingAmount>0</PayableRoundingAmount><PaidDepositsAmount>0"
         u"</PaidDepositsAmount><PayableAmount>"_s + xd(d.zaklad + d.dan) + u"</PayableAmount></LegalMonetaryTotal>\n"_s;
    // The variable symbol has an element of its own, and the free reference is not written at all.
    // Without a symbol the element is present but empty, and no value is expected for the field.
    t += u"<PaymentMeans><Payment><PaidAmount>"_s + xd(d.zaklad + d.dan) +
         u"</PaidAmount><PaymentMeansCode>42</PaymentMeansCode><Details><PaymentDueDate>"_s +
         d.splatnost.toString(Qt::ISODate) + u"</PaymentDueDate><ID>192000145399</ID><BankCode>0800</BankCode>"
         u"<Name>Česká spořitelna</Name><IBAN>CZ6508000000192000145399</IBAN><BIC>GIBACZPX</BIC>"
         u"<VariableSymbol>"_s + d.vs + u"</VariableSymbol></Details></Payment></PaymentMeans>\n</Invoice>\n"_s;
    return t.toUtf8();
}

// Draws one page with a single line of text, which holds none of the invoice's values. At 72 dots
// per inch a unit is one point. The painter is declared after the writer and so is destroyed
// first, which finishes the page before the writer closes the file.
void jednoduche_pdf(const QString& cesta, const QString& text) {
    QPdfWriter w(cesta);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(72);
    QPainter p(&w);
    QFont f(u"DejaVu Sans"_s);
    f.setPointSizeF(11);
    p.setFont(f);
    p.drawText(60, 80, text);
}

// Runs an external program and waits for it, up to 60 seconds. A program that cannot be started,
// takes too long, crashes or returns a code other than 0 ends in an exception with its error
// output, so a half-made document is not taken for an invoice.
void spust_nastroj(const QString& program, const QStringList& args, const QString& kde) {
    QProcess p;
    p.setWorkingDirectory(kde);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QString(program + u" failed: "_s + QString::fromLocal8Bit(p.readAllStandardError())).toStdString());
}

// Replaces the content of an existing file. A partial write counts as a failure like a failed
// open, since a cut-off XML would look like an error of the reader.
void zapis_soubor(const QString& cesta, const QByteArray& obsah) {
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
        throw std::runtime_error(QString(u"cannot write "_s + cesta).toStdString());
}

} // namespace

// The texts are picked by the numeric value of obal, so their order must follow the order of the
// values in ObalEFaktury, and a new value needs a text here.
QString NahodnaEFaktura::popis() const {
    static const char* obaly[] = {"vložená v PDF", "vedle PDF", "samotné XML", "ISDOCX s PDF", "ISDOCX bez PDF"};
    return syntaxe + u", "_s + QString::fromUtf8(obaly[int(obal)]);
}

// Puts together the syntax, the packaging, the XML and the expected fields for a seed. Nothing is
// written to disk; that is left to zapis_efakturu.
NahodnaEFaktura nahodna_efaktura(quint32 seed) {
    QRandomGenerator g(seed);
    NahodnaEFaktura f;
    static const QList<QString> syntaxe{u"UBL"_s, u"CII"_s, u"ZUGFeRD 1.0"_s, u"ISDOC"_s};
    f.syntaxe = vyber(g, syntaxe);
    const bool je_isdoc = f.syntaxe == u"ISDOC"_s;
    // The data depend on the syntax already drawn, because ISDOC excludes credit notes and foreign
    // currency.
    const Data d = nahodna_data(g, je_isdoc);
    // Each syntax gets only packagings listed for it: the ISDOCX container goes with ISDOC alone,
    // and an XML beside the PDF with the other three. The picked value is copied before the
    // temporary list is gone.
    f.obal = je_isdoc ? vyber(g, QList<ObalEFaktury>{ObalEFaktury::VlozenaVPdf, ObalEFaktury::SamotneXml,
                                                     ObalEFaktury::Isdocx, ObalEFaktury::IsdocxBezPdf})
                      : vyber(g, QList<ObalEFaktury>{ObalEFaktury::VlozenaVPdf, ObalEFaktury::VedlePdf,
                                                     ObalEFaktury::SamotneXml});
    f.xml = je_isdoc ? isdoc(d) : f.syntaxe == u"UBL"_s ? ubl(d) : cii(d, f.syntaxe == u"ZUGFeRD 1.0"_s);

    // The expected values come from the drawn data and not from the XML, so a reader is checked
    // against the source. A field without a value gets no entry at all, as with the DIČ of a
    // seller who is no VAT payer.
    QMap<Pole, QString>& o = f.ocekavane;
    o[Pole::Evcislo] = d.cislo;
    // The name is expected unescaped, as a reader must return it after decoding the XML.
    o[Pole::Firma] = d.prodavajici;
    o[Pole::Ico] = d.ico;
    if (!d.dic.isEmpty())
        o[Pole::Dic] = d.dic;
    if (!d.vs.isEmpty())
        o[Pole::Varsymbol] = d.vs;
    // The XML has ISO or compact dates, while the expected form is day, month and year with
    // leading zeros: 2026-12-01 becomes 01.12.2026.
    o[Pole::Vystaveno] = d.vystaveno.toString(u"dd.MM.yyyy"_s);
    o[Pole::Plneni] = d.plneni.toString(u"dd.MM.yyyy"_s);
    o[Pole::Splatnost] = d.splatnost.toString(u"dd.MM.yyyy"_s);
    // Here a credit note gets its minus sign: a base of 1000.00 in the XML is expected as
    // "-1000,00".
    o[Pole::Zaklad] = fd(d.zaklad, d.dobropis);
    o[Pole::Dph] = fd(d.dan, d.dobropis);
    o[Pole::Celkem] = fd(d.zaklad + d.dan, d.dobropis);
    o[Pole::Mena] = d.mena;
    if (je_isdoc && d.vs.isEmpty())
        o.remove(Pole::Varsymbol);
    return f;
}

// Writes the invoice in its packaging and returns the file a reader should open: the PDF, the XML
// alone or the container. File names are fixed, so each invoice needs a folder of its own.
QString zapis_efakturu(const NahodnaEFaktura& f, const QString& slozka) {
    const bool je_isdoc = f.syntaxe == u"ISDOC"_s;
    const QString pripona = je_isdoc ? u".isdoc"_s : u".xml"_s;
    // The name of the attachment depends on the syntax, because readers commonly find an embedded
    // invoice by these conventional names.
    const QString jmenoVPdf = je_isdoc ? u"faktura.isdoc"_s
                              : f.syntaxe == u"UBL"_s ? u"xrechnung.xml"_s
                              : f.syntaxe == u"CII"_s ? u"factur-x.xml"_s
                                                      : u"ZUGFeRD-invoice.xml"_s;
    QDir().mkpath(slozka);
    const QString pdf = slozka + u"/faktura.pdf"_s;
    switch (f.obal) {
    case ObalEFaktury::VlozenaVPdf: {
        const QString prazdny = slozka + u"/_prazdny.pdf"_s;
        jednoduche_pdf(prazdny, u"Faktura (data v příloze)"_s);
        const QString priloha = slozka + u"/"_s + jmenoVPdf;
        zapis_soubor(priloha, f.xml);
        // The double dash ends the options of the attachment; the path after it is the output
        // file.
        spust_nastroj(u"qpdf"_s, {prazdny, u"--add-attachment"_s, priloha, u"--"_s, pdf}, slozka);
        // The plain PDF and the loose XML were only material for qpdf. If they stayed, the invoice
        // could also be found beside the PDF, and the embedded copy would no longer be what is
        // tested.
        QFile::remove(prazdny);
        QFile::remove(priloha);
        return pdf;
    }
    case ObalEFaktury::VedlePdf:
        jednoduche_pdf(pdf, u"Faktura (data vedle)"_s);
        // The XML shares the base name faktura with the PDF, which is what links the two files.
        zapis_soubor(slozka + u"/faktura"_s + pripona, f.xml);
        return pdf;
    case ObalEFaktury::SamotneXml:
        zapis_soubor(slozka + u"/faktura"_s + pripona, f.xml);
        return slozka + u"/faktura"_s + pripona;
    case ObalEFaktury::Isdocx:
    case ObalEFaktury::IsdocxBezPdf: {
        const QString obsah = slozka + u"/_isdocx"_s;
        QDir().mkpath(obsah);
        zapis_soubor(obsah + u"/faktura.isdoc"_s, f.xml);
        // The two container packagings differ only in this file. Without it, the container holds
        // just the invoice and the manifest.
        if (f.obal == ObalEFaktury::Isdocx)
            jednoduche_pdf(obsah + u"/faktura.pdf"_s, u"Faktura ISDOCX"_s);
        // The manifest names the main document of the container, so the name here must agree with
        // the file written above.
        zapis_soubor(obsah + u"/manifest.xml"_s,
                     "<manifest xmlns=\"http://isdoc.cz/namespace/2013/manifest\"><maindocument "
                     "filename=\"faktura.isdoc\"/></manifest>");
        const QString cil = slozka + u"/faktura.isdocx"_s;
        // Run from inside the folder on ".", so the entries lie at the root of the container and
        // not under _isdocx. zip adds to an archive that already exists, so an older
        // faktura.isdocx in the folder would keep its extra entries.
        spust_nastroj(u"zip"_s, {u"-q"_s, u"-r"_s, cil, u"."_s}, obsah);
        QDir(obsah).removeRecursively();
        return cil;
    }
    }
    // Every packaging returns from its own case, so this is reached only with a value outside the
    // enumeration.
    return {};
}

} // namespace vorna::test
