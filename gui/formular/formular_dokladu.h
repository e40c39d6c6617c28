#pragma once
// The document form of the main window bound to the document being worked on (Doklad): the
// identification fields (Edit1..Edit10, JvDateEdit1..4), the type boxes (CheckBox3/4), the e-mail
// text (Memo2), the note to an attached document (Memo3), the message id and the status line.
// Every change of the Doklad is shown; what is typed goes back with Zdroj::Rucne. It works on the
// controls of TForm1's designer layout and owns the handlers of the form.
#include "core/common/formular.h"
#include <QObject>
#include <functional>

class QWidget;

namespace Ui {
class TForm1;
}

namespace vorna {

class DbSpojeni;
class Doklad;

class FormularDokladu : public QObject {
    Q_OBJECT

  public:
    // `samostatny`: whether the program runs as the standalone start (the phone QR icon's rule).
    FormularDokladu(Ui::TForm1& ui, Doklad& d, DbSpojeni& db, std::function<bool()> samostatny,
                    QObject* parent = nullptr);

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

  signals:
    // The type chosen: "jiný doklad k faktuře" (true) or "přijatá faktura" (false). The window
    // shows or hides the form and switches the overview's multi-selection.
    void zvolenTyp(bool jinyDoklad);

  private:
    void propoj();
    QString cti(Pole p) const;
    void ukaz(Pole p);
    void ukazVse();
    void ukazTyp();
    void ukazTexty();
    void nacteno();
    // The operator's value of a field back into the Doklad.
    void zapis(Pole p);
    void zapisTyp();

    Ui::TForm1& ui;
    Doklad& m_d;
    DbSpojeni& m_db;
    std::function<bool()> m_samostatny;
    bool m_ukazuje = false; // the controls are being set from the Doklad
    bool m_cisti = false;   // the type boxes are being reset
};

} // namespace vorna
