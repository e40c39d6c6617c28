/*
 * Turns the XML of an electronic invoice into one common record and, for UBL and CII, into form
 * values and QR data keys. The name and namespace of the root element choose the reader:
 * druh_efaktury and je_isdoc_xml peek at that root alone, while precti_fakturu builds the document
 * and tests it again. The readers keep amounts as the XML writes them; cti_efakturu then converts
 * them, negates those of a credit note and formats the dates. A missing element travels on as a
 * null element, an empty text or an invalid date, so absent data does not stop the reading.
 */
#include "core/recognition/efaktura.h"
#include "core/common/chyba.h"
#include "core/recognition/isdoc.h"
#include <QDomElement>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// These four are compared for exact equality, so a root in another version of a namespace is not
// recognised.
const QString k_ublFaktura = u"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"_s;
const QString k_ublDobropis = u"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"_s;
const QString k_cii = u"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"_s;
const QString k_zugferd1 = u"urn:ferd:CrossIndustryDocument:invoice:1p0"_s;

// Children by local name: the prefixes differ from one issuer to the next, the names do not.
QDomElement dite(const QDomElement& e, const QString& jmeno) {
    // Only direct children are searched. A null element has no children, so calls can be nested
    // without checking each level. localName() is filled only when the document was parsed with
    // namespace processing, as nacti_xml_bezpecne does.
    for (QDomElement d = e.firstChildElement(); !d.isNull(); d = d.nextSiblingElement())
        if (d.localName() == jmeno)
            return d;
    return {};
}

// Keeps document order, which the "first one wins" loops of the readers rely on.
QList<QDomElement> deti(const QDomElement& e, const QString& jmeno) {
    QList<QDomElement> v;
    for (QDomElement d = e.firstChildElement(); !d.isNull(); d = d.nextSiblingElement())
        if (d.localName() == jmeno)
            v << d;
    return v;
}

// Walks down one name per level and takes the first match at each, without going back: if the
// first "Delivery" has no date, a second "Delivery" is not tried.
QDomElement cesta(QDomElement e, std::initializer_list<const char16_t*> jmena) {
    for (const char16_t* j : jmena) {
        if (e.isNull())
            return {};
        e = dite(e, QString::fromUtf16(j));
    }
    return e;
}

// An empty result means "not stated" to the callers, whether the element is missing or blank.
QString text(const QDomElement& e) {
    return e.isNull() ? QString() : e.text().trimmed();
}

// "2024-03-15" (UBL) or "20240315" (CII, format 102) as the form shows a date; empty for anything
// else, so a date that does not exist is never shown.
QDate cti_datum(const QString& t) {
    // The whole text must fit one of the two patterns: "2024-02-30" or a date followed by a time
    // zone gives an invalid date, which callers test with isValid().
    QDate d = QDate::fromString(t.trimmed(), u"yyyy-MM-dd"_s);
    if (!d.isValid())
        d = QDate::fromString(t.trimmed(), u"yyyyMMdd"_s);
    return d;
}

// 15 March 2024 becomes "20240315"; an invalid date becomes an empty text, which cti_efakturu
// leaves out of the QR data.
QString qr_datum(const QDate& d) {
    return d.isValid() ? d.toString(u"yyyyMMdd"_s) : QString();
}

// A Czech variable symbol in a payment reference: 1–10 digits, alone or after a "VS" mark.
QString variabilni_symbol(const QString& reference) {
    // "VS: 0012345" gives "0012345" with its leading zeros, while "FV2024001" or eleven digits
    // give nothing, because the anchors allow no other text around the number.
    static const QRegularExpression vzor(u"^(?:VS[:.\\s]*)?(\\d{1,10})$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = vzor.match(reference.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

// The party's IČ: a legal registration id with a valid check digit, else the one inside a Czech
// VAT ID.
QString ico_strany(const QString& dic, const QStringList& kandidati) {
    // Candidates are tried in the caller's order. `dic` is the fallback, so the party readers must
    // fill it before they call this.
    for (const QString& k : kandidati) {
        const QString c = k.trimmed();
        if (ico_platne(c))
            return c;
    }
    return ico_z_dic(dic);
}

// The amount whose currency is the invoice's (an invoice may state the VAT twice, once in the
// currency of the accounts), else the first.
QDomElement v_mene(const QList<QDomElement>& kandidati, const QString& mena) {
    // With EUR as the invoice currency and amounts in CZK and EUR, the EUR one is returned even
    // when it comes second. An empty list gives a null element, which text() reads as empty.
    for (const QDomElement& e : kandidati)
        if (!mena.isEmpty() && e.attribute(u"currencyID"_s) == mena)
            return e;
    return kandidati.isEmpty() ? QDomElement() : kandidati.front();
}

// ---- UBL

StranaFaktury ubl_strana(const QDomElement& party) {
    StranaFaktury s;
    // The name the party trades under goes first; the registered name only stands in when that is
    // blank.
    s.nazev = text(cesta(party, {u"PartyName", u"Name"}));
    if (s.nazev.isEmpty())
        s.nazev = text(cesta(party, {u"PartyLegalEntity", u"RegistrationName"}));
    const QDomElement a = dite(party, u"PostalAddress"_s);
    // The trim removes the joining space when the street or the number is missing.
    s.ulice = QStringList{text(dite(a, u"StreetName"_s)), text(dite(a, u"BuildingNumber"_s))}.join(u' ').trimmed();
    const QString dalsi = text(dite(a, u"AdditionalStreetName"_s));
    if (!dalsi.isEmpty())
        s.ulice += (s.ulice.isEmpty() ? QString() : u", "_s) + dalsi;
    s.mesto = text(dite(a, u"CityName"_s));
    s.psc = text(dite(a, u"PostalZone"_s));
    s.zeme = text(cesta(a, {u"Country", u"IdentificationCode"}));
    // A party may have several tax registrations. The first one marked VAT, or carrying no scheme
    // id at all, supplies the DIČ and ends the search.
    for (const QDomElement& ts : deti(party, u"PartyTaxScheme"_s)) {
        const QString id = text(cesta(ts, {u"TaxScheme", u"ID"}));
        if (id.isEmpty() || id.compare(u"VAT"_s, Qt::CaseInsensitive) == 0) {
            s.dic = normalizuj_dic(text(dite(ts, u"CompanyID"_s)));
            break;
        }
    }
    // The legal registration id is placed before the general identifications, so it wins when both
    // pass the check.
    QStringList ica{text(cesta(party, {u"PartyLegalEntity", u"CompanyID"}))};
    for (const QDomElement& pi : deti(party, u"PartyIdentification"_s))
        ica << text(dite(pi, u"ID"_s));
    s.ico = ico_strany(s.dic, ica);
    return s;
}

EFakturaDoklad cti_ubl(const QDomElement& koren) {
    EFakturaDoklad d;
    d.syntaxe = u"UBL"_s;
    // The root name alone does not decide: an "Invoice" root with type code 381 is a credit note
    // too. cti_efakturu negates the amounts by this flag.
    d.dobropis = koren.localName() == u"CreditNote"_s || text(dite(koren, u"InvoiceTypeCode"_s)) == u"381"_s ||
                 text(dite(koren, u"CreditNoteTypeCode"_s)) == u"381"_s;
    d.cislo = text(dite(koren, u"ID"_s));
    d.mena = text(dite(koren, u"DocumentCurrencyCode"_s));
    d.vystaveno = cti_datum(text(dite(koren, u"IssueDate"_s)));
    d.plneni = cti_datum(text(dite(koren, u"TaxPointDate"_s)));
    // Without a usable tax point date, the actual delivery date stands in for it.
    if (!d.plneni.isValid())
        d.plneni = cti_datum(text(cesta(koren, {u"Delivery", u"ActualDeliveryDate"})));
    d.splatnost = cti_datum(text(dite(koren, u"DueDate"_s)));
    d.poznamka = text(dite(koren, u"Note"_s));
    d.prodavajici = ubl_strana(cesta(koren, {u"AccountingSupplierParty", u"Party"}));
    d.kupujici = ubl_strana(cesta(koren, {u"AccountingCustomerParty", u"Party"}));

    // The variable symbol, the due date and the account are each taken from the first payment
    // means that has them, so they may come from different ones. A due date read from the root
    // above is kept.
    for (const QDomElement& pm : deti(koren, u"PaymentMeans"_s)) {
        if (d.vs.isEmpty())
            d.vs = variabilni_symbol(text(dite(pm, u"PaymentID"_s)));
        if (!d.splatnost.isValid())
            d.splatnost = cti_datum(text(dite(pm, u"PaymentDueDate"_s)));
        const QDomElement ucet = dite(pm, u"PayeeFinancialAccount"_s);
        // The BIC is read together with the IBAN, so the pair belongs to one account; an account
        // with a blank ID lets the next one overwrite both.
        if (d.iban.isEmpty() && !ucet.isNull()) {
            d.iban = text(dite(ucet, u"ID"_s)).remove(u' ');
            d.bic = text(cesta(ucet, {u"FinancialInstitutionBranch", u"ID"}));
        }
    }

    // An invoice may hold one TaxTotal per currency. The amounts are collected first so that
    // v_mene can choose among them.
    QList<QDomElement> castkyDani;
    for (const QDomElement& t : deti(koren, u"TaxTotal"_s))
        castkyDani << dite(t, u"TaxAmount"_s);
    const QDomElement dan = v_mene(castkyDani, d.mena);
    d.dph = text(dan);
    // Going back to the parent of the chosen amount takes the rates from that same TaxTotal, so
    // bases and taxes per rate stay in the currency of the total.
    if (!dan.isNull())
        for (const QDomElement& s : deti(dan.parentNode().toElement(), u"TaxSubtotal"_s))
            d.sazby << SazbaFaktury{text(cesta(s, {u"TaxCategory", u"Percent"})), text(dite(s, u"TaxableAmount"_s)),
                                    text(dite(s, u"TaxAmount"_s))};
    const QDomElement soucty = dite(koren, u"LegalMonetaryTotal"_s);
    d.zaklad = text(dite(soucty, u"TaxExclusiveAmount"_s));
    d.celkem = text(dite(soucty, u"TaxInclusiveAmount"_s));
    d.kUhrade = text(dite(soucty, u"PayableAmount"_s));

    // The children are walked directly instead of through deti() because lines go by two names,
    // one for invoices and one for credit notes.
    for (QDomElement r = koren.firstChildElement(); !r.isNull(); r = r.nextSiblingElement()) {
        if (r.localName() != u"InvoiceLine"_s && r.localName() != u"CreditNoteLine"_s)
            continue;
        RadekFaktury l;
        // The quantity also has two names. If both are missing the element stays null, and its
        // text and unit come out empty.
        QDomElement mnozstvi = dite(r, u"InvoicedQuantity"_s);
        if (mnozstvi.isNull())
            mnozstvi = dite(r, u"CreditedQuantity"_s);
        l.mnozstvi = text(mnozstvi);
        l.jednotka = mnozstvi.attribute(u"unitCode"_s);
        l.castka = text(dite(r, u"LineExtensionAmount"_s));
        l.popis = text(cesta(r, {u"Item", u"Name"}));
        // The item's description is used only when it has no name.
        if (l.popis.isEmpty())
            l.popis = text(cesta(r, {u"Item", u"Description"}));
        l.sazba = text(cesta(r, {u"Item", u"ClassifiedTaxCategory", u"Percent"}));
        l.cena = text(cesta(r, {u"Price", u"PriceAmount"}));
        d.radky << l;
    }
    return d;
}

// ---- CII (2.x) and the Cross Industry Document of ZUGFeRD 1.0: the same parties and amounts under
// other names of the aggregates.

QDate cii_datum(const QDomElement& e) {
    // CII wraps the date in an inner element whose name varies; when neither is there, the result
    // is an invalid date.
    const QDomElement s = dite(e, u"DateTimeString"_s);
    return cti_datum(text(s.isNull() ? dite(e, u"DateString"_s) : s));
}

StranaFaktury cii_strana(const QDomElement& p) {
    StranaFaktury s;
    s.nazev = text(dite(p, u"Name"_s));
    const QDomElement a = dite(p, u"PostalTradeAddress"_s);
    // With only the first line filled, "Hlavní 5" joins to "Hlavní 5, ", and the chop takes the
    // trailing separator off again. Two empty lines end as an empty text.
    s.ulice = QStringList{text(dite(a, u"LineOne"_s)), text(dite(a, u"LineTwo"_s))}.join(u", "_s);
    if (s.ulice.endsWith(u", "_s))
        s.ulice.chop(2);
    s.mesto = text(dite(a, u"CityName"_s));
    s.psc = text(dite(a, u"PostcodeCode"_s));
    s.zeme = text(dite(a, u"CountryID"_s));
    for (const QDomElement& r : deti(p, u"SpecifiedTaxRegistration"_s)) {
        const QDomElement id = dite(r, u"ID"_s);
        // A registration without a schemeID counts as a VAT one, since the default passed is "VA";
        // one with another scheme, such as "FC", is skipped.
        if (id.attribute(u"schemeID"_s, u"VA"_s) == u"VA"_s) {
            s.dic = normalizuj_dic(text(id));
            break;
        }
    }
    QStringList ica{text(cesta(p, {u"SpecifiedLegalOrganization", u"ID"}))};
    for (const QDomElement& g : deti(p, u"ID"_s))
        ica << text(g);
    s.ico = ico_strany(s.dic, ica);
    return s;
}

// `v1`: the names of ZUGFeRD 1.0 (HeaderExchangedDocument, SpecifiedSupplyChainTradeTransaction,
// ApplicableSupplyChainTrade…, SpecifiedTradeSettlementMonetarySummation, ApplicablePercent).
EFakturaDoklad cti_cii(const QDomElement& koren, bool v1) {
    // Both syntaxes share this path. Where an aggregate has a different name, `v1` picks it; a
    // wrong flag would raise no error but leave those fields empty.
    EFakturaDoklad d;
    d.syntaxe = v1 ? u"ZUGFeRD 1.0"_s : u"CII"_s;
    const QDomElement doklad = dite(koren, v1 ? u"HeaderExchangedDocument"_s : u"ExchangedDocument"_s);
    d.cislo = text(dite(doklad, u"ID"_s));
    d.dobropis = text(dite(doklad, u"TypeCode"_s)) == u"381"_s;
    d.vystaveno = cii_datum(dite(doklad, u"IssueDateTime"_s));
    d.poznamka = text(cesta(doklad, {u"IncludedNote", u"Content"}));

    // The rate's element name is the same in the document's tax summary and in the lines, so it is
    // chosen once.
    const QString procento = v1 ? u"ApplicablePercent"_s : u"RateApplicablePercent"_s;
    const QDomElement obchod =
        dite(koren, v1 ? u"SpecifiedSupplyChainTradeTransaction"_s : u"SupplyChainTradeTransaction"_s);
    const QDomElement dohoda =
        dite(obchod, v1 ? u"ApplicableSupplyChainTradeAgreement"_s : u"ApplicableHeaderTradeAgreement"_s);
    d.prodavajici = cii_strana(dite(dohoda, u"SellerTradeParty"_s));
    d.kupujici = cii_strana(dite(dohoda, u"BuyerTradeParty"_s));

    // Provisional: the delivery date stays only if no tax line below states a tax point date.
    d.plneni = cii_datum(cesta(dite(obchod, v1 ? u"ApplicableSupplyChainTradeDelivery"_s
                                               : u"ApplicableHeaderTradeDelivery"_s),
                               {u"ActualDeliverySupplyChainEvent", u"OccurrenceDateTime"}));
    const QDomElement vyrovnani =
        dite(obchod, v1 ? u"ApplicableSupplyChainTradeSettlement"_s : u"ApplicableHeaderTradeSettlement"_s);
    d.mena = text(dite(vyrovnani, u"InvoiceCurrencyCode"_s));
    d.vs = variabilni_symbol(text(dite(vyrovnani, u"PaymentReference"_s)));
    for (const QDomElement& pm : deti(vyrovnani, u"SpecifiedTradeSettlementPaymentMeans"_s)) {
        const QDomElement ucet = dite(pm, u"PayeePartyCreditorFinancialAccount"_s);
        // Only the IBAN is tested, so an account given by a national number does not end the
        // search and a later payment means can still supply an IBAN. The BIC sits beside the
        // account element here, not inside it, hence the lookup from `pm`.
        if (d.iban.isEmpty() && !ucet.isNull()) {
            d.iban = text(dite(ucet, u"IBANID"_s)).remove(u' ');
            if (d.iban.isEmpty())
                d.ucet = text(dite(ucet, u"ProprietaryID"_s));
            d.bic = text(cesta(pm, {u"PayeeSpecifiedCreditorFinancialInstitution", u"BICID"}));
        }
    }
    for (const QDomElement& t : deti(vyrovnani, u"ApplicableTradeTax"_s)) {
        d.sazby << SazbaFaktury{text(dite(t, procento)), text(dite(t, u"BasisAmount"_s)),
                                text(dite(t, u"CalculatedAmount"_s))};
        // A stated tax point date replaces the delivery date. If several tax lines carry one, the
        // last valid date stays.
        const QDate duzp = cii_datum(dite(t, u"TaxPointDate"_s));
        if (duzp.isValid())
            d.plneni = duzp;
    }
    d.splatnost = cii_datum(cesta(vyrovnani, {u"SpecifiedTradePaymentTerms", u"DueDateDateTime"}));
    const QDomElement soucty = dite(vyrovnani, v1 ? u"SpecifiedTradeSettlementMonetarySummation"_s
                                                  : u"SpecifiedTradeSettlementHeaderMonetarySummation"_s);
    d.zaklad = text(dite(soucty, u"TaxBasisTotalAmount"_s));
    // The VAT total may be repeated in the accounting currency, so the one in the invoice currency
    // is preferred.
    d.dph = text(v_mene(deti(soucty, u"TaxTotalAmount"_s), d.mena));
    d.celkem = text(dite(soucty, u"GrandTotalAmount"_s));
    d.kUhrade = text(dite(soucty, u"DuePayableAmount"_s));

    for (const QDomElement& r : deti(obchod, u"IncludedSupplyChainTradeLineItem"_s)) {
        RadekFaktury l;
        l.popis = text(cesta(r, {u"SpecifiedTradeProduct", u"Name"}));
        const QDomElement dohodaRadku =
            dite(r, v1 ? u"SpecifiedSupplyChainTradeAgreement"_s : u"SpecifiedLineTradeAgreement"_s);
        l.cena = text(cesta(dohodaRadku, {u"NetPriceProductTradePrice", u"ChargeAmount"}));
        const QDomElement mnozstvi = dite(
            dite(r, v1 ? u"SpecifiedSupplyChainTradeDelivery"_s : u"SpecifiedLineTradeDelivery"_s), u"BilledQuantity"_s);
        l.mnozstvi = text(mnozstvi);
        l.jednotka = mnozstvi.attribute(u"unitCode"_s);
        const QDomElement vyr =
            dite(r, v1 ? u"SpecifiedSupplyChainTradeSettlement"_s : u"SpecifiedLineTradeSettlement"_s);
        // The nested lookups pass a null element through, so a line without settlement or tax data
        // gets an empty rate and amount.
        l.sazba = text(dite(dite(vyr, u"ApplicableTradeTax"_s), procento));
        l.castka = text(dite(dite(vyr, v1 ? u"SpecifiedTradeSettlementMonetarySummation"_s
                                          : u"SpecifiedTradeSettlementLineMonetarySummation"_s),
                             u"LineTotalAmount"_s));
        d.radky << l;
    }
    return d;
}

// ---- ISDOC, for the printed page (the form is filled by the ISDOC reader)

StranaFaktury isdoc_strana(const QDomElement& party) {
    // The IČ is taken as written, without the check digit test and the DIČ fallback that the UBL
    // and CII parties go through.
    StranaFaktury s;
    s.nazev = text(cesta(party, {u"PartyName", u"Name"}));
    const QDomElement a = dite(party, u"PostalAddress"_s);
    s.ulice = QStringList{text(dite(a, u"StreetName"_s)), text(dite(a, u"BuildingNumber"_s))}.join(u' ').trimmed();
    s.mesto = text(dite(a, u"CityName"_s));
    s.psc = text(dite(a, u"PostalZone"_s));
    s.zeme = text(cesta(a, {u"Country", u"IdentificationCode"}));
    s.ico = text(cesta(party, {u"PartyIdentification", u"ID"}));
    s.dic = normalizuj_dic(text(cesta(party, {u"PartyTaxScheme", u"CompanyID"})));
    return s;
}

EFakturaDoklad cti_isdoc(const QDomElement& koren) {
    EFakturaDoklad d;
    d.syntaxe = u"ISDOC"_s;
    const QString typ = text(dite(koren, u"DocumentType"_s));
    d.dobropis = typ == u"2"_s || typ == u"6"_s;
    d.cislo = text(dite(koren, u"ID"_s));
    // The amounts read below are the ones stated in the local currency, so this code must be the
    // local one even for an invoice in a foreign currency.
    d.mena = text(dite(koren, u"LocalCurrencyCode"_s));
    d.vystaveno = cti_datum(text(dite(koren, u"IssueDate"_s)));
    d.plneni = cti_datum(text(dite(koren, u"TaxPointDate"_s)));
    d.poznamka = text(dite(koren, u"Note"_s));
    d.prodavajici = isdoc_strana(cesta(koren, {u"AccountingSupplierParty", u"Party"}));
    d.kupujici = isdoc_strana(cesta(koren, {u"AccountingCustomerParty", u"Party"}));
    // ISDOC wraps its lines in a container, unlike UBL, where they are direct children of the
    // root.
    for (const QDomElement& r : deti(dite(koren, u"InvoiceLines"_s), u"InvoiceLine"_s)) {
        RadekFaktury l;
        const QDomElement mnozstvi = dite(r, u"InvoicedQuantity"_s);
        l.mnozstvi = text(mnozstvi);
        l.jednotka = mnozstvi.attribute(u"unitCode"_s);
        l.castka = text(dite(r, u"LineExtensionAmount"_s));
        l.cena = text(dite(r, u"UnitPrice"_s));
        l.sazba = text(cesta(r, {u"ClassifiedTaxCategory", u"Percent"}));
        l.popis = text(cesta(r, {u"Item", u"Description"}));
        d.radky << l;
    }
    const QDomElement dane = dite(koren, u"TaxTotal"_s);
    // ISDOC writes "TaxSubTotal" with a capital T where UBL has "TaxSubtotal". Names are compared
    // case-sensitively, so the two spellings cannot be swapped.
    for (const QDomElement& s : deti(dane, u"TaxSubTotal"_s))
        d.sazby << SazbaFaktury{text(cesta(s, {u"TaxCategory", u"Percent"})), text(dite(s, u"TaxableAmount"_s)),
                                text(dite(s, u"TaxAmount"_s))};
    d.dph = text(dite(dane, u"TaxAmount"_s));
    const QDomElement soucty = dite(koren, u"LegalMonetaryTotal"_s);
    d.zaklad = text(dite(soucty, u"TaxExclusiveAmount"_s));
    d.celkem = text(dite(soucty, u"TaxInclusiveAmount"_s));
    d.kUhrade = text(dite(soucty, u"PayableAmount"_s));
    for (const QDomElement& pl : deti(dite(koren, u"PaymentMeans"_s), u"Payment"_s)) {
        const QDomElement det = dite(pl, u"Details"_s);
        // A payment without Details, such as cash, carries no symbol, due date or account. Unlike
        // CtiXmlIsdoc, this reader accepts an invoice in which no payment has them.
        if (det.isNull())
            continue;
        if (d.vs.isEmpty())
            d.vs = text(dite(det, u"VariableSymbol"_s));
        if (!d.splatnost.isValid())
            d.splatnost = cti_datum(text(dite(det, u"PaymentDueDate"_s)));
        // The four account fields are read as a group from one payment, so an account number is
        // not combined with another payment's bank code.
        if (d.ucet.isEmpty() && d.iban.isEmpty()) {
            d.ucet = text(dite(det, u"ID"_s));
            d.kodBanky = text(dite(det, u"BankCode"_s));
            d.iban = text(dite(det, u"IBAN"_s)).remove(u' ');
            d.bic = text(dite(det, u"BIC"_s));
        }
    }
    return d;
}

} // namespace

namespace {

// The root element's local name and namespace, by a quick look that expands and builds nothing.
std::pair<QString, QString> koren_xml(const QByteArray& xml) {
    // Reading stops at the first start tag, so damage further on goes unnoticed here. For text
    // that is not XML the reader ends with an error, and both strings come back empty.
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement)
            return {r.name().toString(), r.namespaceUri().toString()};
    return {};
}

// Matching only the beginning accepts the namespaces of different ISDOC versions.
bool isdoc_ns(const QString& ns) {
    return ns.startsWith(u"http://isdoc.cz/namespace/"_s);
}

} // namespace

DruhEFaktury druh_efaktury(const QByteArray& xml) {
    // The name is not enough, because UBL and ISDOC both use the root "Invoice"; the namespace
    // tells them apart. An ISDOC invoice ends as Zadna here and is recognised by je_isdoc_xml.
    const auto [jmeno, ns] = koren_xml(xml);
    if ((jmeno == u"Invoice"_s && ns == k_ublFaktura) || (jmeno == u"CreditNote"_s && ns == k_ublDobropis))
        return DruhEFaktury::Ubl;
    if (jmeno == u"CrossIndustryInvoice"_s && ns == k_cii)
        return DruhEFaktury::Cii;
    if (jmeno == u"CrossIndustryDocument"_s && ns == k_zugferd1)
        return DruhEFaktury::Zugferd1;
    return DruhEFaktury::Zadna;
}

bool je_isdoc_xml(const QByteArray& xml) {
    const auto [jmeno, ns] = koren_xml(xml);
    return jmeno == u"Invoice"_s && isdoc_ns(ns);
}

EFakturaDoklad precti_fakturu(const QByteArray& xml, const QString& popis) {
    // Size, DOCTYPE, nesting and well-formedness are checked in this call, which throws before any
    // field is read. It also turns on the namespace processing that the comparisons below and
    // dite() need.
    const QDomDocument doc = nacti_xml_bezpecne(xml, popis, u"e-faktura"_s);
    const QDomElement koren = doc.documentElement();
    const QString ns = koren.namespaceURI();
    const QString jmeno = koren.localName();
    // These tests must accept the same roots as druh_efaktury; otherwise a file announced as an
    // e-invoice would be refused here.
    if (ns == k_cii && jmeno == u"CrossIndustryInvoice"_s)
        return cti_cii(koren, false);
    if (ns == k_zugferd1 && jmeno == u"CrossIndustryDocument"_s)
        return cti_cii(koren, true);
    if ((ns == k_ublFaktura && jmeno == u"Invoice"_s) || (ns == k_ublDobropis && jmeno == u"CreditNote"_s))
        return cti_ubl(koren);
    if (isdoc_ns(ns) && jmeno == u"Invoice"_s)
        return cti_isdoc(koren);
    throw Chyba(u"%1 není e-faktura UBL, CII ani ISDOC; soubor nebyl načten."_s.arg(popis));
}

Nalez cti_efakturu(const QByteArray& xml, const QString& popis) {
    const EFakturaDoklad d = precti_fakturu(xml, popis);
    // precti_fakturu also accepts ISDOC, but for the printed page only. The form is filled from
    // such a file by CtiXmlIsdoc, so it is refused here.
    if (d.syntaxe == u"ISDOC"_s)
        throw Chyba(u"%1 není e-faktura UBL ani CII; soubor nebyl načten."_s.arg(popis));

    // Amounts for both the form and the QR data pass through here, so a credit note gets the same
    // sign in both.
    const auto castka = [&d](const QString& t) {
        const QString c = castka_z_xml(t);
        return d.dobropis ? zaporna_castka(c) : c;
    };
    // The QR data takes a decimal point: "1210,00" becomes "1210.00".
    const auto qr_castka = [&castka](const QString& t) { return castka(t).replace(u',', u'.'); };
    const QString mena = mena_dokladu(d.mena);

    Nalez v;
    const Zdroj z = Zdroj::EFaktura;
    v.nastav(Pole::Evcislo, d.cislo, z);
    v.nastav(Pole::Firma, d.prodavajici.nazev, z);
    v.nastav(Pole::Dic, d.prodavajici.dic, z);
    v.nastav(Pole::Ico, d.prodavajici.ico, z);
    v.nastav(Pole::Varsymbol, d.vs, z);
    v.nastav(Pole::Vystaveno, datum_formulare(d.vystaveno), z);
    v.nastav(Pole::Plneni, datum_formulare(d.plneni), z);
    v.nastav(Pole::Splatnost, datum_formulare(d.splatnost), z);
    v.nastav(Pole::Zaklad, castka(d.zaklad), z);
    v.nastav(Pole::Dph, castka(d.dph), z);
    v.nastav(Pole::Celkem, castka(d.celkem), z);
    v.nastav(Pole::Mena, mena, z);

    // An empty value adds no key, so a key present in `dataqr` has a text.
    const auto qr = [&v](const QString& klic, const QString& hodnota) {
        if (!hodnota.isEmpty())
            v.dataqr[klic] = hodnota;
    };
    qr(u"ID"_s, d.cislo);
    qr(u"INI"_s, d.prodavajici.ico);
    qr(u"VII"_s, d.prodavajici.dic);
    // The symbol goes under both keys, as CtiXmlIsdoc does it.
    qr(u"X-VS"_s, d.vs);
    qr(u"VS"_s, d.vs);
    qr(u"DD"_s, qr_datum(d.vystaveno));
    qr(u"DUZP"_s, qr_datum(d.plneni));
    qr(u"DT"_s, qr_datum(d.splatnost));
    // This is the total with VAT, not the amount left to pay, so an advance already paid does not
    // lower it.
    qr(u"AM"_s, qr_castka(d.celkem));
    qr(u"CC"_s, mena);
    // A rate without a bucket of its own is passed over. Rates sharing a bucket, such as 12 % and
    // 15 %, are not added up: a later non-empty value replaces the earlier one.
    for (const SazbaFaktury& s : d.sazby)
        if (const auto k = klice_sazby(s.procento)) {
            // The pair holds the key of the base and the key of the tax; the second is empty for a
            // rate that has no tax key, and then only the base is stored.
            qr(k->first, qr_castka(s.zaklad));
            if (!k->second.isEmpty())
                qr(k->second, qr_castka(s.dan));
        }
    // Set even when single fields are missing: reaching this point means that the XML was
    // recognised as an invoice.
    v.faktura = true;
    return v;
}

} // namespace vorna
