/*
 * Runs the watched-folder batch from one button: a click goes through m_obsluha to klik(), which
 * starts or advances TokSlozky, whose signals then set the caption, the tooltip and the intake
 * buttons.
 */
#include "gui/sledovani/panel_sledovani.h"
#include "core/common/dialogy.h"
#include "flows/sledovani/tok_slozky.h"
#include "ui_panel_sledovani.h"

using namespace Qt::StringLiterals;

namespace vorna {

PanelSledovani::PanelSledovani(TokSlozky& tok, QList<QWidget*> vstupy, Obsluha obsluha, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PanelSledovani>()), m_tok(tok), m_vstupy(std::move(vstupy)),
      m_obsluha(std::move(obsluha)) {
    ui->setupUi(this);
    setVisible(tok.nastavena());
    // klik() is handed over as a callback, so whether the batch is open is tested only when
    // m_obsluha runs it.
    connect(ui->tlacitko, &QPushButton::clicked, this, [this] { hlidej([this] { m_obsluha([this] { klik(); }); }); });
    connect(&tok, &TokSlozky::zacatek, this, [this] { otevrena(true); });
    connect(&tok, &TokSlozky::konec, this, [this] { otevrena(false); });
    connect(&tok, &TokSlozky::pozice, this, [this](const QString& pozice, const QString& doklad) {
        ui->tlacitko->setToolTip(pozice + u": "_s + doklad);
    });
    connect(&tok, &TokSlozky::hotovoZmena, this, [this](bool hotovo) {
        // Once the batch is closed, a late signal must not overwrite the starting caption set by
        // otevrena(false).
        if (m_tok.otevrena())
            ui->tlacitko->setText(hotovo ? u"hotovo"_s : u"další ze složky"_s);
    });
    connect(&tok, &TokSlozky::cekani, this, [this](bool ceka) {
        if (m_tok.otevrena())
            ui->tlacitko->setText(ceka ? u"čekám na soubory…"_s : u"další ze složky"_s);
    });
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
PanelSledovani::~PanelSledovani() = default;

void PanelSledovani::klik() {
    if (m_tok.otevrena())
        m_tok.dalsi();
    else
        m_tok.zeSlozky();
}

void PanelSledovani::otevrena(bool ano) {
    // Closing enables every widget, even one that was disabled before the batch opened.
    for (QWidget* w : m_vstupy)
        w->setEnabled(!ano);
    ui->tlacitko->setText(ano ? u"další ze složky"_s : u"ze sledované složky"_s);
    if (!ano)
        ui->tlacitko->setToolTip(u"Doklady, které do sledované složky uložil skener nebo kolega"_s);
}

} // namespace vorna
