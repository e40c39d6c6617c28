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
#include "app/napoveda.h"
#include "app/verze.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Runs `co` once, from the event loop, after `okno` was first painted.
class PoVykresleni : public QObject {
  public:
    PoVykresleni(QWidget& okno, std::function<void()> co) : QObject(&okno), m_co(std::move(co)) {
        okno.installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            o->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_co();
                deleteLater();
            });
        }
        return false;
    }

  private:
    std::function<void()> m_co;
};

// The rejection reason dialog, made once the window has been painted: the start does not wait for
// it (asked before, the dialogs seam makes one of its own). Closing the main window ends the
// program, also while this dialog is open.
void dialog_duvodu_po_vykresleni(QWidget& okno, std::unique_ptr<Tfduvod>& dialog) {
    new PoVykresleni(okno, [&dialog] {
        dialog = std::make_unique<Tfduvod>();
        dialog->setAttribute(Qt::WA_QuitOnClose, false);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (vorna::vypis_verzi(argc, argv, "vornafpdf") || vorna::vypis_napovedu(argc, argv))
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

    // The application object outlives the window, which works with it.
    std::unique_ptr<vorna::Aplikace> aplikace;
    std::unique_ptr<TForm1> form1;
    try {
        aplikace = std::make_unique<vorna::Aplikace>(parametry);
        form1 = std::make_unique<TForm1>(*aplikace);
    } catch (const vorna::Chyba& e) {
        vorna::general_error(e.zprava());
        return 1;
    }
    // The e-mail documents window belongs to the main window, which makes it when first asked for.
    std::unique_ptr<Tfduvod> fduvod;
    dialog_duvodu_po_vykresleni(*form1, fduvod);
    form1->show();
    const int rc = QApplication::exec();
    // The main window is destroyed first: its destroy handler runs the shutdown clean-up.
    form1.reset();
    return rc;
}
