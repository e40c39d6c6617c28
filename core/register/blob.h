#pragma once
// BLOB columns and files: the stored PDF of a record into a file and a file into a column.
#include "core/database/db.h"
#include <QString>

namespace vorna {

// Writes the BLOB column `sloupec` of the row into the file `soubor`, replacing any file of that
// name; the old file is replaced only once the new one is complete. A NULL or missing column gives
// an empty file. Throws Chyba naming the file when it cannot be written.
void zblobu(const DbRadek& radek, const QString& soubor, const QString& sloupec = QStringLiteral("pdf"));

// The working copy of the opened record's PDF: "_opravaf.pdf" in this run's folder below
// "propojeni" of the program folder (core/common/slozka_behu.h), so that a workstation sharing the
// program folder never shows or files another one's record. The viewer shows it and filing
// archives it. Throws Chyba when the run folder cannot be made.
QString pracovni_pdf_zaznamu();
// Deletes the working copy, so that a failed opening never leaves the previous record's PDF there.
// Throws Chyba naming the file when it exists and cannot be deleted.
void smaz_pracovni_pdf();

// One row of a table, found by the value of a key column (bound).
struct RadekTabulky {
    QString tabulka; // e.g. "vorna_pdf_zasobnik", or an inbox temporary table "_F..."
    QString klic;    // e.g. "id", "porsken"
    DbHodnota hodnota;
};

// The whole content of the file `soubor` for a BLOB value, with the checks and messages of doblobu
// (missing or no regular file, unreadable, larger than max_allowed_packet).
QByteArray obsah_pro_blob(DbSpojeni& db, const QString& soubor);

// Writes the whole content of the file `soubor` into the BLOB column `sloupec` of the row, as a
// bound value. Throws Chyba with a Czech message naming the file when it is missing or no regular
// file, cannot be read, or is larger than the server takes as one value (max_allowed_packet);
// when no row has that key; and DbChyba when the statement fails. Nothing is written then.
// Table and column names are the program's own: names other than letters, digits and "_" are refused.
void doblobu(DbSpojeni& db, const RadekTabulky& radek, const QString& sloupec, const QString& soubor);

} // namespace vorna
