#pragma once
// The VAT register of the Ministry of Finance (ADIS, SOAP service "rozhraniCRPDPH"), operation
// getStatusNespolehlivyPlatceRozsireny: whether a VAT payer is unreliable and which bank accounts
// it has published. The request and the reading of the answer; sending is the caller's.
#include "core/registry/ucet.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorna {

inline constexpr char16_t k_vychoziDphUrl[] =
    u"https://adisrws.mfcr.cz/dpr/axis2/services/rozhraniCRPDPH.rozhraniCRPDPHSOAP";
inline constexpr char k_soapAkceDph[] = "\"http://adis.mfcr.cz/rozhraniCRPDPH/getStatusNespolehlivyPlatceRozsireny\"";
// The service takes at most this many VAT IDs in one request.
inline constexpr int k_nejvicDicVZadosti = 100;

enum class Nespolehlivost { Ne, Ano, Nenalezen };

struct ZverejnenyUcet {
    // A standard Czech account, or else the IBAN of a non-standard one (`iban`).
    std::optional<CeskyUcet> ucet;
    QString iban;
    QDate zverejnen;
    QDate ukoncen; // invalid while the account is published
    bool platnyKe(const QDate& den) const { return !ukoncen.isValid() || ukoncen >= den; }
};

struct PlatceDph {
    QString dic; // digits, without "CZ"
    Nespolehlivost nespolehlivy = Nespolehlivost::Nenalezen;
    QString cisloFu;
    QDate odKdyNespolehlivy;
    QList<ZverejnenyUcet> ucty;
};

struct OdpovedDph {
    int statusCode = -1;
    QString statusText;
    QDate generovana;
    QList<PlatceDph> platci;
};

// The digits of a Czech VAT ID ("CZ12345678", "CZ 123 45 678", "12345678": 8 to 10 digits); empty
// when it is not one (a Slovak "SK…" or any other).
QString cislice_dic(const QString& dic);

// The SOAP envelope asking for these VAT IDs (digits, at most k_nejvicDicVZadosti).
QByteArray zadost_dph(const QStringList& dic);

// Reads the answer through the program's guarded XML reader (no DOCTYPE, bounded size and
// nesting). Throws Chyba with a Czech message for an answer that is no such answer (malformed XML,
// a SOAP fault, no status).
OdpovedDph cti_odpoved_dph(const QByteArray& xml);

// Whether `ucet` is among the accounts published and valid on `den`.
bool ucet_zverejnen(const PlatceDph& p, const CeskyUcet& ucet, const QDate& den);

} // namespace vorna
