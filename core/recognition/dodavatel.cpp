#include "core/recognition/dodavatel.h"
#include "core/database/db.h"

using namespace Qt::StringLiterals;

namespace vorna {

bool prazdne_datum(const QString& text) {
    QString t = text;
    t.remove(u' ');
    return t.isEmpty() || t == u"..";
}

void dopln_dodavatele(DbSpojeni& db, Formular& form) {
    const QString ico = form.text(Pole::Ico);
    if (ico.trimmed().isEmpty())
        return;
    // A supplier name already present is never replaced, and then DIČ stays as it is.
    if (!form.text(Pole::Firma).trimmed().isEmpty())
        return;
    // "lic_vnitro <> 'N'" is not true for NULL either: rows without the flag are left out.
    const DbVysledek v = db.dotaz(u"select nazevpodni, kod_platce from adresar "
                                  u"where ico = ? and lic_vnitro <> 'N' order by id limit 1"_s,
                                  {DbHodnota::text(ico)});
    if (!v.prazdny()) {
        form.setText(Pole::Dic, v[0].text(u"kod_platce"_s));
        form.setText(Pole::Firma, v[0].text(u"nazevpodni"_s));
        return;
    }
    // Suppliers the operator took from ARES ("doplnit z ARES"), kept by the program itself; the
    // table exists once the first one was saved.
    try {
        const DbVysledek a = db.dotaz(u"select nazev, dic from vornafpdf_adresar where ico = ?"_s, {DbHodnota::text(ico)});
        if (a.prazdny())
            return;
        form.setText(Pole::Dic, a[0].text(u"dic"_s));
        form.setText(Pole::Firma, a[0].text(u"nazev"_s));
    } catch (const DbChyba& e) {
        if (e.kod() != 1146) // no such table
            throw;
    }
}

void dopln_plneni(Formular& form) {
    const QString vystaveno = form.text(Pole::Vystaveno);
    if (prazdne_datum(vystaveno))
        return;
    if (prazdne_datum(form.text(Pole::Plneni)))
        form.setText(Pole::Plneni, vystaveno);
}

} // namespace vorna
