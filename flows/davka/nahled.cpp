/*
 * The check for a preview open elsewhere comes before any writing, so a refused call never reaches
 * otevri_nahled; exceptions pass through to the caller.
 */
#include "flows/davka/nahled.h"
#include "core/common/dialogy.h"
#include "core/mail/seznam.h"

namespace vorna {

bool zobraz_nahled(DbSpojeni& db, qint64 id, const QString& programovaSlozka) {
    if (nahled_otevren_jinde(programovaSlozka)) {
        show_error(QStringLiteral("Nelze pokračovat, ukončete aktivní náhled PDF."), titulekSeznamu);
        return false;
    }
    otevri_nahled(db, id, programovaSlozka);
    return true;
}

} // namespace vorna
