/*
 * Reads which of a run's records its close-down would withdraw and words the closing question from
 * them; nothing is changed here, the withdrawal itself is done by BehZarazeni::ukonci.
 */
#include "core/register/stazeni.h"
#include "core/database/db.h"
#include "core/register/stavy.h"

namespace vorna {

using namespace Qt::StringLiterals;

QList<StahovanyZaznam> co_stahne_ukonceni(DbSpojeni& db, const QString& beh) {
    QList<StahovanyZaznam> vysledek;
    if (beh.isEmpty())
        return vysledek;
    // The conditions match those ukonci applies to the run's own records, so the two must change
    // together. Leftovers of ended runs, which ukonci also withdraws, are not listed.
    const DbVysledek r = db.dotaz(
        u"select z.porsken, z.komplet, z.firma from vornafpdf_rozpracovane r "
        u"join vorna_pdf_zasobnik z on z.porsken = r.porsken "
        u"where r.beh = ? and z.porcis is null and z.odmitnuta = ? and z.komplet in (?, ?) "
        u"order by z.porsken"_s,
        {DbHodnota::text(beh), DbHodnota::text(Odmitnuta::aktivni.toString()),
         DbHodnota::text(Komplet::ceka.toString()), DbHodnota::text(Komplet::schvaleno.toString())});
    for (const DbRadek& radek : r.radky)
        vysledek.append({radek.cele(u"porsken"_s), radek.text(u"komplet"_s), radek.text(u"firma"_s)});
    return vysledek;
}

QString otazka_stazeni(const QList<StahovanyZaznam>& zaznamy) {
    QString t = u"Zavřením okna se vrátí, co tato stanice rozpracovala a nezařadila:"_s;
    for (const StahovanyZaznam& z : zaznamy) {
        t += u'\r' + QString::number(z.porsken);
        if (!z.firma.isEmpty())
            t += u" (" + z.firma + u')';
        // Relies on the query returning only "W" and "K": any other code would be worded as a
        // cancelled approval.
        t += z.komplet == Komplet::ceka ? u" – ověřovatelé budou odebráni"_s
                                        : u" – schválení bez ověření bude zrušeno"_s;
    }
    t += u"\rZavřít okno?"_s;
    return t;
}

} // namespace vorna
