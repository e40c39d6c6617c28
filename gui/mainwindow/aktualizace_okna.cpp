// The self-update check of the main window: once per start, shortly after the window is shown.
#include "core/update/aktualizace.h"
#include "gui/mainwindow/pripoj.h"

#include <QCoreApplication>
#include <QTimer>

using namespace vorna;

void TForm1::Timer1Timer() {
    QCoreApplication::processEvents();
    m_timer1->stop();
    if (!m_aktualizace) {
        m_aktualizace = new KontrolaAktualizace(this);
        m_aktualizace->setObjectName(QStringLiteral("IdFTP1"));
        connect(m_aktualizace, &KontrolaAktualizace::ukoncit, this, &TForm1::zavriPoAktualizaci,
                Qt::QueuedConnection);
    }
    // The server is asked off the window thread; the window stays free meanwhile.
    m_aktualizace->spust();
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
