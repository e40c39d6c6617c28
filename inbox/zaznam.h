#pragma once
// Reading one inbox record and its verification assignments.
#include "common/db.h"

namespace vorna {

// An inbox number (porsken, porcis) typed as text, bound as a whole number. A text that is
// no number binds NULL and so finds nothing: the server would otherwise compare it as 0 and
// find the cancelled records.
DbHodnota cislo_zaznamu(const QString& cislo);

// The whole row of the inbox record with that porsken; an empty row when there is none.
DbRadek nacti_zaznam(DbSpojeni& db, const QString& porsken);

// The persons line of the document form for a record: "Ověřuje: " and the names of its
// assigned persons joined by ", ", in the order the database returns them; empty without any.
QString osoby_zaznamu(DbSpojeni& db, const QString& porsken);

} // namespace vorna
