// E-mail documents in the main window: the handlers of "z e-mailu", "další z emailu",
// "nezpracované" and "protokol přijatých PDF emailem" hand over to the flow TokEmailu; the batch
// panel PanelDavky shows what the flow tells.
#include "core/common/dialogy.h"
#include "core/document/doklad.h"
#include "flows/davka/tok_emailu.h"
#include "flows/nacitani/tok_dokladu.h"
#include "gui/davka/panel_davky.h"
#include "gui/mainwindow/pripoj.h"
#include "ui_pripoj.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace vorna;

void TForm1::propojFrontu() {
    OkoliTokuEmailu okoli;
    okoli.nacti = [this](const RadekProtokolu& r) {
        nactiDoklad(r.pdf, r.datum, r.messId);
        dokladToku();
    };
    okoli.vycisti = [this] {
        Button3Click();
        dokladToku();
    };
    okoli.seznam = [this](bool jennezpracovane) { return m_panelDavky->ukazSeznam(jennezpracovane); };
    // The batch reads the document the flows share, brought up to date with the window before
    // each of its actions and after each loading or clearing.
    m_tokEmailu = std::make_unique<TokEmailu>(*m_db, dokladToku(), std::move(okoli));
    m_tok->pridejDavku(*m_tokEmailu);
    m_panelDavky = std::make_unique<PanelDavky>(
        ui.get(), this, *m_tokEmailu, *m_db, m_stav.davka_zpet,
        [this](JvCaptionPanel* p, const QColor& barva) { barvaTitulku(p, barva); });
    // The window is held from the start of a retrieval run to the end of what follows it.
    connect(m_tokEmailu.get(), &TokEmailu::prijemDokoncen, this,
            [this] { m_zaneprazdneniPrijmu = ZaneprazdneniOkna(); });

    const auto hlidane = [](auto f) { return [f] { hlidej(f); }; };
    connect(ui->Button8, &QPushButton::clicked, this, hlidane([this] { Button8Click(); }));
    connect(ui->Button9, &QPushButton::clicked, this, hlidane([this] { Button9Click(); }));
    connect(ui->Button14, &QPushButton::clicked, this, hlidane([this] { Button14Click(); }));
    connect(ui->zobrazitodmtnut1, &QAction::triggered, this, hlidane([this] { zobrazitodmtnut1Click(); }));
}

void TForm1::zpracujfa(const QString& protokol) {
    // Loading lets window events run; inside another action (retrieval) the token is that action's.
    const ZaneprazdneniOkna z = zaneprazdni();
    dokladToku();
    m_tokEmailu->zpracujfa(protokol);
}

void TForm1::dalsiZFronty() {
    dokladToku();
    m_tokEmailu->dalsiDoklad();
}

void TForm1::Button8Click() {
    // The run works in the background; the window takes no other action until it and the batch it
    // brought have been dealt with ("zrušit" still takes clicks).
    ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    dokladToku();
    if (m_tokEmailu->zEmailu())
        m_zaneprazdneniPrijmu = std::move(z);
}

void TForm1::Button9Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    dokladToku();
    m_tokEmailu->dalsi();
}

void TForm1::Button14Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    dokladToku();
    m_tokEmailu->otevriSeznam(true);
}

void TForm1::zobrazitodmtnut1Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    dokladToku();
    m_tokEmailu->otevriSeznam(false);
}
