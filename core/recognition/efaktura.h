#pragma once
// European e-invoices (EN 16931): UBL 2.1 Invoice and CreditNote (Peppol BIS Billing 3.0,
// XRechnung UBL) and UN/CEFACT Cross Industry Invoice (Factur-X, ZUGFeRD 2.x, XRechnung CII).
#include "core/recognition/vysledek.h"
#include <QByteArray>
#include <QString>

namespace vorna {

enum class DruhEFaktury { Zadna, Ubl, Cii };

// Which e-invoice the XML is, by the name and namespace of its root element alone (a quick look
// that expands and builds nothing); Zadna for any other XML and for what is no XML.
DruhEFaktury druh_efaktury(const QByteArray& xml);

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
