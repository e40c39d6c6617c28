/*
 * Sets the object name, caption and modality of this dialog.
 */
#include "dialogs/duvod/duvod.h"

Tfduvod::Tfduvod(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fduvod"));
    setWindowTitle(QStringLiteral("Důvod odmítnutí"));
    setModal(true);
}
