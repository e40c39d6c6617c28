#pragma once
// An amount of the inbox (zaklad, dph, celkem) as exact decimal text. Amounts never pass through
// floating point: the digits read from the server or typed into the form are the digits stored.
#include "core/database/db.h"
#include <QString>
#include <optional>

namespace vorna {

class Castka {
  public:
    // Reads an amount: an optional sign, digits and at most one decimal separator, "." (as the
    // server gives a DECIMAL column) or "," (as the form shows it); spaces around it are ignored.
    // Anything else — empty text, thousands separators, letters, an exponent — gives nullopt.
    static std::optional<Castka> zTextu(const QString& text);

    // "-1210.50": the digits as read, leading zeros of the whole part dropped, a decimal point.
    const QString& text() const { return m_text; }
    // As the form shows it: decimal comma and at least two decimals ("480,50", "420,00"); further
    // decimals only as far as they are not zero ("0,001").
    QString proFormular() const;
    // Bound as a decimal value.
    DbHodnota hodnota() const { return DbHodnota::desetinne(m_text); }

    // The same value, however many trailing zeros either side has ("1.5" == "1.50").
    bool operator==(const Castka& o) const;

  private:
    explicit Castka(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

} // namespace vorna
