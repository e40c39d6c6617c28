#pragma once
// The database settings (section LogOn of "vorna.ini") and the connection made from them at start-up.
#include "core/database/db.h"
#include <QString>

namespace vorna {

// Database settings: section LogOn of the file soubor_nastaveni_db() names; `vychozi` supplies the
// current values as defaults.
// Throws ChybaPrevodu when SQLport is no whole number.
DbNastaveni cti_nastaveni_db(const DbNastaveni& vychozi = {});
// The same keys of section LogOn from the settings file `soubor`.
DbNastaveni cti_nastaveni_db_ze_souboru(const QString& soubor, const DbNastaveni& vychozi = {});

// The file the database settings are read from: "vorna.ini" in the program folder when it exists,
// else the program's own settings file when it holds any database key of section LogOn, else
// "vorna.ini" (missing: the defaults apply).
QString soubor_nastaveni_db();

// What is missing of the database settings: the file "vorna.ini" (and which file is read instead),
// the keys of section LogOn that the connection needs; empty when nothing is missing.
QString popis_nastaveni_db();
// The same for a settings file given instead of the program folder's (vornafpdf-import --ini): the
// keys of its section LogOn that the connection needs and it lacks; empty when none is missing.
QString popis_nastaveni_db(const QString& soubor);

// Connects the database at start-up. A failure raises DbChyba whose first line names the server and
// the settings file, then (when so) what is missing of the settings, the common causes, and last the
// client library's message; the lines are separated by "\r". Without a server (IP empty) it does not
// try to connect and says so. `soubor`: the settings file the connection was read from when it is
// not the program folder's (soubor_nastaveni_db()); the messages name it.
void pripoj_databazi(DbSpojeni& db, const QString& soubor = QString());

} // namespace vorna
