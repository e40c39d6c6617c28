#pragma once
// The document form bound to the document being worked on (Doklad): the identification fields
// (Edit1..Edit10, JvDateEdit1..4, their layout: formular_dokladu.ui), the record number (Edit11)
// and the phone QR icon. Beside them it drives what the window lends it of the document
// (OkoliFormulare): the type boxes, the e-mail text, the note to an attached document, the message
// id and the status line. Every change of the Doklad is shown; what is typed goes back with
// Zdroj::Rucne. It owns the handlers of the form.
#include "core/common/formular.h"
#include <QWidget>
#include <functional>
#include <memory>

class JvDateEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class FormularDokladu;
}

namespace vorna {

class DbSpojeni;
class Doklad;

// The window's controls of the document that the form shows and reads.
struct OkoliFormulare {
    QWidget* panel = nullptr;        // the panel the form lies in, disabled by clearing
    QWidget* typ = nullptr;          // the box of the two type boxes
    QCheckBox* faktura = nullptr;    // "přijatá faktura"
    QCheckBox* jinyDoklad = nullptr; // "jiný doklad k faktuře"
    QPlainTextEdit* textEmailu = nullptr;
    QPlainTextEdit* poznamka = nullptr;
    QWidget* panelPoznamky = nullptr;        // hidden when a document is loaded
    QPushButton* tlacitkoEmailu = nullptr;   // "text z emailu"
    QPushButton* tlacitkoPoznamky = nullptr; // "poznámka k dokladu"
    QLabel* stavovyRadek = nullptr;
    QLabel* messId = nullptr;
};

class FormularDokladu : public QWidget {
    Q_OBJECT

  public:
    // `samostatny`: whether the program runs as the standalone start (the phone QR icon's rule).
    FormularDokladu(Doklad& d, DbSpojeni& db, std::function<bool()> samostatny, OkoliFormulare okoli,
                    QWidget* parent = nullptr);
    ~FormularDokladu() override;

    // ---- the handlers of the form
    void tlfokClick();      // the phone QR icon: the code from _nmess into the form (Zdroj::Qr)
    void Edit3Exit();       // the focus leaves "IČ": the supplier from the address book
    void JvDateEdit1Exit(); // the focus leaves "Vystaveno": an empty "Plnění" takes its date
    void CheckBox3Click();  // "přijatá faktura" changed
    void CheckBox4Click();  // "jiný doklad k faktuře" changed
    // The phone QR icon shown or hidden (akt_tel_pravidlo).
    void akt_tel(bool aktivni);

    // The form as "vyčistit" leaves it: every field enabled and showing the (cleared) Doklad, the
    // type boxes unticked and disabled, the texts, the message id and the status line empty.
    void vycisti();
    // The control of the field gets the focus.
    void zamer(Pole p);
    QWidget* prvek(Pole p) const;
    // The date field of a date (nullptr for another field).
    JvDateEdit* datum(Pole p) const;
    // The record number of an opened record, and the phone QR icon.
    QLineEdit* porcis() const;
    QToolButton* telefon() const;
    // The accent colour of the current look: the frame of "Přijato dne" and "Řada" and their labels.
    void nastavAkcent(const QColor& barva);
    // The record number red on no ground (again after a record has set its look).
    void barvaPorcis();

  signals:
    // The type chosen: "jiný doklad k faktuře" (true) or "přijatá faktura" (false). The window
    // shows or hides the form and switches the overview's multi-selection.
    void zvolenTyp(bool jinyDoklad);

  private:
    void pripravBarvy();
    void propoj();
    void propojOkoli();
    QString cti(Pole p) const;
    void ukaz(Pole p);
    void ukazVse();
    void ukazTyp();
    void ukazTexty();
    void nacteno();
    // The operator's value of a field back into the Doklad.
    void zapis(Pole p);
    void zapisTyp();

    std::unique_ptr<Ui::FormularDokladu> ui;
    OkoliFormulare m_okoli;
    Doklad& m_d;
    DbSpojeni& m_db;
    std::function<bool()> m_samostatny;
    bool m_ukazuje = false; // the controls are being set from the Doklad
    bool m_cisti = false;   // the type boxes are being reset
};

} // namespace vorna
