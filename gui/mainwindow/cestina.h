#pragma once
// The Czech texts of Qt's own windows: the file dialog, the standard buttons, the calendar of the
// date fields.
#include <QStringList>

class QCoreApplication;

namespace vorna {

// Makes Czech (Czechia) the default locale (month and day names of the calendar) and installs
// Qt's Czech translations from the Qt translations folder. A translation file that is missing
// there is skipped: its texts stay in English. Returns the names of the files installed; the
// translators belong to `app`.
QStringList pouzij_cestinu(QCoreApplication& app);

} // namespace vorna
