/*
 * Builds the panel from its designer form and lends out child widgets that Qt parentage keeps
 * alive.
 */
#include "gui/prehled/panel_prehledu.h"
#include "ui_panel_prehledu.h"

namespace vorna {

PanelPrehledu::PanelPrehledu(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::PanelPrehledu>()) {
    ui->setupUi(this);
}

// Defaulted here because unique_ptr can delete Ui::PanelPrehledu only where that type is complete.
PanelPrehledu::~PanelPrehledu() = default;

QTableView* PanelPrehledu::grid() const {
    return ui->DBGrid1;
}

QCheckBox* PanelPrehledu::zrusene() const {
    return ui->CheckBox1;
}

QCheckBox* PanelPrehledu::poznamky() const {
    return ui->CheckBox2;
}

QFrame* PanelPrehledu::filtry() const {
    return ui->Panel6;
}

} // namespace vorna
