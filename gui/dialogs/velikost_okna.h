#pragma once
// The size of a resizable window: where it opens on the screen it is shown on, and the size the
// operator gave it, remembered per workstation (the user's own configuration on this computer,
// never the program folder shared by the office's workstations).
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace vorna {

// The size a window opens at: `puvodni` where the screen's free area allows (the frame with its
// title bar included), else as much of it as fits, never below `minimalni`.
QSize velikost_na_obrazovce(QSize puvodni, QSize minimalni, const QRect& dostupne, const QMargins& ramecek);

// The file of this workstation's window sizes: "vornafpdf/okna.ini" in the user's configuration
// folder (XDG_CONFIG_HOME, ~/.config).
QString soubor_velikosti_oken();
// The size remembered for the window `jmeno`, when one was.
std::optional<QSize> zapamatovana_velikost(const QString& jmeno);
// Remembers the window's size (its normal size when it is maximised) and whether it is maximised.
void zapamatuj_velikost(const QWidget& okno, const QString& jmeno);
bool zapamatovano_maximalizovane(const QString& jmeno);

// Gives the window `okno` its opening size (remembered, else `puvodni`, each fitted to the free
// area of its screen) and centres it there; once it is on the screen its frame is known and it is
// fitted again. Its size is remembered when it closes.
void ridit_velikost(QWidget& okno, const QString& jmeno, QSize puvodni);

} // namespace vorna
