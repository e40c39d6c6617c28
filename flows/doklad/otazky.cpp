/*
 * Decides whether the document in the window may give way to a new one, with smi_ukoncit_nahradu
 * handing over to smi_nahradit whenever no record is being replaced.
 */
#include "flows/doklad/otazky.h"
#include "core/common/dialogy.h"
#include "core/document/doklad.h"

namespace vorna {

bool smi_ukoncit_nahradu(const Doklad& doklad, const QString& titulek) {
    // The question names the record, so a replacement without one falls back to the general
    // question.
    if (!doklad.nahradaPdf() || doklad.zaznam().isEmpty())
        return smi_nahradit(doklad, titulek);
    return ask_buttons(titulek,
                       QStringLiteral("Náhrada PDF záznamu %1 skončí bez uložení, záznam zůstane beze změny. "
                                      "Pokračovat novým dokladem?")
                           .arg(doklad.zaznam()),
                       DruhDialogu::Potvrzeni, {QStringLiteral("pokračuj"), QStringLiteral("zpět")},
                       mbOK | mbCancel) == mrOk;
}

bool smi_nahradit(const Doklad& doklad, const QString& titulek) {
    if (!doklad.neulozen())
        return true;
    // Only mrOk counts as consent; with another result the caller must leave the document as it
    // is.
    return ask_buttons(titulek, QStringLiteral("Načtený doklad, pokračovat?"), DruhDialogu::Potvrzeni,
                       {QStringLiteral("pokračuj"), QStringLiteral("zpět")}, mbOK | mbCancel) == mrOk;
}

void ukaz_upozorneni_nacteni(const QStringList& upozorneni) {
    if (!upozorneni.isEmpty())
        show_info(upozorneni.join(u'\r'), QStringLiteral("Zásobník PDF dokladů"));
}

} // namespace vorna
