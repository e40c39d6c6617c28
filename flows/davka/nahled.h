#pragma once
// "zobrazit PDF dokladu" of the e-mail documents window: the stored PDF of a queue row in the
// desktop's PDF program.
#include "core/database/db.h"
#include <QString>

namespace vorna {

// Writes the stored PDF of the row `id` into the preview file and opens it (otevri_nahled). While
// another program holds the old preview open, the error box "Nelze pokračovat, ukončete aktivní
// náhled PDF." comes instead (the old preview stays) and false comes back. Throws as otevri_nahled.
bool zobraz_nahled(DbSpojeni& db, qint64 id, const QString& programovaSlozka = QString());

} // namespace vorna
