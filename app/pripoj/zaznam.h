#pragma once
// Reading an inbox record into the main window.
#include "common/db.h"
#include "common/formular.h"
#include <QMap>

namespace vorna {

// The whole row of the inbox record with that porsken (bound); an empty row when there is none.
DbRadek nacti_zaznam(DbSpojeni& db, const QString& porsken);

// The text of a column of the row; empty when the row has no such column.
QString text_sloupce(const DbRadek& r, const QString& sloupec);

// The values of the document form for a record: dates as dd.mm.yyyy (empty for NULL and the stored
// empty date 1899-12-30), amounts with a decimal comma, the rest as stored.
QMap<Pole, QString> formular_ze_zaznamu(const DbRadek& r);

// The persons line of the document form for a record: "Ověřuje: " and the names of its
// assigned persons joined by ", ", in the order the database returns them; empty without any.
QString osoby_zaznamu(DbSpojeni& db, const QString& porsken);

} // namespace vorna
