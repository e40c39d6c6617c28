#pragma once
// The checks of a loaded document against what the office knows already, as one result that the
// form, vornafpdf-inspect and the save read. Each check fills its own member; a check that could
// not run leaves its member empty.
#include <QJsonObject>
#include <optional>

namespace vorna {

class DbSpojeni;
class Doklad;

struct Overeni {
    // The inbox record (porsken) that holds the document already: the same PDF (its SHA-256) or
    // the same e-invoice (seller + number); nullopt when none does.
    std::optional<qint64> duplicita;

    // The block "overeni" of vornafpdf-inspect: {"duplicita": porsken | null}.
    QJsonObject json() const;
};

// The checks of the loaded document `d` that need the database; without one (`db` null) nothing
// is checked. Throws Chyba/DbChyba.
Overeni over_doklad(DbSpojeni* db, const Doklad& d);

} // namespace vorna
