#pragma once
// The scanner over the SANE library, in the calling process. Only the scanner worker
// (vornafpdf-skener) loads a driver so: a driver may hang or crash, and the program itself
// talks to the worker (vytvor_skener).
#include "core/scan/skener.h"

#include <functional>

namespace vorna {

// `pokracovat` (may be empty) is asked after each block of a page read: false cancels the page
// as zrus does. It runs on the thread that scans.
std::unique_ptr<Skener> vytvor_skener_sane(std::function<bool()> pokracovat = {});

} // namespace vorna
