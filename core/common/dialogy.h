#pragma once
// Every message box and file dialog of the program goes through this seam.
// The window backend (gui/dialogs/qt_dialogy.h) shows real Qt dialogs; tests install ZkusebniDialogy
// (dialogy_test.h), which answers from a queue and records each dialog. A program without
// windows that sets up no backend gets its dialogs on standard error, answered as closed.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace vorna {

enum class DruhDialogu { Varovani, Chyba, Informace, Potvrzeni };

// Standard buttons, in their fixed order of display.
enum Tlacitko : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};

// Results of the buttons.
enum Vysledek : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

int result_of(Tlacitko b);

struct Dialog {
    QString caption;
    QString text;
    DruhDialogu druh = DruhDialogu::Informace;
    QStringList captions; // button captions in display order
    QVector<int> results; // the result of each button, same order
    bool obecnaChyba = false; // the general error dialog
};

struct SouborovyDialog {
    QString title;
    QString filter;       // Qt filter text, e.g. "PDF faktury (*.pdf)"
    QString defaultSuffix;
    QString acceptCaption; // caption of the default button
    QString folder;
    bool mustExist = true;
};

class DialogyBackend {
public:
    virtual ~DialogyBackend() = default;
    // Shows the dialog modally; returns the result of the pressed button (closing = mrCancel).
    virtual int ukaz(const Dialog& d) = 0;
    // Returns the chosen path, empty when cancelled.
    virtual QString otevritSoubor(const SouborovyDialog& d) = 0;
    // The rejection reason dialog "Důvod odmítnutí" with an empty text: the reason as typed when it
    // ends with "potvrdit", nothing when it ends with "zpět". A backend without windows cannot ask
    // and answers nothing.
    virtual std::optional<QString> duvod() { return std::nullopt; }
};

// The installed backend (the default one unless a test installed its own).
DialogyBackend& dialogy();
void set_dialogy(DialogyBackend* backend); // nullptr restores the default backend
// The default backend (the windows' Qt backend; nullptr: standard error).
void set_vychozi_dialogy(DialogyBackend* backend);

// The standard message dialog; buttons relabelled in order with `captions`.
int ask_buttons(const QString& caption, const QString& text, DruhDialogu druh, const QStringList& captions,
                unsigned buttons);
void show_info(const QString& text, const QString& caption);
void show_error(const QString& text, const QString& caption);
// A plain message box with the given buttons and their standard captions.
int message_box(const QString& text, const QString& caption, DruhDialogu druh, unsigned buttons);
// The rejection reason: the reason typed, or nothing when the operator went back.
std::optional<QString> zeptej_duvod();
// The general error dialog for an error no step expects.
void general_error(const QString& message);

// Runs an action and shows any error it raises in the general error dialog.
// Returns false when the action ended with an error.
bool hlidej(const std::function<void()>& akce);

} // namespace vorna
