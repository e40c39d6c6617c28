#pragma once
// Czech bank accounts: the national form (prefix-number/bank code) read from an IBAN or from text,
// and compared with the accounts a VAT payer has published.
#include <QString>
#include <optional>

namespace vorna {

struct CeskyUcet {
    QString predcisli; // digits without leading zeros; empty when none
    QString cislo;     // digits without leading zeros
    QString kodBanky;  // four digits
    QString text() const; // "19-2000145399/0800"
};

// A Czech IBAN ("CZkk BBBB PPPPPP CCCCCCCCCC", spaces allowed, check digits mod 97); else nothing.
std::optional<CeskyUcet> ucet_z_iban(const QString& iban);
// An account as a payment QR code or an invoice gives it: a Czech IBAN (a SPAYD "IBAN+BIC" too) or
// the national form "19-2000145399/0800", "2000145399/0800"; else nothing.
std::optional<CeskyUcet> ucet_z_textu(const QString& text);
// The IBAN check digits (mod 97) hold; letters and digits only, spaces removed before.
bool iban_platny(const QString& iban);
// The IBAN in its plain form (upper case, no spaces).
QString iban_bez_mezer(const QString& iban);

bool operator==(const CeskyUcet& a, const CeskyUcet& b);

} // namespace vorna
