// Control states of the main window: clearing ("vyčistit"), the document type switch, the phone
// QR icon and the panel toggles.
#include "gui/mainwindow/jvcaptionpanel.h"
#include "gui/mainwindow/jvdateedit.h"
#include "gui/mainwindow/pripoj.h"
#include "core/document/nacitani.h"
#include "ui_pripoj.h"
#include "gui/viewer/prohlizec.h"

using namespace Qt::StringLiterals;
using namespace vorna;

// ----------------------------------------------------------------------------
// Clearing

void TForm1::Button3Click() {
    m_prohlizec->zavri();
    akt_tel(false);
    ui->JvCaptionPanel3->setEnabled(false);
    ui->mess_id->clear();
    ui->Label15->clear();
    vycistiFormular();
    m_stav.vycisti();
    vycistiPanely();
    vycistiTyp();
    ui->JvCaptionPanel3->show();
    ui->Button10->setEnabled(false);
    ui->Button11->setEnabled(false);
    ui->Button12->setEnabled(false);
}

void TForm1::vycistiFormular() {
    ui->JvDateEdit4->setEnabled(true);
    for (QWidget* b : {ui->Button7, ui->Button15, ui->Button13, ui->Button16})
        b->setEnabled(false);
    m_stav.zarazeni_ceka = false;

    for (QWidget* w : std::initializer_list<QWidget*>{ui->Edit10, ui->Edit3, ui->Edit1, ui->Edit2, ui->Edit4,
                                                      ui->Edit5, ui->JvDateEdit1, ui->JvDateEdit2,
                                                      ui->JvDateEdit3, ui->Edit6, ui->Edit7, ui->Edit8})
        w->setEnabled(true);
    for (QLineEdit* e :
         {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7, ui->Edit8, ui->Edit11})
        e->clear();
    ui->Edit9->setEditText(vychozi_mena());
    for (JvDateEdit* d : {ui->JvDateEdit1, ui->JvDateEdit2, ui->JvDateEdit3})
        d->setDate({});
    ui->JvDateEdit4->setDate(QDate::currentDate());
    ui->Edit10->setEditText(QString());
    ui->Panel2->clear();
}

void TForm1::vycistiPanely() {
    ui->JvCaptionPanel8->hide();
    ui->Memo2->clear();
    ui->JvCaptionPanel9->hide();
    ui->Memo3->clear();
    ui->JvCaptionPanel6->hide();

    ui->Button4->setEnabled(false);
    ui->Button1->setEnabled(true);
    ui->Button2->setEnabled(true);
}

void TForm1::vycistiTyp() {
    Priznak cisti(m_stav.cisti);
    ui->CheckBox3->setChecked(false);
    ui->CheckBox4->setChecked(false);
    ui->GroupBox1->setEnabled(false);
    if (vicenasobnyVyber())
        ui->DBGrid1->selectionModel()->clearSelection();
}

// ----------------------------------------------------------------------------
// The document type

void TForm1::obnovPismena() {
    // Pending events run below: a type switch of its own holds the window meanwhile (inside another
    // action the token is that action's already).
    const ZaneprazdneniOkna z = zaneprazdni();
    ui->JvCaptionPanel3->setEnabled(true);
    ui->JvCaptionPanel3->show();
    ui->JvCaptionPanel3->repaint();
    if (!ui->JvDateEdit4->isEnabled()) {
        ui->JvDateEdit4->setEnabled(true);
        ui->JvDateEdit4->repaint();
        ui->JvDateEdit4->setEnabled(false);
    }
    QCoreApplication::processEvents();
}

void TForm1::ukazFakturu() {
    obnovPismena();
    m_stav.jiny_doklad = false;
    nastavVicenasobnyVyber(false);
}

void TForm1::ukazJinyDoklad() {
    ui->JvCaptionPanel3->setEnabled(false);
    // The form keeps its place while hidden: the overview below it must not jump up under the
    // mouse, where the next click would land on another row.
    QSizePolicy misto = ui->JvCaptionPanel3->sizePolicy();
    misto.setRetainSizeWhenHidden(true);
    ui->JvCaptionPanel3->setSizePolicy(misto);
    ui->JvCaptionPanel3->hide();
    m_stav.jiny_doklad = true;
    nastavVicenasobnyVyber(true);
}

void TForm1::CheckBox3Click() {
    if (m_stav.cisti)
        return;
    ui->CheckBox4->setChecked(!ui->CheckBox3->isChecked());
    const bool faktura = ui->CheckBox3->isChecked();
    if (faktura) {
        ukazFakturu();
        if (ui->Edit3->text().isEmpty())
            akt_tel(true);
    } else {
        ukazJinyDoklad();
        akt_tel(false);
    }
    ui->Button10->setEnabled(faktura);
    ui->Button11->setEnabled(faktura);
}

void TForm1::CheckBox4Click() {
    if (m_stav.cisti)
        return;
    ui->CheckBox3->setChecked(!ui->CheckBox4->isChecked());
    if (!ui->CheckBox3->isChecked())
        ukazJinyDoklad();
    else
        ukazFakturu();
}

void TForm1::akt_tel(bool aktivni) {
    switch (akt_tel_pravidlo(samostatny(), aktivni, ui->Edit3->text())) {
    case Telefon::Nechat:
        break;
    case Telefon::Ukazat:
        ui->tlfok->show();
        ui->tlfok->setEnabled(true);
        break;
    case Telefon::Skryt:
        ui->tlfok->hide();
        ui->tlfok->setEnabled(false);
        break;
    }
}

// ----------------------------------------------------------------------------
// Panel toggles

void TForm1::Button10Click() {
    ui->JvCaptionPanel8->setVisible(ui->JvCaptionPanel8->isHidden());
}

void TForm1::Button11Click() {
    if (!ui->JvCaptionPanel9->isHidden())
        ui->JvCaptionPanel9->hide();
    else if (m_stav.nacten() || m_stav.zaznamOtevren())
        ui->JvCaptionPanel9->show();
}

void TForm1::JvCaptionPanel8ButtonClick() {
    ui->JvCaptionPanel8->hide();
}

void TForm1::JvCaptionPanel9ButtonClick() {
    ui->JvCaptionPanel9->hide();
}
