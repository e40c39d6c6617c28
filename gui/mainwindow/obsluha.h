#pragma once
// Shared by the main window's source files: the wrapper of its control handlers.
#include "core/common/dialogy.h"

namespace vorna {

// Runs a handler of a control; an error it raises goes to the general error dialog.
template <typename F> auto obsluha(F f) {
    return [f]() { hlidej(f); };
}

} // namespace vorna
