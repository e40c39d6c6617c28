/*
 * Asks only about an unsaved document; any answer other than "pokračuj" counts as no, so the
 * caller must leave the document alone.
 */
#include "flows/doklad/otazky.h"
#include "core/common/dialogy.h"
#include "core/document/doklad.h"

namespace vorna {

bool smi_nahradit(const Doklad& doklad, const QString& titulek) {
    if (!doklad.neulozen())
        return true;
    return ask_buttons(titulek, QStringLiteral("Načtený doklad, pokračovat?"), DruhDialogu::Potvrzeni,
                       {QStringLiteral("pokračuj"), QStringLiteral("zpět")}, mbOK | mbCancel) == mrOk;
}

} // namespace vorna
