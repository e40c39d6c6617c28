/*
 * Turns the clicks of the approval buttons into calls of the approval flow and sets the buttons by
 * what the flow answers. An action first checks that the flow allows it where such a check exists,
 * then takes the window's busy token and holds it until the method ends; with an empty token
 * nothing happens. The person panel is filled from the flow when it opens and handed back as a row
 * of ticks when it is saved, so the order of its rows links the two steps.
 */
#include "gui/schvaleni/schvalovaci_panel.h"
#include "flows/schvaleni/tok_schvaleni.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/obsluha.h"
#include "core/register/stav_okna.h"
#include "ui_schvalovaci_panel.h"

#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace vorna {

SchvalovaciPanel::SchvalovaciPanel(TokSchvaleni& tok, std::function<ZaneprazdneniOkna()> zaneprazdni,
                                   QWidget* plocha, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::SchvalovaciPanel>()), m_tok(tok),
      m_zaneprazdni(std::move(zaneprazdni)) {
    ui->setupUi(this);
    m_osoby = ui->JvCaptionPanel1;
    m_zijeOsoby = m_osoby;
    if (plocha)
        m_osoby->setParent(plocha);
    // Hidden explicitly, so that showing the surface does not bring the person panel up with it.
    m_osoby->hide();
    propoj();
}

// The person panel may live on the surface it was given: it goes with the panel.
SchvalovaciPanel::~SchvalovaciPanel() {
    // The pointer is null when the surface has already deleted the panel, and deleting null does
    // nothing.
    delete m_zijeOsoby.data();
}

JvCaptionPanel* SchvalovaciPanel::panelOsob() const {
    return m_osoby;
}

void SchvalovaciPanel::propoj() {
    // A handler's error goes to the general error dialog.
    const auto spoj = [this](QPushButton* b, void (SchvalovaciPanel::*akce)()) {
        // The wrapper keeps a copy of the lambda, which carries the member pointer, so one helper
        // serves all six buttons.
        connect(b, &QPushButton::clicked, this, obsluha([this, akce] { (this->*akce)(); }));
    };
    spoj(ui->Button7, &SchvalovaciPanel::ukazOsoby);
    spoj(ui->Button5, &SchvalovaciPanel::ulozOsoby);
    spoj(ui->Button6, &SchvalovaciPanel::skryjOsoby);
    spoj(ui->Button15, &SchvalovaciPanel::bezOvereni);
    spoj(ui->Button13, &SchvalovaciPanel::zarad);
    spoj(ui->Button16, &SchvalovaciPanel::odmitni);
    // Leaving the record withdrew its filing: it is new again.
    connect(&m_tok, &TokSchvaleni::zarazeniStazeno, this, [this] {
        ui->Button7->setEnabled(true);
        ui->Button15->setEnabled(true);
    });
}

std::array<QPushButton*, 4> SchvalovaciPanel::tlacitka() const {
    return {ui->Button7, ui->Button15, ui->Button13, ui->Button16};
}

// Only switches buttons on. A button enabled earlier stays enabled when its flag is false, so a
// record that must lose one needs zakazTlacitka first.
void SchvalovaciPanel::povol(const OvladaniZaznamu& o) {
    if (o.overuje)
        ui->Button7->setEnabled(true);
    if (o.bezOvereni)
        ui->Button15->setEnabled(true);
    if (o.zaradit) {
        ui->Button13->setEnabled(true);
        ui->Button16->setEnabled(true);
    }
}

void SchvalovaciPanel::zakazTlacitka() {
    for (QPushButton* b : tlacitka())
        b->setEnabled(false);
}

void SchvalovaciPanel::zakazAkce() {
    zakazTlacitka();
    // Beyond the buttons, the flow also drops what it has waiting; zakazTlacitka alone leaves that
    // in place.
    m_tok.zrusCekani();
}

void SchvalovaciPanel::zakazBezOvereni() {
    ui->Button15->setEnabled(false);
}

// ----------------------------------------------------------------------------
// The person panel

void SchvalovaciPanel::ukazOsoby() {
    if (!m_tok.lzeVybratOsoby())
        return;
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z)
        return;
    emit osobyUkazany(true);
    // The panel is shown even when the list could not be read.
    const auto ukaz = qScopeGuard([this] {
        ui->Button7->setEnabled(true);
        if (m_tok.lzeZaradit()) {
            ui->Button13->setEnabled(true);
            ui->Button16->setEnabled(true);
        }
        // The position is relative to the panel's parent, and raise puts it above the siblings it
        // overlaps.
        m_osoby->move(376, 87);
        m_osoby->show();
        m_osoby->raise();
    });
    ui->CheckListBox1->clear();
    for (const OsobaSeznamu& o : m_tok.osoby()) {
        // Given the list as its parent, the item appends itself and belongs to the list, so
        // clear() above deletes the previous ones.
        auto* polozka = new QListWidgetItem(u"   "_s + o.jmeno, ui->CheckListBox1);
        polozka->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        polozka->setCheckState(o.prirazena ? Qt::Checked : Qt::Unchecked);
    }
}

void SchvalovaciPanel::ulozOsoby() {
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z)
        return;
    // Ticks are passed by position, without names: three persons with the second ticked give
    // false, true, false. The rows must therefore stay in the order in which ukazOsoby received
    // them.
    QVector<bool> zaskrtnute;
    for (int i = 0; i < ui->CheckListBox1->count(); ++i)
        zaskrtnute << (ui->CheckListBox1->item(i)->checkState() == Qt::Checked);
    const std::optional<UlozeneOsoby> u = m_tok.ulozOsoby(zaskrtnute);
    // The panel closes even when the flow returns no result, and the buttons then keep their
    // state. If the flow throws, this line is not reached and the panel stays open.
    skryjOsoby();
    if (!u)
        return;
    ui->Button7->setEnabled(true);
    // Going without verification is offered only when nobody was saved: 0 persons enable the
    // button, 2 disable it.
    ui->Button15->setEnabled(u->pocet == 0);
}

void SchvalovaciPanel::skryjOsoby() {
    m_osoby->hide();
    // The window holds its left half until this signal, so every way of closing the panel has to
    // come through here.
    emit osobyUkazany(false);
}

// ----------------------------------------------------------------------------
// Approval, filing, rejection

void SchvalovaciPanel::bezOvereni() {
    if (!m_tok.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = m_zaneprazdni();
    // With an empty token the flow is not asked at all, and the buttons change only after it has
    // answered true.
    if (z && m_tok.bezOvereni()) {
        ui->Button7->setEnabled(false);
        ui->Button15->setEnabled(false);
    }
}

void SchvalovaciPanel::zarad() {
    if (!m_tok.zaznamOtevren())
        return;
    // The token needs its name: declared in the condition, it lives until the flow's call has
    // returned.
    if (const ZaneprazdneniOkna z = m_zaneprazdni())
        m_tok.zarad();
}

void SchvalovaciPanel::odmitni() {
    if (!m_tok.zaznamOtevren())
        return;
    if (const ZaneprazdneniOkna z = m_zaneprazdni())
        m_tok.odmitni();
}

} // namespace vorna
