// The self-update check of the main window: once per start, shortly after the window is shown.
#include "app/aplikace/aplikace.h"
#include "core/update/aktualizace.h"
#include "gui/mainwindow/pripoj.h"

#include <QTimer>

using namespace vorna;

void TForm1::Timer1Timer() {
    m_timer1->stop();
    // The check is the application's; the window closes when it has started the installer.
    KontrolaAktualizace& kontrola = m_aplikace.aktualizace();
    connect(&kontrola, &KontrolaAktualizace::ukoncit, this, &TForm1::zavriPoAktualizaci,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // The server is asked off the window thread; the window stays free meanwhile.
    kontrola.spust();
}

void TForm1::zavriPoAktualizaci() {
    // The window closes and the program ends through its normal end steps; an action that
    // holds the window (a save, a scan) is let finish first.
    if (zaneprazdneno()) {
        QTimer::singleShot(100, this, &TForm1::zavriPoAktualizaci);
        return;
    }
    close();
}
