#pragma once
// Platform services: processes, other programs' windows, key strokes.
// One interface; the Linux (X11) implementation lives beside it (platforma_linux.cpp), a Windows one
// can be added the same way. Tests use the real implementation.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorna {

struct Proces {
    QString program;             // full path; a bare name (no folder) is searched on the system path
    QStringList argumenty;       // each argument passed on its own, never through a shell
    QString slozka;              // working folder; empty = the process's current folder
    bool skryty = true;          // window hidden (a console program's output goes nowhere)
    bool minimalizovany = false; // show the window minimised, where the platform can ask for it
    bool bezChybovehoVystupu = false; // with spustSVystupem: standard error goes nowhere, only
                                      // standard output is collected
    int lhuta_ms = -1; // the longest wait for the end (< 0 = no limit): spustSVystupem ends a
                       // program still running then and keeps what it wrote; the callers of
                       // cekej pass it as its time-out (start_process)
};

using OknoId = quint64; // a top-level window of another program; 0 = none

class Platforma {
  public:
    virtual ~Platforma() = default;

    // Starts the program; returns its process id, or 0 when it could not be started
    // (program not found, not executable, working folder missing). The child inherits
    // no open handles of this process except its standard input (and its standard
    // output and error unless hidden).
    virtual qint64 spust(const Proces& p) = 0;
    // Waits for the end of the process: timeout_ms < 0 = no limit, 0 = only look. `udalosti` is
    // called between waiting steps of 100 ms (to process window events) when set.
    // Returns true when the process has ended (a child of ours is then reaped).
    virtual bool cekej(qint64 pid, int timeout_ms, const std::function<void()>& udalosti = {}) = 0;
    // Runs the program hidden with stdout and stderr joined into one pipe, collects what arrives
    // while it runs and waits for its end in steps of at most 100 ms, calling `udalosti` between
    // them. Returns false when it did not start (`vystup` then stays empty).
    virtual bool spustSVystupem(const Proces& p, QByteArray& vystup,
                                const std::function<void()>& udalosti = {}) = 0;
    // Ends every process of the current user whose executable file name equals `nazev`
    // without regard to case (never this process). Returns how many were ended.
    virtual int ukonciProcesy(const QString& nazev) = 0;
    // Ends the process: asks it to end, and ends it for good when it has not ended within
    // timeout_ms. True when it has ended (a child of ours is then reaped).
    virtual bool ukonciProces(qint64 pid, int timeout_ms = 1000) = 0;
    // What tells this process from a later one that gets the same id: its start time and its
    // executable file, as one text. Empty when there is no such process.
    virtual QString identitaProcesu(qint64 pid) = 0;

    // The suffix of executable files (".exe" on Windows, empty here).
    virtual QString priponaProgramu() = 0;
    // Opens the document with the program the desktop associates with its type (on Linux
    // "xdg-open", on Windows the shell's "open" verb); the program runs on its own. Returns the id
    // of the process started, 0 when none could be started.
    virtual qint64 otevriVychozimProgramem(const QString& soubor) = 0;
    // Whether another process holds the file open (this process's own handles do not count).
    // False for a file that does not exist.
    virtual bool souborOtevrenJinde(const QString& soubor) = 0;

    // The PDF viewer installed with the system, started when the program folder holds none
    // (the X11 viewer itself, not the script that hands over to it); empty when there is none.
    virtual QString systemovyProhlizecPdf() = 0;

    // Whether other programs' windows can be embedded here (false on a display without it,
    // e.g. the offscreen platform); the window functions below then do nothing.
    virtual bool umiVlozitOkno() = 0;
    // The first top-level window (in stacking order from the top) that has no owner and belongs
    // to the process, or 0. Windows that have never been shown (helper windows) are passed over.
    virtual OknoId oknoProcesu(qint64 pid) = 0;
    // Whether the window exists and is shown (mapped).
    virtual bool oknoZobrazeno(OknoId okno) = 0;
    // The process that made the window (its display client), or 0 when the window does not
    // exist or its process is not known. Window ids of ended programs are given to new windows
    // later, so a kept id is checked with this before it is used again.
    virtual qint64 procesOkna(OknoId okno) = 0;
    // Removes the frame, makes the window a child of `rodic` (a native window id), at (0,0)
    // filling `velikost` (pixels), and gives it the keyboard focus. False when it failed.
    virtual bool vlozOkno(OknoId okno, quint64 rodic, const QSize& velikost) = 0;
    // Moves the window to (0,0) of its parent and gives it `velikost` (pixels).
    virtual void zmenVelikost(OknoId okno, const QSize& velikost) = 0;
    // Gives the window the keyboard focus.
    virtual void zamerOkno(OknoId okno) = 0;
    // Brings the window to the front, gives it the focus and sends Shift + `klavesa` (a letter):
    // press Shift, press the letter, release it, release Shift. Sends nothing and returns false
    // when the window (or a window inside it) did not get the focus: the keys would reach
    // whatever window has it.
    virtual bool posliShiftKlavesu(OknoId okno, QChar klavesa) = 0;
    // Sends a close request and waits until the window is gone (at most timeout_ms).
    // True when it is gone.
    virtual bool zavriOkno(OknoId okno, int timeout_ms = 5000) = 0;
};

// The platform of this build.
Platforma& platforma();

} // namespace vorna

namespace vorna {

// Verifies the digital signature of a downloaded program before it is started: valid,
// unchanged since signing, issued by a trusted authority (the system's trusted roots, or only
// the authorities in `ca_soubor` when it is set) for code signing, and the signer's name equal
// to `vydavatel` letter for letter. An empty `vydavatel` never passes. On Linux the signature
// is the detached CMS signature beside the program (its path + ".p7s", DER or PEM) and the
// name is the subject's common name of the signing certificate. `duvod` receives why it failed.
bool over_podpis_programu(const QString& program, const QString& vydavatel, const QString& ca_soubor = {},
                          QString* duvod = nullptr);
// The file of the detached signature that over_podpis_programu reads for `program`; empty where
// the signature is inside the program itself (Windows).
QString oddeleny_podpis_programu(const QString& program);

} // namespace vorna
