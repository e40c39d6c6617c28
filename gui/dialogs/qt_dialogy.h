#pragma once
// The dialogs seam's window backend: real Qt message boxes and file dialogs.
#include "core/common/dialogy.h"

namespace vorna {

// The Qt backend.
DialogyBackend& qt_dialogy();
// Makes the Qt backend the default one (the program with windows calls it at its start).
void pouzij_qt_dialogy();

} // namespace vorna
