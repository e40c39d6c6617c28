/*
 * Withdraws, in one transaction at the end of a filing run, the assignments and approvals of
 * records that have no porcis yet.
 */
#include "inbox/uklid.h"
#include "inbox/stav_okna.h"
#include "inbox/stavy.h"

using namespace Qt::StringLiterals;

namespace vorna {

void uklid_pri_ukonceni(DbSpojeni& db, const QString& rezimStartu) {
    if (!rezim_zarazeni(rezimStartu))
        return;
    // all or nothing: a failure half-way must not leave some records withdrawn and others not
    DbTransakce transakce(db);
    const DbVysledek cekajici =
        db.dotaz(u"select porsken from vorna_pdf_zasobnik where komplet = ? and porcis is null"_s,
                 {DbHodnota::text(Komplet::ceka.toString())});
    for (const DbRadek& r : cekajici.radky)
        db.prikaz(u"delete from vorna_potvrzeni where porsken = ?"_s,
                  {DbHodnota::cele(r.cele(u"porsken"_s))});
    // The first placeholder is the new state and the second the state searched for; swapped,
    // records without approval would become approved.
    db.prikaz(
        u"update vorna_pdf_zasobnik set komplet = ?, poznamka = '' where porcis is null and komplet = ?"_s,
        {DbHodnota::text(Komplet::zadne.toString()), DbHodnota::text(Komplet::schvaleno.toString())});
    transakce.potvrd();
}

} // namespace vorna
