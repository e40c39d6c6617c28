#pragma once
// Clean-up when a run in start mode "N" ends: approvals and assignments of records that were not
// filed are withdrawn.
#include "common/db.h"

namespace vorna {

// Only when `rezimStartu` is "N": every unfiled record waiting for persons ("W") loses its rows in
// vorna_potvrzeni and keeps "W"; every unfiled approved record ("K") goes back to "N" with an empty
// note. Runs without asking, in one transaction.
void uklid_pri_ukonceni(DbSpojeni& db, const QString& rezimStartu);

} // namespace vorna
