// E-mail documents in the main window: the handlers of "z e-mailu", "další z emailu",
// "nezpracované" and "protokol přijatých PDF emailem" hand over to the flow TokEmailu; the batch
// panel PanelDavky shows what the flow tells.
#include "app/aplikace/aplikace.h"
#include "core/common/dialogy.h"
#include "core/document/doklad.h"
#include "flows/davka/tok_emailu.h"
#include "flows/nacitani/tok_dokladu.h"
#include "gui/davka/panel_davky.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "ui_pripoj.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace vorna;

TokEmailu& TForm1::tokEmailu() {
    return m_aplikace.tokEmailu();
}

void TForm1::propojFrontu() {
    m_panelDavky = std::make_unique<PanelDavky>(tokEmailu(), *m_db, m_stav.davka_zpet, okoliPaneluDavky(),
                                                ui->JvCaptionPanel2);
    m_panelDavky->move(56, 5);
    // The window is held from the start of a retrieval run to the end of what follows it.
    connect(&tokEmailu(), &TokEmailu::prijemDokoncen, this, [this] { m_zaneprazdneniPrijmu = ZaneprazdneniOkna(); });

    const auto hlidane = [](auto f) { return [f] { hlidej(f); }; };
    connect(ui->Button8, &QPushButton::clicked, this, hlidane([this] { Button8Click(); }));
    connect(m_panelDavky->tlacitkoDalsi(), &QPushButton::clicked, this, hlidane([this] { Button9Click(); }));
    connect(ui->Button14, &QPushButton::clicked, this, hlidane([this] { Button14Click(); }));
    connect(ui->zobrazitodmtnut1, &QAction::triggered, this, hlidane([this] { zobrazitodmtnut1Click(); }));
}

OkoliPaneluDavky TForm1::okoliPaneluDavky() {
    OkoliPaneluDavky o;
    o.okno = this;
    o.zEmailu = ui->Button8;
    o.zeSlozky = ui->Button1;
    o.zeSkenu = ui->Button2;
    o.vycistit = ui->Button3;
    o.typDokladu = ui->GroupBox1;
    o.busy = ui->JvCaptionPanel10;
    o.rozvrzeniBusy = ui->rozvrzeniJvCaptionPanel10;
    o.ukazatel = ui->JvSpecialProgress2;
    o.prubeh = ui->JvSpecialProgress1;
    o.barvaBusy = [this] { return m_schvaleni->panelOsob()->captionColor(); };
    o.barvaPrubehu = [this] { return ui->JvCaptionPanel3->captionColor(); };
    o.barvaTitulku = [this](JvCaptionPanel* p, const QColor& barva) { barvaTitulku(p, barva); };
    return o;
}

void TForm1::zpracujfa(const QString& protokol) {
    // Loading lets window events run; inside another action (retrieval) the token is that action's.
    const ZaneprazdneniOkna z = zaneprazdni();
    tokEmailu().zpracujfa(protokol);
}

void TForm1::Button8Click() {
    // The run works in the background; the window takes no other action until it and the batch it
    // brought have been dealt with ("zrušit" still takes clicks).
    ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    if (tokEmailu().zEmailu())
        m_zaneprazdneniPrijmu = std::move(z);
}

void TForm1::Button9Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    tokEmailu().dalsi();
}

void TForm1::Button14Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    tokEmailu().otevriSeznam(true);
}

void TForm1::zobrazitodmtnut1Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    tokEmailu().otevriSeznam(false);
}
