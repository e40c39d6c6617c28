#pragma once
// Platform services: processes, other programs' windows, key strokes.
// One interface; the Linux (X11) implementation lives beside it, a Windows one
// can be added the same way. Tests use the real implementation.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorna {

struct Proces {
    QString program;      // full path, or a name searched on the system path when `hledat` is set
    QStringList argumenty; // each argument passed on its own, never through a shell
    QString slozka;       // working folder; empty = the process's current folder
    bool skryty = true;   // window hidden
    bool minimalizovany = false;
};

using OknoId = quint64; // a top-level window of another program; 0 = none

class Platforma {
public:
    virtual ~Platforma() = default;

    // Starts the program; returns its process id, or 0 when it could not be started.
    virtual qint64 spust(const Proces& p) = 0;
    // Waits for the end of the process: timeout_ms < 0 = no limit. `udalosti` is called
    // between waiting steps of 100 ms (to process window events) when set.
    // Returns true when the process has ended.
    virtual bool cekej(qint64 pid, int timeout_ms, const std::function<void()>& udalosti = {}) = 0;
    // Runs the program hidden with stdout and stderr joined into one pipe; waits in steps of
    // 100 ms calling `udalosti` between them. Returns false when it did not start (out stays empty).
    virtual bool spustSVystupem(const Proces& p, QByteArray& vystup, const std::function<void()>& udalosti = {}) = 0;
    // Ends every process of the current user whose executable file name equals `nazev`
    // without regard to case. Returns how many were ended.
    virtual int ukonciProcesy(const QString& nazev) = 0;

    // Whether other programs' windows can be embedded here (false on a display without it).
    virtual bool umiVlozitOkno() const = 0;
    // The first top-level window of the process, or 0.
    virtual OknoId oknoProcesu(qint64 pid) = 0;
    // Removes the frame, makes it a child of `rodic` (a native window id), at (0,0) filling `velikost`,
    // gives it the keyboard focus.
    virtual bool vlozOkno(OknoId okno, quint64 rodic, const QSize& velikost) = 0;
    virtual void zmenVelikost(OknoId okno, const QSize& velikost) = 0;
    // Brings the window to the front and sends Shift + `klavesa` (a letter) to it.
    virtual void posliShiftKlavesu(OknoId okno, QChar klavesa) = 0;
    // Sends a close request and waits until the window is gone (at most timeout_ms).
    virtual void zavriOkno(OknoId okno, int timeout_ms = 5000) = 0;
};

// The platform of this build.
Platforma& platforma();

} // namespace vorna
