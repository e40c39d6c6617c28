// Saving the document of the main window ("uložit"): the save flow over the window's Doklad; the
// next e-mail document follows once the save has let the window go.
#include "gui/mainwindow/pripoj.h"
#include "core/document/doklad.h"
#include "flows/nacitani/tok_dokladu.h"
#include "ui_pripoj.h"

using namespace vorna;

void TForm1::Button4Click() {
    bool dalsi = false;
    {
        const ZaneprazdneniOkna z = zaneprazdni();
        if (!z)
            return;
        prevezmiStav();
        const QMetaObject::Connection c = connect(m_tok, &TokDokladu::dalsiZEmailu, this, [&dalsi] { dalsi = true; });
        const auto odpoj = qScopeGuard([&c] { disconnect(c); });
        const VysledekUlozeni v = m_tok->uloz(!ui->JvCaptionPanel7->isHidden());
        // The emptied window shows no viewer: its page count goes with it.
        if (v.druh != DruhUlozeni::Odmitnuto)
            ui->Panel9->clear();
    }
    if (dalsi)
        ui->Button9->click();
}
