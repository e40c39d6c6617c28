/*
 * Merges recognised values into the invoice form by the trust of their source, and converts and
 * checks IČ, DIČ, amounts, currencies, VAT rates and dates. Two paths record a source per field:
 * pouzij_vysledek asks smi_nahradit_zdroj before it writes, whereas ZaznamZdroju::setText writes
 * at once and then settles the source. cti_castku and castka_formulare work with whole hundredths,
 * while castka_z_xml rewrites the text itself, so further decimals survive.
 */
#include "core/recognition/vysledek.h"
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vorna {

// An equal source does not replace itself, so the first value stays: Qr may replace Text, but
// neither Text nor a second Qr may replace Qr. What was entered by hand or came from a record is
// not replaced.
bool smi_nahradit_zdroj(Zdroj stary, Zdroj novy) {
    if (stary == Zdroj::Zadny)
        return true;
    if (stary == Zdroj::Rucne || stary == Zdroj::Zaznam)
        return false;
    // Isdoc, EFaktura, Qr, Adresar, Pamet, Text, Ocr: declared in the order of trust.
    return int(novy) < int(stary);
}

QList<Pole> pouzij_vysledek(const Nalez& v, Formular& form, QMap<Pole, Zdroj>& zdroje, DataQr* data) {
    QList<Pole> zapsano;
    for (auto it = v.pole.cbegin(); it != v.pole.cend(); ++it) {
        const Pole p = it.key();
        // A field with text but no recorded source counts as typed by hand, which protects it from
        // being overwritten; an empty one is free for any source.
        const Zdroj stary = zdroje.contains(p) ? zdroje.value(p)
                            : form.text(p).trimmed().isEmpty() ? Zdroj::Zadny
                                                               : Zdroj::Rucne;
        if (!smi_nahradit_zdroj(stary, it->zdroj))
            continue;
        form.setText(p, it->text);
        zdroje[p] = it->zdroj;
        zapsano << p;
    }
    if (data)
        for (int i = 0; i < DataQr::pocet; ++i) {
            // QR items follow a simpler rule than the form fields: only empty ones are filled,
            // whatever the source, and they are not in the returned list.
            QrPolozka& q = (*data)[i];
            if (q.hodnota.isEmpty() && v.dataqr.contains(q.klic))
                q.hodnota = v.dataqr.value(q.klic);
        }
    return zapsano;
}

bool ico_platne(const QString& ico) {
    if (ico.size() != 8)
        return false;
    // Weighted check digit: the first seven digits times 8 down to 2, modulo 11. For 12345679 the
    // sum is 112, the remainder 2 and the check digit 11 - 2 = 9, which matches the last digit.
    int soucet = 0;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' below would give
    // nonsense; hence the ASCII test.
    for (int i = 0; i < 8; ++i)
        if (!ico[i].isDigit() || ico[i].unicode() > 127)
            return false;
    for (int i = 0; i < 7; ++i)
        soucet += (ico[i].unicode() - '0') * (8 - i);
    const int zbytek = soucet % 11;
    const int kontrola = zbytek == 0 ? 1 : zbytek == 1 ? 0 : 11 - zbytek;
    return ico[7].unicode() - '0' == kontrola % 10;
}

QString normalizuj_dic(const QString& dic) {
    QString d;
    for (const QChar c : dic)
        if (!c.isSpace())
            d += c.toUpper();
    return d;
}

// Only "CZ" with exactly eight digits that pass the check yields an IČ; a DIČ with a longer number
// gives an empty string.
QString ico_z_dic(const QString& dic) {
    const QString d = normalizuj_dic(dic);
    if (d.size() == 10 && d.startsWith(u"CZ"_s) && ico_platne(d.mid(2)))
        return d.mid(2);
    return {};
}

std::optional<qint64> cti_castku(const QString& vstup) {
    QString t = vstup.trimmed();
    for (const QString& mena : {u"CZK"_s, u"Kč"_s, u"EUR"_s, u"€"_s, u"USD"_s, u"$"_s, u",-"_s})
        if (t.endsWith(mena, Qt::CaseInsensitive))
            t.chop(mena.size());
        else if (t.startsWith(mena, Qt::CaseInsensitive))
            t.remove(0, mena.size());
    t = t.trimmed();
    bool zaporne = false;
    if (t.startsWith(u'-') || t.startsWith(u'\u2212')) {
        zaporne = true;
        t = t.mid(1).trimmed();
    }
    // Digits grouped by spaces (also non-breaking), dots or commas; the last separator followed by
    // one or two digits is the decimal one.
    static const QRegularExpression vzor(
        u"^(\\d{1,3}(?:[ \u00A0\u202F.,']\\d{3})*|\\d+)(?:([.,])(\\d{1,2}))?$"_s);
    const QRegularExpressionMatch m = vzor.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // "12.345,5" splits into "12.345" and "5": the group dot goes, one decimal digit counts as
    // tenths, and the result is 12345 * 100 + 50 = 1234550.
    QString cele = m.captured(1);
    const QString desetinne = m.captured(3);
    // "1.210" or "1,210" alone is a thousands group, never a decimal part of three digits.
    cele.remove(QRegularExpression(u"[ \u00A0\u202F.,']"_s));
    bool ok = false;
    const qint64 koruny = cele.toLongLong(&ok);
    // Twelve digits at most, which keeps the multiplication by 100 far inside qint64.
    if (!ok || koruny > 999'999'999'999LL)
        return std::nullopt;
    qint64 halere = desetinne.isEmpty() ? 0 : desetinne.toInt() * (desetinne.size() == 1 ? 10 : 1);
    const qint64 h = koruny * 100 + halere;
    return zaporne ? -h : h;
}

// The sign is set apart first, because -5 / 100 is 0 and would lose it: -5 gives "-0,05".
QString castka_formulare(qint64 haleru) {
    const bool zaporne = haleru < 0;
    const qint64 a = zaporne ? -haleru : haleru;
    return (zaporne ? u"-"_s : QString()) + QString::number(a / 100) + u',' +
           QString::number(a % 100).rightJustified(2, u'0');
}

// Flips the sign: "5,00" becomes "-5,00" and back. Zero and empty text stay as they are, so no
// "-0,00" arises.
QString zaporna_castka(const QString& c) {
    if (c.isEmpty())
        return c;
    if (c.startsWith(u'-'))
        return c.mid(1);
    static const QRegularExpression nula(u"^0+(,0*)?$"_s);
    return nula.match(c).hasMatch() ? c : u"-"_s + c;
}

// Works on the digits without rounding: "001234.5000" gives "1234,50", "12.3450" gives "12,345"
// and "-0.00" gives "0,00". Text of another form, such as "1,5", gives an empty string.
QString castka_z_xml(const QString& text) {
    static const QRegularExpression vzor(u"^\\s*(-?)(\\d+)(?:\\.(\\d+))?\\s*$"_s);
    const QRegularExpressionMatch m = vzor.match(text);
    if (!m.hasMatch())
        return {};
    QString cele = m.captured(2);
    while (cele.size() > 1 && cele.startsWith(u'0'))
        cele.remove(0, 1);
    QString des = m.captured(3);
    while (des.size() > 2 && des.endsWith(u'0'))
        des.chop(1);
    des = des.leftJustified(2, u'0');
    const bool nula = cele == u"0"_s && des.count(u'0') == des.size();
    return (m.captured(1).isEmpty() || nula ? QString() : u"-"_s) + cele + u',' + des;
}

QString mena_dokladu(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(u"Kč"_s, Qt::CaseInsensitive) == 0 || t.compare(u"Kc"_s, Qt::CaseInsensitive) == 0 ||
        t.compare(u"korun"_s, Qt::CaseInsensitive) == 0 || t.compare(u"CZK"_s, Qt::CaseInsensitive) == 0)
        return u"CZK"_s;
    if (t == u"€"_s || t.compare(u"EUR"_s, Qt::CaseInsensitive) == 0)
        return u"EUR"_s;
    // Any three letters are accepted as a code and put in capitals; whether such a currency exists
    // is not checked.
    static const QRegularExpression kod(u"^[A-Za-z]{3}$"_s);
    return kod.match(t).hasMatch() ? t.toUpper() : QString();
}

std::optional<std::pair<QString, QString>> klice_sazby(const QString& procento) {
    bool ok = false;
    const double p = procento.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // qFuzzyCompare is relative and does not work against 0, so both sides are raised by 1: a rate
    // of 21 is compared with 22, and the zero rate with 1.
    if (qFuzzyCompare(p + 1, 22.0))
        return std::pair{u"TB0"_s, u"T0"_s};
    if (qFuzzyCompare(p + 1, 13.0) || qFuzzyCompare(p + 1, 16.0))
        return std::pair{u"TB1"_s, u"T1"_s};
    if (qFuzzyCompare(p + 1, 11.0))
        return std::pair{u"TB2"_s, u"T2"_s};
    // The zero rate has a base but no tax, so its second key is empty.
    if (qFuzzyCompare(p + 1, 1.0))
        return std::pair{u"NTB"_s, QString()};
    return std::nullopt;
}

QString datum_formulare(const QDate& d) {
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace vorna

namespace vorna {

void ZaznamZdroju::setText(Pole p, const QString& v) {
    // The old text has to be read before the write, as it decides below whether the source
    // changes.
    const QString stary = m_form.text(p);
    m_form.setText(p, v);
    // A cleared field goes back to Zadny, so that pouzij_vysledek may fill it from any source
    // again.
    if (v.trimmed().isEmpty()) {
        m_zdroje[p] = Zdroj::Zadny;
        return;
    }
    const auto a = cti_castku(stary);
    const auto b = cti_castku(v);
    // Rewriting the same amount in another form, "1210" as "1 210,00" (both 121000), keeps the
    // recorded source. Values that are not both amounts must match as text.
    const bool stejne = stary == v || (a && b && *a == *b);
    if (stejne && m_zdroje.contains(p) && m_zdroje.value(p) != Zdroj::Zadny)
        return;
    m_zdroje[p] = m_vyjimky.value(p, m_zdroj);
}

} // namespace vorna
