// Program start: the application, the initial style, the three windows and the message loop.
#include "gui/mainwindow/cestina.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/mainwindow/vzhled.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "gui/dialogs/qt_dialogy.h"
#include "gui/dialogs/duvod/duvod.h"
#include "app/verze.h"

#include <QApplication>
#include <QDir>
#include <memory>

int main(int argc, char** argv) {
    if (vorna::vypis_verzi(argc, argv, "vornafpdf"))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornafpdf"));
    // Qt's own windows (file dialog, standard buttons, calendar) speak Czech as well.
    vorna::pouzij_cestinu(app);
    vorna::pouzij_qt_dialogy();
    // The program folder (the executable's own, or the data folder of an installed program: the
    // option --slozka, VORNA_SLOZKA, the settings) is the working folder of the process.
    QStringList parametry = QCoreApplication::arguments().mid(1);
    try {
        vorna::nastav_datovou_slozku(vorna::vyjmi_volbu_slozky(parametry));
    } catch (const vorna::Chyba& e) {
        vorna::general_error(e.zprava());
        return 1;
    }
    QDir::setCurrent(vorna::program_folder());
    vorna::pouzij_styl(QStringLiteral("Amethyst Kamri"));
    QCoreApplication::processEvents();

    std::unique_ptr<TForm1> form1;
    try {
        form1 = std::make_unique<TForm1>(parametry);
    } catch (const vorna::Chyba& e) {
        vorna::general_error(e.zprava());
        return 1;
    }
    Tfduvod fduvod;
    // Closing the main window ends the program, also while another window is open. The e-mail
    // documents window belongs to the main window, which makes it when first asked for.
    fduvod.setAttribute(Qt::WA_QuitOnClose, false);
    QCoreApplication::processEvents();
    form1->show();
    const int rc = QApplication::exec();
    // The main window is destroyed first: its destroy handler runs the shutdown clean-up.
    form1.reset();
    return rc;
}
