#include "inbox/uklid.h"

using namespace Qt::StringLiterals;

namespace vorna {

void uklid_pri_ukonceni(DbSpojeni& db, const QString& rezimStartu) {
    if (rezimStartu != u"N"_s)
        return;
    const DbVysledek cekajici =
        db.dotaz(u"select porsken from vorna_pdf_zasobnik where komplet = 'W' and porcis is null"_s);
    for (const DbRadek& r : cekajici.radky)
        db.prikaz(u"delete from vorna_potvrzeni where porsken = ?"_s,
                  {DbHodnota::cele(r.cele(u"porsken"_s))});
    db.prikaz(
        u"update vorna_pdf_zasobnik set komplet = 'N', poznamka = '' where porcis is null and komplet = 'K'"_s);
}

} // namespace vorna
