#pragma once
// Verification and approval of an inbox record in start mode N: the persons who verify it, the
// approval without verification, filing for the register, rejection, and the two withdrawals of
// the overview (cancelling a record, leaving a record whose filing is pending). No widgets: the
// window asks its questions and shows the results.
//
// Every action that changes more than one row runs in one transaction: when it fails half-way
// (a database error, a lost connection) the record and its assignments stay as they were.
#include "core/common/chyba.h"
#include "core/database/db.h"
#include <QString>
#include <QVector>
#include <optional>

namespace vorna {

// The record an action works on, as the window opened it. Every action locks the record's rows
// (`for update`) and reads its state again inside its transaction: another workstation with its
// own overview may have filed, rejected or cancelled it since.
struct OtevrenyZaznam {
    qint64 porsken = 0;
    qint64 id = 0;
    std::optional<qint64> porcis; // empty: not filed when opened
    QString odmitnuta;
    // The approval run (BehZarazeni::id) the action belongs to; empty outside an approval run.
    QString beh;
};

// The opened record `porsken` from its row as record opening read it (empty: no such record) and the
// approval run `beh` (empty outside one).
OtevrenyZaznam otevreny_zaznam(qint64 porsken, const DbRadek& zaznam, const QString& beh);

// The record changed since it was opened so that the action no longer applies to it; the message
// says what happened. Nothing was changed.
class ZaznamZmenen : public Chyba {
public:
    using Chyba::Chyba;
};

// `oznacen` of the working table _osoby.
struct Oznacen {
    static constexpr QStringView ne = u"N";        // not assigned to the document
    static constexpr QStringView prirazena = u"A"; // already assigned
};

// A person of the person list, in the order of the list.
struct OsobaSeznamu {
    qint64 id = 0;
    QString jmeno;
    bool prirazena = false; // has an assignment to the document
};

// The person list "Osoby k ověření faktury" for series `rada` and the document `porsken`: builds
// the connection's temporary table _osoby from the persons whose `rady` contains `rada` anywhere
// ("13" matches "135"), marks those assigned to the document, and returns them ordered by name as
// utf8 text with utf8_unicode_ci. An empty `rada` gives no persons and builds nothing.
QVector<OsobaSeznamu> seznam_osob(DbSpojeni& db, const QString& rada, qint64 porsken);

// The result of saving the person list.
struct UlozeneOsoby {
    int pocet = 0; // assignments the document has now
    QString radek; // the persons line: "Ověřuje: " and the ticked names joined by ", ", or empty
};

// Saves the person list: `zaskrtnute[i]` ticks row i of _osoby (in the list's order). In one
// transaction the document's assignments are replaced by one per ticked person; a person who
// stays assigned keeps `typ`, `poznamka` and `potvrzeno` (taken over through the temporary table
// _vorna_pot); assignments of other documents are not touched. `komplet` becomes "W" with at
// least one assignment, else "N". Throws Chyba when _osoby is gone (a new connection since the list
// was opened) or does not match the list, ZaznamZmenen when the record was filed, rejected or
// cancelled since it was opened, DbChyba on a database error; nothing is changed then.
UlozeneOsoby uloz_osoby(DbSpojeni& db, const OtevrenyZaznam& z, const QVector<bool>& zaskrtnute);

// "bez ověření": `komplet` "K" and `poznamka` "bez ověření". Refused (ZaznamZmenen) when the record
// was filed, rejected or cancelled since it was opened, or is no longer "N" (persons assigned or
// approved elsewhere).
void bez_overeni(DbSpojeni& db, const OtevrenyZaznam& z);

enum class Zarazeni { Zarazeno, NeniOsoba };

// "zařadit": allowed when the record's `komplet` is "K" or it has at least one assignment; then
// `porcis` = `porsken` and the opened record's PDF `pracovniPdf` is copied to the archive file
// (archiv_soubor). The copy is made before the change is committed: when it cannot be made, the
// record is not filed (Chyba); it replaces the archive file only once the filing is committed.
// A `pracovniPdf` that cannot be opened is not copied.
// Refused (ZaznamZmenen) when the record is not unfiled and active any more.
Zarazeni zarad(DbSpojeni& db, const OtevrenyZaznam& z, const QString& pracovniPdf);
// "archiv_pdf/<porsken>.pdf" in the program folder.
QString archiv_soubor(qint64 porsken);

// "odmítnout" with a reason (kept as typed, line breaks included): the document's assignments are
// deleted, `komplet` "N"; the row with `id` gets `porcis` 9999999999, `odmitnuta` "A" and
// `poznamka` "Odmítnuta při převzetí: " + reason. One transaction. Refused (ZaznamZmenen) when the
// record is not unfiled and active any more.
void odmitni(DbSpojeni& db, const OtevrenyZaznam& z, const QString& duvod);

// "označit záznam jako zrušený": `odmitnuta` "Z", `porcis` 0. Refused (ZaznamZmenen) when the
// record is already cancelled, changed since it was opened, or filed: a filed record has its
// archive file and may already be in the register.
void zrus_zaznam(DbSpojeni& db, const OtevrenyZaznam& z);

// Leaving a record whose filing is pending, answered "zrušit": its assignments are deleted and
// `komplet` goes back to "N"; a record approved without verification also loses its note "bez
// ověření" (true is returned then). One transaction. Refused (ZaznamZmenen) when the record was
// filed, rejected or cancelled meanwhile: the assignments are then somebody else's decision.
bool zrus_zarazeni(DbSpojeni& db, const OtevrenyZaznam& z);

// Before the reason of a rejection is asked: the record can still be rejected (it is unfiled and
// active as when it was opened), else ZaznamZmenen saying what happened. Nothing is changed.
void over_odmitnuti(DbSpojeni& db, const OtevrenyZaznam& z);

} // namespace vorna
