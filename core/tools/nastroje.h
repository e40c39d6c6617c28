#pragma once
// The external programs of the system, each with its arguments, window, waiting and
// working folder. Every argument is passed on its own; nothing goes through a shell.
#include "core/common/proces.h"
#include "core/platform/platforma.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorna {

enum class Nastroj {
    Extraktor,  // mutool: "extract", PDF
    CtecKodu,   // zbarimg
    Spojovac,   // pdftk: A B "cat" "output" OUT
    Razitko,    // the stamper: "razitko" in the program folder, or "pdfstamp.jar" through java
    Prohlizec,  // the mupdf viewer
    TextDoPdf,  // text to PDF
    Instalator, // update installer
    OtevritPdf, // associated PDF program
};

// Where the process works while the tool runs.
enum class PracovniSlozka {
    Soucasna,         // the working folder of the calling process
    ProgramovaSlozka, // the program folder
    VyberDat,         // "vyber_dat" below the program folder
};

// One row of the table of tools.
struct PopisNastroje {
    Nastroj nastroj;
    QString umisteni;  // program below the program folder ("vyber_dat/mutool"; ".exe" added on Windows);
                       // empty when it is not kept there
    QString systemovy; // name looked for on the system path when it is not below the program folder
    bool proces;       // false: not a program started here (automation, the shell's "open")
    bool skryty;       // window hidden
    bool cekat;        // the caller waits for its end
    PracovniSlozka slozka;
    int lhuta_ms;      // with cekat: the longest wait for its end; a program still running then
                       // is ended and the wait fails (ChybaLhuty); -1 when nothing waits
};

// The table row of a tool.
const PopisNastroje& popis_nastroje(Nastroj n);

// Whether the stamper is "pdfstamp.jar" in the program folder, run by the Java runtime.
bool razitko_pres_javu();

// Full path of the tool's program: first where it lies below the program folder
// (e.g. "vyber_dat/mutool"), then on the system path. Empty when not found.
QString cesta_nastroje(Nastroj n);

// The command of a tool with its arguments in their order, its window and working folder
// (program found by cesta_nastroje; when it is not found the program name stays bare and the
// start fails, which the callers treat as a tool that wrote nothing).
// 1. image extractor: "extract", the PDF; hidden, working folder "vyber_dat"; the caller waits.
Proces prikaz_extraktor(const QString& pdf);
// 2. barcode reader: "--raw", "--nodisplay", "-Sqrcode.binary", "-Stest-inverted", "--nodbus", the
//    image; run with run_captured. "-Sqrcode.binary" keeps the bytes of a QR code as they are (no
//    guessing of the character set), "-Stest-inverted" also finds a code drawn light on dark (the
//    extractor writes 1-bit stencil pictures so), "--nodbus" keeps bus messages out of the output.
Proces prikaz_ctecka_kodu(const QString& obrazek);
// The barcode reader over several images in one run: the same arguments with the images in their
// order. Only standard output is collected: the codes' bytes, each code followed by a line break.
Proces prikaz_ctecka_kodu_vice(const QStringList& obrazky);
// 3. page joiner: first, second, "cat", "output", output; hidden; the caller waits.
//    An output name without a folder is written into the caller's working folder.
Proces prikaz_spojovac(const QString& prvni, const QString& druhy, const QString& vystup);
// 4. stamper: "-i", "stamp.png", "-l", "x,y", "-p", "1", the PDF, given to the program "razitko"
//    in the program folder; where "pdfstamp.jar" lies in the program folder, "java" from the
//    system path with "-jar", "pdfstamp.jar" before them. Hidden, working folder the program
//    folder; the caller polls for its end while window events run. Output: the PDF's companion
//    "_stamped.pdf".
Proces prikaz_razitko(int x, int y, const QString& pdf);
// 5. viewer: the PDF; shown minimised, started by the viewer (start_viewer).
Proces prikaz_prohlizec(const QString& pdf);
// The update installer in the program folder: "setupvornafa.exe" on Windows, "setupvornafa.run"
// elsewhere (the update check downloads it there and verifies it before it is started).
QString cesta_instalatoru();
// 7. update installer: the one argument "/DIR=" + the program folder with its trailing
//    separator (passed on its own, so without quotes); shown; not waited for.
Proces prikaz_instalator();


// Runs a console program hidden and appends its output lines (stdout and stderr joined, split
// at CR, LF and CR LF) to `radky`. Waits for its end at most `p.lhuta_ms` without processing
// window events (throws ChybaLhuty after it, see spust_s_vystupem).
// Nothing is appended when the program does not start.
void run_captured(const Proces& p, QStringList& radky);

// Text of a console program's output: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1250 (so a code written in the 8-bit code page keeps its Czech letters).
QString text_vystupu(const QByteArray& bajty);

} // namespace vorna
