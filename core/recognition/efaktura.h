#pragma once
// European e-invoices (EN 16931): UBL 2.1 Invoice and CreditNote (Peppol BIS Billing 3.0,
// XRechnung UBL), UN/CEFACT Cross Industry Invoice (Factur-X, ZUGFeRD 2.x, XRechnung CII) and the
// Cross Industry Document of ZUGFeRD 1.0; and the whole content of any of them or of an ISDOC
// invoice, for a document that came as XML alone and whose PDF is drawn from it.
#include "core/recognition/vysledek.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace vorna {

enum class DruhEFaktury {
    Zadna,
    Ubl,      // UBL 2.1 Invoice / CreditNote
    Cii,      // CrossIndustryInvoice (ZUGFeRD 2.x, Factur-X, XRechnung CII)
    Zugferd1, // CrossIndustryDocument of ZUGFeRD 1.0 ("ZUGFeRD-invoice.xml")
};

// Which e-invoice the XML is, by the name and namespace of its root element alone (a quick look
// that expands and builds nothing); Zadna for any other XML and for what is no XML.
DruhEFaktury druh_efaktury(const QByteArray& xml);
// Whether the XML is an ISDOC invoice (root "Invoice" in an ISDOC namespace), by the same look.
bool je_isdoc_xml(const QByteArray& xml);

// One party of the invoice as it prints.
struct StranaFaktury {
    QString nazev, ulice, mesto, psc, zeme;
    QString ico, dic; // IČ (a valid Czech one, else the legal id as written), VAT id
};
struct RadekFaktury {
    QString popis, mnozstvi, jednotka, cena, sazba, castka; // amounts as the XML writes them
};
struct SazbaFaktury {
    QString procento, zaklad, dan;
};

// What the invoice says, in the terms every syntax shares. Amounts are the XML's decimal texts
// ("1210.00"), as the invoice states them (a credit note's as positive as it writes them).
struct EFakturaDoklad {
    QString syntaxe; // "UBL", "CII", "ZUGFeRD 1.0", "ISDOC"
    bool dobropis = false;
    QString cislo, mena;
    QDate vystaveno, plneni, splatnost;
    StranaFaktury prodavajici, kupujici;
    QList<RadekFaktury> radky;
    QList<SazbaFaktury> sazby;
    QString zaklad, dph, celkem, kUhrade;
    QString iban, bic, ucet, kodBanky, vs; // payment: IBAN, BIC, a Czech account and its bank code
    QString poznamka;
};

// Reads an e-invoice (UBL, CII, ZUGFeRD 1.0) or an ISDOC invoice whole, with the hardened XML
// reader. Throws Chyba naming `popis` for what is none of them, and as the reader refuses.
EFakturaDoklad precti_fakturu(const QByteArray& xml, const QString& popis);

// Reads the e-invoice with the hardened XML reader (Chyba naming `popis` for a DOCTYPE, a deep
// nesting, more than 8 MiB, broken XML). Values with Zdroj::EFaktura: the invoice number, the
// issue, tax point and due dates, the seller's name, VAT ID (DIČ) and company ID (IČ: a legal
// registration id with a valid check digit, else the one inside a Czech VAT ID), the totals
// without and with VAT and the VAT, the currency, the variable symbol (a payment reference of
// 1–10 digits, with or without a "VS" mark); the QR data keys as an ISDOC file gives them, with
// the bases and taxes per rate (21 % in TB0/T0, 12 % and 15 % in TB1/T1, 10 % in TB2/T2). A credit
// note's amounts are negative. `faktura` is set.
Nalez cti_efakturu(const QByteArray& xml, const QString& popis);

} // namespace vorna
