/*
 * Settles whether the window may close with up to two questions in turn; a refusal of the first
 * ends the check before the database is read.
 */
#include "flows/zavreni/zavreni.h"
#include "core/common/dialogy.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/register/stazeni.h"

namespace vorna {

namespace {

// Only mrYes means close, so the mrCancel that the Qt box returns for Escape or its close button
// keeps the window open.
bool zavrit(const QString& titulek, const QString& otazka) {
    return ask_buttons(titulek, otazka, DruhDialogu::Potvrzeni, {QStringLiteral("zavřít"), QStringLiteral("zpět")},
                       mbYes | mbNo) == mrYes;
}

} // namespace

bool smi_zavrit_okno(const Doklad& doklad, DbSpojeni& db, const QString& beh, const QString& titulek) {
    if (!doklad.pdf().isEmpty() && doklad.neulozen() && !zavrit(titulek, QStringLiteral("Načtený doklad, zavřít okno?")))
        return false;
    if (beh.isEmpty())
        return true;
    QList<StahovanyZaznam> zaznamy;
    try {
        zaznamy = co_stahne_ukonceni(db, beh);
    } catch (const DbChyba& e) {
        return zavrit(titulek, QStringLiteral("Nelze zjistit, které rozpracované záznamy zavření okna vrátí: ") +
                                   e.zprava() + QStringLiteral("\rZavřít okno?"));
    }
    // An empty list short-circuits to true, so no question appears when nothing would be
    // withdrawn.
    return zaznamy.isEmpty() || zavrit(titulek, otazka_stazeni(zaznamy));
}

} // namespace vorna
