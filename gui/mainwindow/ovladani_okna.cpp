// Control states of the main window: clearing ("vyčistit"), the document type switch, the phone
// QR icon and the panel toggles.
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/mainwindow/pripoj.h"
#include "core/document/doklad.h"
#include "gui/formular/formular_dokladu.h"
#include "flows/nacitani/tok_dokladu.h"
#include "ui_pripoj.h"
#include "gui/viewer/prohlizec.h"

using namespace Qt::StringLiterals;
using namespace vorna;

// ----------------------------------------------------------------------------
// Clearing

void TForm1::Button3Click() {
    // A load still recognising in the background is cancelled; either way the Doklad is emptied
    // and the window follows its signal (vycisteno).
    tokDokladu().vycisti();
}

void TForm1::vycisteno() {
    // The emptied window shows no viewer: its page count goes with it.
    m_prohlizec->zavri();
    ui->Panel9->clear();
    m_formularDokladu->vycisti();
    ui->Label15->clear();
    m_schvaleni->zakazAkce();
    m_stav.vycisti();
    vycistiPanely();
    if (vicenasobnyVyber())
        ui->DBGrid1->selectionModel()->clearSelection();
    ui->JvCaptionPanel3->show();
    ui->Button10->setEnabled(false);
    ui->Button11->setEnabled(false);
    ui->Button12->setEnabled(false);
}

void TForm1::vycistiPanely() {
    // Memo2 and Memo3 are the form's (emptied with it).
    ui->JvCaptionPanel8->hide();
    ui->JvCaptionPanel9->hide();
    ui->JvCaptionPanel6->hide();

    ui->Button4->setEnabled(m_doklad->neulozen());
    ui->Button1->setEnabled(true);
    ui->Button2->setEnabled(true);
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
    QWidget* prijato = m_formularDokladu->prvek(Pole::Doslodne);
    if (!prijato->isEnabled()) {
        prijato->setEnabled(true);
        prijato->repaint();
        prijato->setEnabled(false);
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
    m_formularDokladu->CheckBox3Click();
}

void TForm1::CheckBox4Click() {
    m_formularDokladu->CheckBox4Click();
}

void TForm1::akt_tel(bool aktivni) {
    m_formularDokladu->akt_tel(aktivni);
}

// ----------------------------------------------------------------------------
// Panel toggles

void TForm1::Button10Click() {
    ui->JvCaptionPanel8->setVisible(ui->JvCaptionPanel8->isHidden());
}

void TForm1::Button11Click() {
    if (!ui->JvCaptionPanel9->isHidden())
        ui->JvCaptionPanel9->hide();
    else if (!m_doklad->pdf().isEmpty() || !m_doklad->zaznam().isEmpty())
        ui->JvCaptionPanel9->show();
}

void TForm1::JvCaptionPanel8ButtonClick() {
    ui->JvCaptionPanel8->hide();
}

void TForm1::JvCaptionPanel9ButtonClick() {
    ui->JvCaptionPanel9->hide();
}
