#pragma once
// Start parameters and settings of the program.
#include "core/database/db.h"
#include <QString>
#include <QStringList>

namespace vorna {

struct StartParametry {
    QString rezim;  // VORNA: start mode; empty = standalone start
    QString rada;   // RADA: start series
    QString porcis; // PORCIS: start record number (only with a start mode)
};

// Reads the start parameters from the command-line arguments (without the program name).
StartParametry cti_parametry(const QStringList& argumenty);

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

// The program's own settings file "vornafpdf.ini" in the program folder.
QString soubor_nastaveni();

} // namespace vorna
