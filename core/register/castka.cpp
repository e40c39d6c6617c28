/*
 * Turns an amount into normalised decimal text, then formats and compares it as text. zTextu keeps
 * trailing zeros as read; bez_nul drops them from a copy, so proFormular and operator== treat
 * "1.5" and "1.50" alike.
 */
#include "core/register/castka.h"

namespace vorna {

namespace {

// The text without trailing zeros of the decimal part (and without a bare decimal point); "-0" is "0".
QString bez_nul(const QString& t) {
    QString s = t;
    // Zeros are cut only after a point: "420.00" becomes "420", but "100" stays.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // Must follow the cut, which is what turns "-0.00" into "-0".
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

} // namespace

std::optional<Castka> Castka::zTextu(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    QString znamenko;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-')
            znamenko = QStringLiteral("-");
        ++i;
    }
    QString cele, desetinne;
    bool oddelovac = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            (oddelovac ? desetinne : cele).append(c);
        } else if ((c == u'.' || c == u',') && !oddelovac) {
            oddelovac = true;
        } else {
            return std::nullopt;
        }
    }
    // One side may be empty: ",5" gives "0.5" and "5," gives "5", but a lone sign or separator is
    // no amount.
    if (cele.isEmpty() && desetinne.isEmpty())
        return std::nullopt;
    while (cele.size() > 1 && cele.startsWith(u'0'))
        cele.remove(0, 1);
    if (cele.isEmpty())
        cele = QStringLiteral("0");
    return Castka(znamenko + cele + (desetinne.isEmpty() ? QString() : QStringLiteral(".") + desetinne));
}

QString Castka::proFormular() const {
    QString t = bez_nul(m_text);
    const qsizetype tecka = t.indexOf(u'.');
    const qsizetype mist = tecka < 0 ? 0 : t.size() - tecka - 1;
    if (tecka < 0)
        t += u'.';
    // "480.5" gains one zero; "420" has just received its point and gains two.
    if (mist < 2)
        t += QString(2 - mist, u'0');
    return t.replace(u'.', u',');
}

bool Castka::operator==(const Castka& o) const {
    return bez_nul(m_text) == bez_nul(o.m_text);
}

} // namespace vorna
