#pragma once
// Starting another program: the shared start_process.
#include "core/platform/platforma.h"

namespace vorna {

// Starts the program (hidden or shown) in its working folder (the current one when none is
// set); with `cekat` waits for its end without a limit and without processing window events.
// True when it started; no caller reads an exit code.
bool start_process(const Proces& p, bool cekat);

} // namespace vorna
