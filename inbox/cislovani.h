#pragma once
// Numbering of inbox records: `porsken` is the 4-digit year of the received date followed by a
// 6-digit running number ("000001" is the first of a year).
#include "common/db.h"
#include <QDate>

namespace vorna {

// The first and the last number of a year's range (2024000000 and 2024999999).
qint64 prvni_porsken_roku(int rok);
qint64 posledni_porsken_roku(int rok);

// The number for a new record received on `doslo` (the received date of the form, not today):
// the highest `porsken` of that year plus one, or the year followed by "000001".
// The number is not reserved; take it just before the insert.
// Throws Chyba when the date is invalid or the year's 999999 numbers are used up.
qint64 dalsi_porsken(DbSpojeni& db, const QDate& doslo);

} // namespace vorna
