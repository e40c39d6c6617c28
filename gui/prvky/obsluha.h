#pragma once
// Shared by the window and its feature widgets: the wrapper of their control handlers.
#include "core/common/dialogy.h"

namespace vorna {

// Runs a handler of a control; an error it raises goes to the general error dialog.
template <typename F> auto obsluha(F f) {
    return [f]() { hlidej(f); };
}

} // namespace vorna

namespace vorna {

// A handler of a flow's signal with its values: an error it raises stays in the handler and goes
// to the general error dialog (nothing is thrown back into the signal).
template <typename... A, typename F> auto obsluha_signalu(F f) {
    return [f](A... a) { hlidej([&] { f(a...); }); };
}

} // namespace vorna
