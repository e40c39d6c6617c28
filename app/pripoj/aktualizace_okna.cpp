// The self-update check of the main window: once per start, shortly after the window is shown.
#include "app/aktualizace/aktualizace.h"
#include "app/pripoj/pripoj.h"

#include <QCoreApplication>
#include <QTimer>

using namespace vorna;

void TForm1::Timer1Timer() {
    QCoreApplication::processEvents();
    m_timer1->stop();
    if (!m_aktualizace) {
        m_aktualizace = new KontrolaAktualizace(this);
        m_aktualizace->setObjectName(QStringLiteral("IdFTP1"));
        // The installer has started: the window closes and the program ends through its
        // normal end steps.
        connect(m_aktualizace, &KontrolaAktualizace::ukoncit, this, &QWidget::close, Qt::QueuedConnection);
    }
    // The server is asked off the window thread; the window stays free meanwhile.
    m_aktualizace->spust();
}
