/*
 * Builds the request address for one company and turns the register's reply into a SubjektAres.
 * The reply must pass checks of status, size, JSON form and matching IČ before its fields are
 * read, and a failed check throws Chyba instead of returning a partly filled record. An unknown IČ
 * is an ordinary result, not an error.
 */
#include "core/registry/ares.h"
#include "core/common/chyba.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

constexpr qsizetype k_nejdelsiText = 255;
constexpr qsizetype k_nejvetsiOdpoved = 1024 * 1024;

// A missing key or a JSON number gives an empty text, because toString() converts nothing.
QString text(const QJsonObject& o, const QString& klic) {
    return o.value(klic).toString().simplified().left(k_nejdelsiText);
}

} // namespace

QString adresa_subjektu(const QString& zaklad, const QString& ico) {
    QString z = zaklad.trimmed();
    while (z.endsWith(u'/'))
        z.chop(1);
    return z + u"/"_s + ico;
}

SubjektAres cti_odpoved_ares(long httpKod, const QByteArray& json, const QString& ico) {
    SubjektAres s;
    s.ico = ico;
    // Decided before the body is looked at, so only `ico` and `stav` are filled.
    if (httpKod == 404) {
        s.stav = StavSubjektu::Nenalezen;
        return s;
    }
    if (httpKod != 200)
        throw Chyba(u"ARES odpověděl chybou HTTP %1."_s.arg(httpKod));
    if (json.size() > k_nejvetsiOdpoved)
        throw Chyba(u"Odpověď ARES je větší než 1 MB; nebyla použita."_s);
    QJsonParseError chyba;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &chyba);
    if (chyba.error != QJsonParseError::NoError || !doc.isObject())
        throw Chyba(u"Odpověď ARES není platný dokument JSON; nebyla použita."_s);
    const QJsonObject o = doc.object();
    const QString icoOdpovedi = text(o, u"ico"_s);
    // Compared as text: "12345" does not match "00012345".
    if (icoOdpovedi != ico)
        throw Chyba(u"ARES odpověděl na jiné IČ (%1 místo %2); odpověď nebyla použita."_s.arg(icoOdpovedi.left(20), ico));
    s.nazev = text(o, u"obchodniJmeno"_s);
    s.dic = text(o, u"dic"_s);
    const QJsonObject sidlo = o.value(u"sidlo"_s).toObject();
    s.adresa = text(sidlo, u"textovaAdresa"_s);
    // Without a ready-made line the address is put together from its parts: no street, obec
    // "Hlučín", house number 12 and psc 74801 give "Hlučín 12, 74801 Hlučín".
    if (s.adresa.isEmpty()) {
        QString ulice = text(sidlo, u"nazevUlice"_s);
        if (ulice.isEmpty())
            ulice = text(sidlo, u"nazevObce"_s);
        // Accepted as number or string; text() would lose a number.
        const QJsonValue dom = sidlo.value(u"cisloDomovni"_s);
        const QString cislo = dom.isDouble() ? QString::number(qint64(dom.toDouble())) : dom.toString();
        const QJsonValue psc = sidlo.value(u"psc"_s);
        const QString pscText = psc.isDouble() ? QString::number(qint64(psc.toDouble())) : psc.toString();
        QStringList casti;
        for (const QString& c : {QString(ulice + u" "_s + cislo).trimmed(),
                                 QString(pscText + u" "_s + text(sidlo, u"nazevObce"_s)).trimmed()})
            if (!c.isEmpty())
                casti.append(c);
        s.adresa = casti.join(u", "_s);
    }
    const QString zanik = text(o, u"datumZaniku"_s);
    // Cutting to ten characters drops a time part; a missing or unreadable date stays invalid and
    // counts as not ceased.
    s.zanik = QDate::fromString(zanik.left(10), Qt::ISODate);
    s.stav = s.zanik.isValid() ? StavSubjektu::Zanikl : StavSubjektu::Nalezen;
    if (s.nazev.isEmpty())
        throw Chyba(u"Odpověď ARES neobsahuje obchodní jméno; nebyla použita."_s);
    return s;
}

} // namespace vorna
