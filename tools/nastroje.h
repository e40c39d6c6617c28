#pragma once
// The external programs of the system, each with its arguments, window, waiting and
// working folder. Every argument is passed on its own; nothing goes through a shell.
#include "platform/platforma.h"
#include <QString>
#include <QStringList>

namespace vorna {

enum class Nastroj {
    Extraktor,   // mutool: "extract", PDF
    CtecKodu,    // zbarimg
    Spojovac,    // pdftk: A B "cat" "output" OUT
    Razitko,     // the stamper
    Prohlizec,   // the mupdf viewer
    TextDoPdf,   // text to PDF
    Instalator,  // update installer
    OtevritPdf,  // associated PDF program
};

// Full path of the tool's program: first where it lies below the program folder
// (e.g. "vyber_dat/mutool"), then on the system path. Empty when not found.
QString cesta_nastroje(Nastroj n);

// The shared start_process: starts the program (hidden or shown) in the current working folder;
// with `cekat` waits for its end without a limit. True when it started.
bool start_process(const Proces& p, bool cekat);

// Runs a console program hidden and appends its output lines (stdout and stderr joined,
// decoded from UTF-8 on Linux) to `radky`. Waits in 100 ms steps while window events run.
// Nothing is appended when the program does not start.
void run_captured(const Proces& p, QStringList& radky);

} // namespace vorna
