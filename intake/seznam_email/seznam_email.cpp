/*
 * Sets up the separate window with its object name and title.
 */
#include "intake/seznam_email/seznam_email.h"

Tseznam::Tseznam(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("seznam"));
    setWindowTitle(QStringLiteral("Vorna - zasobník PDF"));
}
