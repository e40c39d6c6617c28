/*
 * Turns a Czech account written as an IBAN or in the national form into one normal form, so that
 * comparing strings field by field decides equality. Text goes by its first character to the IBAN
 * branch or the national pattern; both end in the same helper, which checks lengths and strips
 * zeros. Input that fails a check gives an empty optional.
 */
#include "core/registry/ucet.h"
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

QString bez_nul(const QString& cislice) {
    qsizetype i = 0;
    // Stops before the last digit, so "0000" gives "0"; an empty string stays empty.
    while (i < cislice.size() - 1 && cislice[i] == u'0')
        ++i;
    return cislice.mid(i);
}

// A prefix and number as the national form allows them (prefix at most 6, number 2 to 10 digits,
// not all zeros) and the bank code of four digits.
std::optional<CeskyUcet> ucet(const QString& predcisli, const QString& cislo, const QString& banka) {
    static const QRegularExpression cislice(u"^\\d*$"_s);
    // Lengths count before zeros are stripped: "05" passes and becomes "5".
    if (predcisli.size() > 6 || cislo.size() > 10 || cislo.size() < 2 || banka.size() != 4 ||
        !cislice.match(predcisli).hasMatch() || !cislice.match(cislo).hasMatch() ||
        !cislice.match(banka).hasMatch())
        return std::nullopt;
    CeskyUcet u;
    u.predcisli = bez_nul(predcisli);
    // An all-zero prefix, usual in an IBAN, must equal a missing one.
    if (u.predcisli == u"0")
        u.predcisli.clear();
    u.cislo = bez_nul(cislo);
    u.kodBanky = banka;
    if (u.cislo == u"0")
        return std::nullopt;
    return u;
}

} // namespace

QString CeskyUcet::text() const {
    return (predcisli.isEmpty() ? QString() : predcisli + u"-"_s) + cislo + u"/"_s + kodBanky;
}

bool operator==(const CeskyUcet& a, const CeskyUcet& b) {
    return a.predcisli == b.predcisli && a.cislo == b.cislo && a.kodBanky == b.kodBanky;
}

QString iban_bez_mezer(const QString& iban) {
    QString s = iban.toUpper();
    s.remove(u' ');
    return s;
}

bool iban_platny(const QString& vstup) {
    const QString iban = iban_bez_mezer(vstup);
    static const QRegularExpression tvar(u"^[A-Z]{2}\\d{2}[A-Z0-9]{1,30}$"_s);
    if (!tvar.match(iban).hasMatch())
        return false;
    const QString preskupeny = iban.mid(4) + iban.left(4);
    int zbytek = 0;
    for (const QChar ch : preskupeny) {
        const int hodnota = ch.isDigit() ? ch.digitValue() : ch.unicode() - u'A' + 10;
        // A letter counts as two digits (A is 10, Z is 35), hence the factor 100. Reducing at each
        // step keeps the value within int.
        zbytek = hodnota >= 10 ? (zbytek * 100 + hodnota) % 97 : (zbytek * 10 + hodnota) % 97;
    }
    return zbytek == 1;
}

std::optional<CeskyUcet> ucet_z_iban(const QString& vstup) {
    const QString iban = iban_bez_mezer(vstup);
    if (iban.size() != 24 || !iban.startsWith(u"CZ"_s) || !iban_platny(iban))
        return std::nullopt;
    // CZ6508000000192000145399 gives bank 0800, prefix 000019 and number 2000145399.
    return ucet(iban.mid(8, 6), iban.mid(14, 10), iban.mid(4, 4));
}

std::optional<CeskyUcet> ucet_z_textu(const QString& vstup) {
    // SPAYD gives "IBAN+BIC"; the BIC is not part of the account.
    const QString text = vstup.section(u'+', 0, 0).trimmed();
    if (text.size() >= 2 && text[0].isLetter())
        return ucet_z_iban(text);
    static const QRegularExpression narodni(u"^(?:(\\d{1,6})\\s*-\\s*)?(\\d{2,10})\\s*/\\s*(\\d{4})$"_s);
    const auto m = narodni.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Without a prefix the first capture is empty, which the helper accepts.
    return ucet(m.captured(1), m.captured(2), m.captured(3));
}

} // namespace vorna
