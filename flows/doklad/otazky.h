#pragma once
// The questions every intake route asks before it replaces the document in the window, and what
// it tells after a load.
#include <QString>
#include <QStringList>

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
// What the recognition of a load refused (NacistPDF's result, Rozpoznani::upozorneni): one
// information box, caption "Zásobník PDF dokladů", the messages one a line; nothing when there are
// none.
void ukaz_upozorneni_nacteni(const QStringList& upozorneni);

} // namespace vorna
