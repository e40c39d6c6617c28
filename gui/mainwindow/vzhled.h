#pragma once
// The visual styles of the application: seven named themes, six of the program's own
// and "Windows", the system's own look.
#include <QColor>
#include <QString>

namespace vorna {

constexpr int pocet_stylu = 7;

// The name of the style with that index (0 "Coral" ... 6 "Windows"); empty for any other index.
QString nazev_stylu(int index);

// Applies the named style to the whole application; false (nothing changes) for an unknown name.
bool pouzij_styl(const QString& nazev);

// The name of the style in force (empty before any was applied).
QString aktivni_styl();

// The colour of a focused button in the style in force.
QColor barva_zamereni();
// The system's colour of an active window caption.
QColor barva_titulku_systemu();

// The contrast ratio of two colours (relative luminance, 1 to 21).
double kontrast(const QColor& a, const QColor& b);
// Text colour `barva` when it reaches the contrast `nejmene` on `pozadi`; otherwise the colour moved
// towards black or white (whichever contrasts more with the background) just far enough.
QColor citelna_barva(const QColor& barva, const QColor& pozadi, double nejmene = 4.5);

} // namespace vorna
