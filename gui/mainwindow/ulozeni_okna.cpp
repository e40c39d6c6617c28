// Saving the document of the main window ("uložit"): the save flow over the window's Doklad. An
// open batch is told by the flow itself and loads its next document under the save's busy token.
#include "gui/mainwindow/pripoj.h"
#include "core/document/doklad.h"
#include "flows/nacitani/tok_dokladu.h"
#include "ui_pripoj.h"

using namespace vorna;

void TForm1::Button4Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    tokDokladu().uloz();
}
