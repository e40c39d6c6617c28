#pragma once
// An inbox record in the document form of the main window.
#include "common/db.h"
#include "inbox/zaznam.h"
#include "common/formular.h"
#include <QMap>

namespace vorna {

// The text of a column of the row; empty when the row has no such column.
QString text_sloupce(const DbRadek& r, const QString& sloupec);

// The values of the document form for a record: dates as dd.mm.yyyy (empty for NULL and the stored
// empty date 1899-12-30), amounts with a decimal comma, the rest as stored.
QMap<Pole, QString> formular_ze_zaznamu(const DbRadek& r);

} // namespace vorna
