#pragma once
// The rejection reason dialog "Důvod odmítnutí" (Tfduvod, form fduvod): created once at start-up
// and reused. The caller empties the memo, shows the dialog modally and reads the memo's text when
// it ends with Accepted ("potvrdit"); "zpět" ends it with Rejected. The dialogs seam asks it
// (zeptej_duvod), so tests answer it without a window.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Tfduvod : public QDialog {
    Q_OBJECT

  public:
    explicit Tfduvod(QWidget* parent = nullptr);
    ~Tfduvod() override;

    // The dialog created at start-up (the first one alive), nullptr when there is none.
    static Tfduvod* fduvod();

    // "potvrdit": closes with Accepted when the memo holds any text (not trimmed: a line break
    // counts); otherwise "Důvod musí být vyplněn!" and the dialog stays open.
    void Button1Click();

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr; // "potvrdit"
    QPushButton* Button2 = nullptr; // "zpět"

  protected:
    void showEvent(QShowEvent* e) override;
};
