/*
 * Gives the window its scanner dialogs through one replaceable pointer, falling back to a Qt
 * implementation that builds a fresh dialog for each question.
 */
#include "gui/dialogs/sken/dialogy_skenu.h"
#include "gui/dialogs/sken/nastaveni_skenu.h"
#include "gui/dialogs/sken/vyber_skeneru.h"

namespace vorna {

namespace {

class QtDialogySkenu : public DialogySkenu {
  public:
    int vyberSkener(const QStringList& popisy, QWidget* vlastnik) override {
        TVyberSkeneru d(popisy, vlastnik);
        return d.exec() == QDialog::Accepted ? d.vybrany() : -1;
    }
    bool nastaveniSkenu(NastaveniSkeneru& n, QWidget* vlastnik) override {
        TNastaveniSkenu d(n, vlastnik);
        if (d.exec() != QDialog::Accepted)
            return false;
        // Written only after Accepted, so closing the dialog leaves the caller's settings as they
        // were.
        n = d.nastaveni();
        return true;
    }
};

// Returns the pointer by reference so that set_dialogy_skenu can assign through it.
DialogySkenu*& instalovane() {
    static DialogySkenu* d = nullptr;
    return d;
}

} // namespace

DialogySkenu& dialogy_skenu() {
    static QtDialogySkenu qt;
    return instalovane() ? *instalovane() : qt;
}

void set_dialogy_skenu(DialogySkenu* dialogy) {
    instalovane() = dialogy;
}

} // namespace vorna
