#pragma once
// The text fields of the form against the width of their columns in the inbox table: a value the
// column cannot hold (an ISDOC invoice number of 60 characters in `evcislo`) is refused with a
// Czech message naming the field, before anything is written, instead of the server's error.
#include "core/common/formular.h"
#include "core/database/db.h"
#include <optional>

namespace vorna {

struct PrilisDlouhe {
    Pole pole;
    QString zprava; // e.g. "Evid.číslo fa má 45 znaků, záznam jich pojme nejvýše 40. Zkraťte ho."
};

// The first text field of `f` (series, IČ, variable symbol, invoice number, DIČ, supplier,
// currency) longer than its column of vorna_pdf_zasobnik allows, as the server describes the
// table (the office's own table may be wider than the reference schema). Nothing when all fit.
// Throws DbChyba when the table's description cannot be read.
std::optional<PrilisDlouhe> prilis_dlouhe_pole(DbSpojeni& db, const Formular& f);

} // namespace vorna
