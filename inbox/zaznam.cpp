/*
 * Reads one inbox record and the names of its verifiers, first turning the typed number into a
 * bound value through cislo_zaznamu.
 */
#include "inbox/zaznam.h"

using namespace Qt::StringLiterals;

namespace vorna {

DbHodnota cislo_zaznamu(const QString& cislo) {
    bool ok = false;
    // Spaces around the number are dropped: " 15 " gives 15, while "15a", an empty text or a
    // number beyond 64 bits fails and binds NULL.
    const qint64 n = cislo.trimmed().toLongLong(&ok);
    return ok ? DbHodnota::cele(n) : DbHodnota::null();
}

DbRadek nacti_zaznam(DbSpojeni& db, const QString& porsken) {
    const DbVysledek v =
        db.dotaz(u"select * from vorna_pdf_zasobnik where porsken = ?"_s, {cislo_zaznamu(porsken)});
    return v.prazdny() ? DbRadek() : v[0];
}

QString osoby_zaznamu(DbSpojeni& db, const QString& porsken) {
    const DbVysledek v =
        db.dotaz(u"select osoba_jmeno from vorna_potvrzeni where porsken = ?"_s, {cislo_zaznamu(porsken)});
    QStringList jmena;
    for (const DbRadek& r : v.radky)
        jmena << r.text(u"osoba_jmeno"_s);
    return jmena.isEmpty() ? QString() : u"Ověřuje: "_s + jmena.join(u", "_s);
}

} // namespace vorna
