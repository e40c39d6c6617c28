/*
 * Turns the operator's answer into one call on the batch, ponech or odmitni, or into none when a
 * dialog is closed.
 */
#include "flows/davka/rozhodnuti.h"
#include "core/common/dialogy.h"
#include "flows/davka/davka_dokladu.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace vorna {

bool rozhodni_nedokonceny(DavkaDokladu& davka, const QString& titulek) {
    const int volba = ask_buttons(titulek, u"Načtený a rozpracovaný doklad!"_s, DruhDialogu::Potvrzeni,
                                  {u"ponechat"_s, u"odmítnout"_s}, mbYes | mbNo);
    if (volba == mrYes) {
        davka.ponech();
        return true;
    }
    if (volba != mrNo)
        return false;
    // The reason is asked before the batch is touched, so closing this dialog leaves the document
    // undecided.
    const std::optional<QString> duvod = zeptej_duvod();
    if (!duvod)
        return false;
    davka.odmitni(*duvod);
    return true;
}

} // namespace vorna
