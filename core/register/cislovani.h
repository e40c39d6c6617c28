#pragma once
// Numbering of inbox records: `porsken` is the 4-digit year of the received date followed by a
// 6-digit running number ("000001" is the first of a year).
//
// Unique numbers on one server and on a Galera cluster alike: every new-document save writes the
// row of its year in the program's own table vorna_pdf_cislovani (zapis_cislovani), first in the
// save's transaction, and takes the number (dalsi_porsken) in that same transaction. On one server
// the row lock makes the second save of a year wait until the first has committed; on a cluster
// the save committed second fails certification (1213) and runs again whole (proved_zmenu), and
// then sees the first one's record. Saves of one invoice in different years meet on its claims
// (core/register/naroky.h).
#include "core/database/db.h"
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

// The program's own numbering table: one row per year (`rok`) with the count of new-document saves
// of that year (`ulozeni`) and the mark of the last one (`zmena`). The accounting system's tables are never changed for it.
inline constexpr char kTabulkaCislovani[] = "vorna_pdf_cislovani";

// Creates vorna_pdf_cislovani when the database lacks it. Creating a table commits on the server by
// itself: call it outside a transaction. Throws DbChyba with a Czech message when the table is
// missing and cannot be created (the database user has no right to create tables).
void zajisti_tabulku_cislovani(DbSpojeni& db);

// Writes the numbering row of the year of `doslo` (created when the year has none) with a mark of
// this change of its own (`zmena`), and returns the mark. Call it as the first statement of the
// save's transaction, before anything in it is read: on one server it waits for the other save of
// the year to commit, so what the transaction reads afterwards includes that save's record. Throws
// Chyba when the date is invalid.
QString zapis_cislovani(DbSpojeni& db, const QDate& doslo);


} // namespace vorna
