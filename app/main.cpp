// Program start: the application, the initial style, the application object, the three windows
// and the message loop.
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/cestina.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/mainwindow/vzhled.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "gui/dialogs/qt_dialogy.h"
#include "gui/dialogs/duvod/duvod.h"

#include <QApplication>
#include <QDir>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornafpdf"));
    // Qt's own windows (file dialog, standard buttons, calendar) speak Czech as well.
    vorna::pouzij_cestinu(app);
    vorna::pouzij_qt_dialogy();
    // The program folder is the folder of the executable and the working folder of the process.
    vorna::set_program_folder(QCoreApplication::applicationDirPath());
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    vorna::pouzij_styl(QStringLiteral("Amethyst Kamri"));

    // The application object outlives the window, which works with it.
    std::unique_ptr<vorna::Aplikace> aplikace;
    std::unique_ptr<TForm1> form1;
    try {
        aplikace = std::make_unique<vorna::Aplikace>(QCoreApplication::arguments().mid(1));
        form1 = std::make_unique<TForm1>(*aplikace);
    } catch (const vorna::Chyba& e) {
        vorna::general_error(e.zprava());
        return 1;
    }
    Tfduvod fduvod;
    // Closing the main window ends the program, also while another window is open. The e-mail
    // documents window belongs to the main window, which makes it when first asked for.
    fduvod.setAttribute(Qt::WA_QuitOnClose, false);
    form1->show();
    const int rc = QApplication::exec();
    // The main window is destroyed first: its destroy handler runs the shutdown clean-up.
    form1.reset();
    return rc;
}
