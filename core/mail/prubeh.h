#pragma once
// What a retrieval run tells its caller while it works: the progress bar's text and position,
// the busy panel's caption, the short pauses that let the operator read a caption, and the
// per-message IMAP move errors that do not end the run. Every call has a default that does
// nothing, so a headless run passes the plain object.
#include <QString>
#include <atomic>

namespace vorna {

class PrubehPosty {
public:
    virtual ~PrubehPosty() = default;
    // Progress bar text: ".. připojení ..", ".. nové zprávy ..", "kontrola 3/12".
    virtual void text(const QString&) {}
    // The bar runs from 0 to `n`; `i` is its position.
    virtual void rozsah(int /*n*/) {}
    virtual void pozice(int /*i*/) {}
    // Busy panel caption: "..." + first 19 characters of a saved file + "...", then
    // "...zpracování, strpení...".
    virtual void titulek(const QString&) {}
    // Let pending messages of the caller's thread run (a run on the caller's thread); a run on a
    // thread of its own has nothing to do here.
    virtual void udalosti() {}
    // A pause of `ms` milliseconds after a caption, so it can be read (the run's own thread waits,
    // PrijemNaPozadi); a headless run does not wait.
    virtual void pauza(int /*ms*/) {}
    // An IMAP message could not be moved to the read folder; the run goes on. `titulek` empty:
    // a plain message box without a caption of its own ("Chyba E-Mail: ..."); otherwise an
    // error box with that caption.
    virtual void chybaPresunu(const QString& /*zprava*/, const QString& /*titulek*/) {}
    // The window's "zrušit": a flag that, once set, ends the run at once (what was stored stays
    // stored and waiting); nullptr: the run is not cancelled from outside. While a mail command
    // waits, a run with a flag lets pending window messages run (udalosti) about every 20 ms.
    virtual const std::atomic<bool>* zruseni() { return nullptr; }
    // The mail server has kept a command waiting for `s` seconds (called once a second while it
    // waits); 0 when the answer came after such a wait.
    virtual void cekani(int /*s*/) {}
};

} // namespace vorna
