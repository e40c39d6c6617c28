/*
 * Builds the form's texts from one database row, choosing the conversion by the kind of field.
 * Each listed field gets an entry, empty when the row lacks its column.
 */
#include "app/pripoj/zaznam.h"
#include "app/pripoj/stav.h"

using namespace Qt::StringLiterals;

namespace vorna {

QString text_sloupce(const DbRadek& r, const QString& sloupec) {
    return r.ma(sloupec) ? r.text(sloupec) : QString();
}

QMap<Pole, QString> formular_ze_zaznamu(const DbRadek& r) {
    QMap<Pole, QString> f;
    for (Pole p : {Pole::Doslodne, Pole::Rada, Pole::Ico, Pole::Varsymbol, Pole::Evcislo, Pole::Dic,
                   Pole::Firma, Pole::Vystaveno, Pole::Plneni, Pole::Splatnost, Pole::Zaklad, Pole::Dph,
                   Pole::Celkem, Pole::Mena}) {
        const QString sloupec = nazev_pole(p);
        if (je_datum(p)) {
            // A missing column and the stored empty date both end as an invalid QDate, so one test
            // below covers them.
            const QDate d = r.ma(sloupec) ? datum_zaznamu(r.datum(sloupec)) : QDate();
            f[p] = d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
        } else if (p == Pole::Zaklad || p == Pole::Dph || p == Pole::Celkem) {
            // An empty text passes through castka_zaznamu unchanged.
            f[p] = castka_zaznamu(text_sloupce(r, sloupec));
        } else {
            f[p] = text_sloupce(r, sloupec);
        }
    }
    return f;
}

} // namespace vorna
