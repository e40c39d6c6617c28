#pragma once
// The questions every intake route asks before it replaces the document in the window.
#include <QString>

namespace vorna {

class Doklad;

// Whether the document of the window may be dropped for a new one: a document that is not saved
// asks "Načtený doklad, pokračovat?" ("pokračuj" / "zpět", caption `titulek`) through the dialogs
// seam; a saved or empty one does not ask. True to go on.
bool smi_nahradit(const Doklad& doklad, const QString& titulek);
// The same for a route that ends the PDF replacement of an opened record ("ze skenu" starts a new
// document): during a replacement it asks whether the replacement is to end unsaved, naming the
// record (also before a replacement PDF is loaded); otherwise as smi_nahradit.
bool smi_ukoncit_nahradu(const Doklad& doklad, const QString& titulek);

} // namespace vorna
