#pragma once
// Starting another program: the shared start_process, and a run that collects its output. The
// waits here process no window events: they block the calling thread for at most the program's
// time limit (Proces::lhuta_ms), so they belong on a worker thread, in a headless tool, or to
// programs that end in moments.
#include "core/common/chyba.h"
#include "core/platform/platforma.h"
#include <QByteArray>

namespace vorna {

// A program that had not ended within its time limit; it has been ended.
class ChybaLhuty : public Chyba {
  public:
    using Chyba::Chyba;
};

// Starts the program (hidden or shown) in its working folder (the current one when none is
// set); with `cekat` waits for its end, at most `p.lhuta_ms` (< 0: no limit). True when it
// started; no caller reads an exit code. Throws ChybaLhuty when it outlives its limit.
bool start_process(const Proces& p, bool cekat);

// Runs the program hidden with its output collected into `vystup` (Platforma::spustSVystupem)
// and waits for its end, at most `p.lhuta_ms`. False when it did not start. Throws ChybaLhuty
// when it outlives its limit.
bool spust_s_vystupem(const Proces& p, QByteArray& vystup);

// The message of a program ended at its time limit.
QString zprava_lhuty(const Proces& p);

} // namespace vorna
