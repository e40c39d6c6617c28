/*
 * Asks the database whether the loaded document is already held and renders the answer as JSON.
 */
#include "core/document/overeni.h"
#include "core/document/ulozeni_dokladu.h"

using namespace Qt::StringLiterals;

namespace vorna {

QJsonObject Overeni::json() const {
    QJsonObject o;
    // Null stands both for no duplicate found and for a check that did not run.
    o.insert(u"duplicita"_s, duplicita ? QJsonValue(*duplicita) : QJsonValue(QJsonValue::Null));
    return o;
}

Overeni over_doklad(DbSpojeni* db, const Doklad& d) {
    Overeni v;
    if (!db)
        return v;
    if (const auto dup = duplicita_nacteneho(*db, d))
        v.duplicita = dup->zaznam;
    return v;
}

} // namespace vorna
