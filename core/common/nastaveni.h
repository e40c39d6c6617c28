#pragma once
// Start parameters and settings of the program.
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

// The program's own settings file "vornafpdf.ini" in the program folder.
QString soubor_nastaveni();

} // namespace vorna
