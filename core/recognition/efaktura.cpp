/*
 * Turns the XML of a UBL or CII e-invoice into a Nalez: druh_efaktury only looks at the root
 * element, while cti_efakturu parses the whole document and hands it to cti_ubl or cti_cii. Both
 * readers fill the same Data with amounts as the XML writes them, so the sign, the number format
 * and the two outputs (form fields and QR keys) are handled once, at the end of cti_efakturu. A
 * missing element passes through the helpers as a null QDomElement and ends as an empty text or an
 * invalid date, not as an error.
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

// Only the root is tested against these namespaces, as exact text; below it the readers go by
// local names alone.
const QString k_ublFaktura = u"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"_s;
const QString k_ublDobropis = u"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"_s;
const QString k_cii = u"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"_s;

// Children by local name: the prefixes differ from one issuer to the next, the names do not.
QDomElement dite(const QDomElement& e, const QString& jmeno) {
    // A null parent has no children, so the loop ends at once and a null element comes back;
    // callers can nest calls without testing each step.
    for (QDomElement d = e.firstChildElement(); !d.isNull(); d = d.nextSiblingElement())
        if (d.localName() == jmeno)
            return d;
    return {};
}

QList<QDomElement> deti(const QDomElement& e, const QString& jmeno) {
    QList<QDomElement> v;
    for (QDomElement d = e.firstChildElement(); !d.isNull(); d = d.nextSiblingElement())
        if (d.localName() == jmeno)
            v << d;
    return v;
}

// Takes the first child of each name and never goes back: if the first "Delivery" has no
// "ActualDeliveryDate", a second "Delivery" is not tried.
QDomElement cesta(QDomElement e, std::initializer_list<const char16_t*> jmena) {
    for (const char16_t* j : jmena) {
        if (e.isNull())
            return {};
        e = dite(e, QString::fromUtf16(j));
    }
    return e;
}

QString text(const QDomElement& e) {
    return e.isNull() ? QString() : e.text().trimmed();
}

// "2024-03-15" (UBL) or "20240315" (CII, format 102) as the form shows a date; empty for anything
// else, so a date that does not exist is never shown.
QDate cti_datum(const QString& t) {
    QDate d = QDate::fromString(t.trimmed(), u"yyyy-MM-dd"_s);
    if (!d.isValid())
        d = QDate::fromString(t.trimmed(), u"yyyyMMdd"_s);
    return d;
}

// An invalid date becomes an empty text, which the `qr` lambda in cti_efakturu skips, so the key
// is left out of the QR data.
QString qr_datum(const QDate& d) {
    return d.isValid() ? d.toString(u"yyyyMMdd"_s) : QString();
}

// A Czech variable symbol in a payment reference: 1–10 digits, alone or after a "VS" mark.
QString variabilni_symbol(const QString& reference) {
    // "VS: 0012345" gives "0012345", its leading zeros kept because the symbol stays a text;
    // "12345678901" has eleven digits and gives an empty text, as does a reference with other
    // words in it.
    static const QRegularExpression vzor(u"^(?:VS[:.\\s]*)?(\\d{1,10})$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = vzor.match(reference.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

// isdoc.cpp has a different struct of this name; both sit in unnamed namespaces, which keeps them
// apart.
struct Sazba {
    QString procento, zaklad, dan;
};

// What both syntaxes give, before it goes to the form.
struct Data {
    QString cislo, nazev, dic, ico, mena, vs, zaklad, dph, celkem;
    QDate vystaveno, plneni, splatnost;
    QList<Sazba> sazby;
    // When set, cti_efakturu passes every amount, the bases and taxes per rate included, through
    // zaporna_castka.
    bool dobropis = false;
};

// The amount whose currency is the invoice's (an invoice may state the VAT twice, once in the
// currency of the accounts), else the first.
QDomElement v_mene(const QList<QDomElement>& kandidati, const QString& mena) {
    // With the invoice in EUR and tax amounts in CZK and EUR, the EUR one is taken whatever their
    // order. An unknown currency matches nothing, so the first candidate is used.
    for (const QDomElement& e : kandidati)
        if (!mena.isEmpty() && e.attribute(u"currencyID"_s) == mena)
            return e;
    return kandidati.isEmpty() ? QDomElement() : kandidati.front();
}

// The first candidate that passes ico_platne wins, so their order is their priority. `d.dic` must
// be filled before the call, because it is the fallback.
void ico_prodavajiciho(Data& d, const QStringList& kandidati) {
    for (const QString& k : kandidati) {
        const QString c = k.trimmed();
        if (ico_platne(c)) {
            d.ico = c;
            return;
        }
    }
    d.ico = ico_z_dic(d.dic);
}

Data cti_ubl(const QDomElement& koren) {
    Data d;
    // A credit note may also come under the "Invoice" root, told only by type code 381, so the
    // root name alone does not decide.
    d.dobropis = koren.localName() == u"CreditNote"_s || text(dite(koren, u"InvoiceTypeCode"_s)) == u"381"_s ||
                 text(dite(koren, u"CreditNoteTypeCode"_s)) == u"381"_s;
    d.cislo = text(dite(koren, u"ID"_s));
    d.mena = text(dite(koren, u"DocumentCurrencyCode"_s));
    d.vystaveno = cti_datum(text(dite(koren, u"IssueDate"_s)));
    d.plneni = cti_datum(text(dite(koren, u"TaxPointDate"_s)));
    // Without a tax point date the actual delivery date stands in for it.
    if (!d.plneni.isValid())
        d.plneni = cti_datum(text(cesta(koren, {u"Delivery", u"ActualDeliveryDate"})));
    d.splatnost = cti_datum(text(dite(koren, u"DueDate"_s)));

    const QDomElement party = cesta(koren, {u"AccountingSupplierParty", u"Party"});
    d.nazev = text(cesta(party, {u"PartyName", u"Name"}));
    if (d.nazev.isEmpty())
        d.nazev = text(cesta(party, {u"PartyLegalEntity", u"RegistrationName"}));
    for (const QDomElement& ts : deti(party, u"PartyTaxScheme"_s)) {
        const QString id = text(cesta(ts, {u"TaxScheme", u"ID"}));
        // A registration that names no scheme is accepted as the VAT one. The first accepted
        // registration ends the search, even if its "CompanyID" is empty.
        if (id.isEmpty() || id.compare(u"VAT"_s, Qt::CaseInsensitive) == 0) {
            d.dic = normalizuj_dic(text(dite(ts, u"CompanyID"_s)));
            break;
        }
    }
    QStringList ica{text(cesta(party, {u"PartyLegalEntity", u"CompanyID"}))};
    for (const QDomElement& pi : deti(party, u"PartyIdentification"_s))
        ica << text(dite(pi, u"ID"_s));
    ico_prodavajiciho(d, ica);

    // The symbol and the due date may come from different "PaymentMeans", each from the first that
    // has a usable one. The document's own "DueDate", read above, takes precedence.
    for (const QDomElement& pm : deti(koren, u"PaymentMeans"_s)) {
        if (d.vs.isEmpty())
            d.vs = variabilni_symbol(text(dite(pm, u"PaymentID"_s)));
        if (!d.splatnost.isValid())
            d.splatnost = cti_datum(text(dite(pm, u"PaymentDueDate"_s)));
    }

    const QList<QDomElement> dane = deti(koren, u"TaxTotal"_s);
    QList<QDomElement> castkyDani;
    for (const QDomElement& t : dane)
        castkyDani << dite(t, u"TaxAmount"_s);
    const QDomElement dan = v_mene(castkyDani, d.mena);
    d.dph = text(dan);
    // The subtotals are read from the parent of the chosen amount, so the rates belong to the same
    // "TaxTotal", and thus the same currency, as the VAT total. Collecting them from all
    // "TaxTotal" elements would mix currencies.
    if (!dan.isNull())
        for (const QDomElement& s : deti(dan.parentNode().toElement(), u"TaxSubtotal"_s))
            d.sazby << Sazba{text(cesta(s, {u"TaxCategory", u"Percent"})), text(dite(s, u"TaxableAmount"_s)),
                             text(dite(s, u"TaxAmount"_s))};
    const QDomElement soucty = dite(koren, u"LegalMonetaryTotal"_s);
    d.zaklad = text(dite(soucty, u"TaxExclusiveAmount"_s));
    d.celkem = text(dite(soucty, u"TaxInclusiveAmount"_s));
    return d;
}

// The date sits one level below `e`, under either of two names. Its "format" attribute is not
// read; cti_datum tries both patterns.
QDate cii_datum(const QDomElement& e) {
    const QDomElement s = dite(e, u"DateTimeString"_s);
    return cti_datum(text(s.isNull() ? dite(e, u"DateString"_s) : s));
}

Data cti_cii(const QDomElement& koren) {
    Data d;
    const QDomElement doklad = dite(koren, u"ExchangedDocument"_s);
    d.cislo = text(dite(doklad, u"ID"_s));
    d.dobropis = text(dite(doklad, u"TypeCode"_s)) == u"381"_s;
    d.vystaveno = cii_datum(dite(doklad, u"IssueDateTime"_s));

    const QDomElement obchod = dite(koren, u"SupplyChainTradeTransaction"_s);
    const QDomElement prodavajici = cesta(obchod, {u"ApplicableHeaderTradeAgreement", u"SellerTradeParty"});
    d.nazev = text(dite(prodavajici, u"Name"_s));
    for (const QDomElement& r : deti(prodavajici, u"SpecifiedTaxRegistration"_s)) {
        const QDomElement id = dite(r, u"ID"_s);
        // A missing "schemeID" counts as "VA"; a registration under another scheme, such as "FC",
        // is passed over.
        if (id.attribute(u"schemeID"_s, u"VA"_s) == u"VA"_s) {
            d.dic = normalizuj_dic(text(id));
            break;
        }
    }
    QStringList ica{text(cesta(prodavajici, {u"SpecifiedLegalOrganization", u"ID"}))};
    for (const QDomElement& g : deti(prodavajici, u"ID"_s))
        ica << text(g);
    ico_prodavajiciho(d, ica);

    d.plneni = cii_datum(cesta(obchod, {u"ApplicableHeaderTradeDelivery", u"ActualDeliverySupplyChainEvent",
                                        u"OccurrenceDateTime"}));
    const QDomElement vyrovnani = dite(obchod, u"ApplicableHeaderTradeSettlement"_s);
    d.mena = text(dite(vyrovnani, u"InvoiceCurrencyCode"_s));
    d.vs = variabilni_symbol(text(dite(vyrovnani, u"PaymentReference"_s)));
    for (const QDomElement& t : deti(vyrovnani, u"ApplicableTradeTax"_s)) {
        d.sazby << Sazba{text(dite(t, u"RateApplicablePercent"_s)), text(dite(t, u"BasisAmount"_s)),
                         text(dite(t, u"CalculatedAmount"_s))};
        // A valid tax point date replaces the delivery date read above, so this loop must stay
        // after it. With several tax lines the last valid date remains.
        const QDate duzp = cii_datum(dite(t, u"TaxPointDate"_s));
        if (duzp.isValid())
            d.plneni = duzp;
    }
    d.splatnost = cii_datum(cesta(vyrovnani, {u"SpecifiedTradePaymentTerms", u"DueDateDateTime"}));
    const QDomElement soucty = dite(vyrovnani, u"SpecifiedTradeSettlementHeaderMonetarySummation"_s);
    d.zaklad = text(dite(soucty, u"TaxBasisTotalAmount"_s));
    // `d.mena` must already be read here, or v_mene would fall back to the first amount.
    d.dph = text(v_mene(deti(soucty, u"TaxTotalAmount"_s), d.mena));
    d.celkem = text(dite(soucty, u"GrandTotalAmount"_s));
    return d;
}

// The QR data keys of a rate, by its value: 21 %, the reduced 12 % (15 % before 2024), 10 %.
std::optional<std::pair<QString, QString>> klice_sazby(const QString& procento) {
    // The rate is compared as a number, so "21", "21.0" and "21.00" are the same. An empty or
    // non-numeric text, or another rate such as 0, gives no keys: its amounts stay out of the QR
    // data while the totals are unaffected.
    bool ok = false;
    const double p = procento.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (qFuzzyCompare(p, 21.0))
        return std::pair{u"TB0"_s, u"T0"_s};
    if (qFuzzyCompare(p, 12.0) || qFuzzyCompare(p, 15.0))
        return std::pair{u"TB1"_s, u"T1"_s};
    if (qFuzzyCompare(p, 10.0))
        return std::pair{u"TB2"_s, u"T2"_s};
    return std::nullopt;
}

} // namespace

DruhEFaktury druh_efaktury(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    // A parse error also makes atEnd() true, so XML broken before its root ends in Zadna without
    // an exception. Damage after the root's start tag is not noticed here.
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            const QString ns = r.namespaceUri().toString();
            const QString jmeno = r.name().toString();
            if ((jmeno == u"Invoice"_s && ns == k_ublFaktura) || (jmeno == u"CreditNote"_s && ns == k_ublDobropis))
                return DruhEFaktury::Ubl;
            if (jmeno == u"CrossIndustryInvoice"_s && ns == k_cii)
                return DruhEFaktury::Cii;
            return DruhEFaktury::Zadna;
        }
    }
    return DruhEFaktury::Zadna;
}

Nalez cti_efakturu(const QByteArray& xml, const QString& popis) {
    // The document is built with namespace processing on; without it localName() would be empty
    // and no comparison in the readers would match.
    const QDomDocument doc = nacti_xml_bezpecne(xml, popis, u"e-faktura"_s);
    const QDomElement koren = doc.documentElement();
    Data d;
    // The root is tested again, so the caller need not have called druh_efaktury first.
    if (koren.namespaceURI() == k_cii && koren.localName() == u"CrossIndustryInvoice"_s)
        d = cti_cii(koren);
    else if ((koren.namespaceURI() == k_ublFaktura && koren.localName() == u"Invoice"_s) ||
             (koren.namespaceURI() == k_ublDobropis && koren.localName() == u"CreditNote"_s))
        d = cti_ubl(koren);
    else
        throw Chyba(u"%1 není e-faktura UBL ani CII; soubor nebyl načten."_s.arg(popis));

    const auto castka = [&d](const QString& t) {
        const QString c = castka_z_xml(t);
        return d.dobropis ? zaporna_castka(c) : c;
    };
    // The QR data take a decimal point: if `castka` gives "-1210,50", the key gets "-1210.50". The
    // sign of a credit note is kept.
    const auto qr_castka = [&castka](const QString& t) { return castka(t).replace(u',', u'.'); };

    Nalez v;
    const Zdroj z = Zdroj::EFaktura;
    v.nastav(Pole::Evcislo, d.cislo, z);
    v.nastav(Pole::Firma, d.nazev, z);
    v.nastav(Pole::Dic, d.dic, z);
    v.nastav(Pole::Ico, d.ico, z);
    v.nastav(Pole::Varsymbol, d.vs, z);
    v.nastav(Pole::Vystaveno, datum_formulare(d.vystaveno), z);
    v.nastav(Pole::Plneni, datum_formulare(d.plneni), z);
    v.nastav(Pole::Splatnost, datum_formulare(d.splatnost), z);
    v.nastav(Pole::Zaklad, castka(d.zaklad), z);
    v.nastav(Pole::Dph, castka(d.dph), z);
    v.nastav(Pole::Celkem, castka(d.celkem), z);
    v.nastav(Pole::Mena, d.mena.toUpper(), z);

    // An empty value creates no entry, so a key present in `dataqr` always has a text.
    const auto qr = [&v](const QString& klic, const QString& hodnota) {
        if (!hodnota.isEmpty())
            v.dataqr[klic] = hodnota;
    };
    qr(u"ID"_s, d.cislo);
    qr(u"INI"_s, d.ico);
    qr(u"VII"_s, d.dic);
    qr(u"X-VS"_s, d.vs);
    qr(u"VS"_s, d.vs);
    qr(u"DD"_s, qr_datum(d.vystaveno));
    qr(u"DUZP"_s, qr_datum(d.plneni));
    qr(u"DT"_s, qr_datum(d.splatnost));
    qr(u"AM"_s, qr_castka(d.celkem));
    qr(u"CC"_s, d.mena.toUpper());
    // Rates sharing a key pair overwrite each other: with both 12 % and 15 % lines, the later
    // non-empty values stay in TB1 and T1.
    for (const Sazba& s : d.sazby)
        if (const auto k = klice_sazby(s.procento)) {
            qr(k->first, qr_castka(s.zaklad));
            qr(k->second, qr_castka(s.dan));
        }
    // Passing the root test is enough; the flag does not depend on which values were found.
    v.faktura = true;
    return v;
}

} // namespace vorna
