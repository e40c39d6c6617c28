/*
 * Compares the form's text fields with the column widths the database reports and describes the
 * first one that is too long. The widths are read again on each call and keyed by lower-case
 * column name, which nazev_pole has to match. A value that is too long is returned, not thrown, so
 * the caller decides what to do with it.
 */
#include "core/register/delky.h"
#include <QHash>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

QString popis(Pole p) {
    switch (p) {
    case Pole::Rada: return u"Řada"_s;
    case Pole::Ico: return u"IČ"_s;
    case Pole::Varsymbol: return u"Var.symbol"_s;
    case Pole::Evcislo: return u"Evid.číslo fa"_s;
    case Pole::Dic: return u"DIČ"_s;
    case Pole::Firma: return u"Dodavatel"_s;
    case Pole::Mena: return u"Měna"_s;
    default: return nazev_pole(p);
    }
}

} // namespace

std::optional<PrilisDlouhe> prilis_dlouhe_pole(DbSpojeni& db, const Formular& f) {
    const DbVysledek v = db.dotaz(u"select column_name as sloupec, character_maximum_length as delka "
                                  u"from information_schema.columns where table_schema = database() "
                                  u"and table_name = 'vorna_pdf_zasobnik' and character_maximum_length is not null"_s);
    QHash<QString, qint64> delky;
    for (const DbRadek& r : v.radky)
        delky.insert(r.text(u"sloupec"_s).toLower(), r.cele(u"delka"_s));
    for (const Pole p : {Pole::Rada, Pole::Ico, Pole::Varsymbol, Pole::Evcislo, Pole::Dic, Pole::Firma, Pole::Mena}) {
        const auto d = delky.constFind(nazev_pole(p));
        const qsizetype n = f.text(p).size();
        // A field whose column has no listed width passes. A text exactly as long as the column
        // fits: with a width of 40, 40 characters pass and 41 are reported.
        if (d != delky.constEnd() && n > *d)
            return PrilisDlouhe{p, u"%1 má %2 znaků, záznam jich pojme nejvýše %3. Zkraťte ho."_s.arg(popis(p))
                                       .arg(n)
                                       .arg(*d)};
    }
    return std::nullopt;
}

} // namespace vorna
