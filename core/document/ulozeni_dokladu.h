#pragma once
// Saving the document being worked on: the save of core/register/ulozeni.h with what it reads of the
// document (PodkladUlozeni) taken from the Doklad.
#include "core/register/ulozeni.h"

namespace vorna {

class Doklad;

// What the save reads of the document besides its form.
PodkladUlozeni podklad_ulozeni(const Doklad& d);

// Saves `d` (uloz_doklad with the form and podklad_ulozeni of `d`). When the writing steps begin
// the document is marked as saved (Doklad::setNeulozen(false), "uložit" disabled; a save that fails
// later leaves it so), and before its PDF is stamped the document signals uvolnitPdf. The
// hooks of `n` run as well. The document itself is not cleared: that is the caller's step.
VysledekUlozeni uloz_doklad(DbSpojeni& db, Doklad& d, const NastaveniUlozeni& n = {});

// The early warning of a loaded document (a new one, not the PDF replacement of an opened record)
// that the inbox holds already, or that waits in the e-mail queue: the refusal its save would give
// (duplicita_dokladu of its PDF's digest and e-invoice id); nullopt when there is none or no
// document is loaded. Throws Chyba/DbChyba.
std::optional<Odmitnuti> duplicita_nacteneho(DbSpojeni& db, const Doklad& d);

} // namespace vorna
