#pragma once
// Completing the document form from what the operator has just entered: the supplier from
// the accounting system's address book, the date of taxable supply from the issue date.
#include "core/common/formular.h"

namespace vorna {

class DbSpojeni;

// Leaving "IČ" (Edit3): with an IČ and no supplier name yet, the first usable `adresar` row
// (by id) with that `ico` fills "DIČ" and "Dodavatel". Rows flagged `lic_vnitro` "N" or
// without the flag are not used. Without such a row, a supplier the operator took from ARES
// (the program's own `vornafpdf_adresar`) fills them. Nothing changes when neither has one.
void dopln_dodavatele(DbSpojeni& db, Formular& form);

// Leaving "Vystaveno" (JvDateEdit1): an empty "Plnění" takes the issue date.
void dopln_plneni(Formular& form);

// A date field counts as empty when its text without blanks is "" or the bare mask "..".
bool prazdne_datum(const QString& text);

} // namespace vorna
