#pragma once
// The scanner's two dialogs of our own: the list of devices to choose from (the first scan of a
// run) and the options before each page. The window asks for them through this one replaceable
// interface: the program shows the Qt dialogs (TVyberSkeneru, TNastaveniSkenu); tests install
// their own answers.
#include "core/scan/skener.h"
#include <QStringList>

class QWidget;

namespace vorna {

class DialogySkenu {
  public:
    virtual ~DialogySkenu() = default;
    // The Czech list of devices (one line each); the index of the chosen line, -1 for none.
    virtual int vyberSkener(const QStringList& popisy, QWidget* vlastnik) = 0;
    // The options of the page to scan; the choice is written into `n`. False when closed
    // without scanning.
    virtual bool nastaveniSkenu(NastaveniSkeneru& n, QWidget* vlastnik) = 0;
};

// The installed dialogs (the Qt ones unless a test installed its own).
DialogySkenu& dialogy_skenu();
void set_dialogy_skenu(DialogySkenu* dialogy); // nullptr restores the Qt dialogs

} // namespace vorna
