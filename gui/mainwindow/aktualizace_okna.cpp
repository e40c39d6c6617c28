// The self-update check of the main window: once per start, shortly after the window is shown.
// The download shows its progress in the status line; a new build is installed when the program
// ends normally, after the closing's own questions (at once when nothing is being worked on).
#include "app/aplikace/aplikace.h"
#include "core/document/doklad.h"
#include "flows/aktualizace/tok_aktualizace.h"
#include "flows/nacitani/tok_dokladu.h"
#include "flows/schvaleni/tok_schvaleni.h"
#include "gui/mainwindow/pripoj.h"
#include "ui_pripoj.h"

#include <QLocale>
#include <QTimer>

using namespace vorna;

void TForm1::Timer1Timer() {
    m_timer1->stop();
    // The check is the application's; the window closes when the operator chose to install now.
    KontrolaAktualizace& kontrola = m_aplikace.aktualizace();
    kontrola.nastavRozpracovano([this] { return rozpracovano(); });
    connect(&kontrola, &KontrolaAktualizace::ukoncit, this, &TForm1::zavriPoAktualizaci,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(&kontrola, &KontrolaAktualizace::stahovani, this, &TForm1::prubehAktualizace, Qt::UniqueConnection);
    connect(
        &kontrola, &KontrolaAktualizace::hotovo, this,
        [this] {
            if (!m_stavPredAktualizaci.isNull())
                ui->Panel2->setText(std::exchange(m_stavPredAktualizaci, QString()));
        });
    // The server is asked off the window thread; the window stays free meanwhile.
    kontrola.spust();
}

bool TForm1::rozpracovano() const {
    return !m_doklad->pdf().isEmpty() || !m_doklad->zaznam().isEmpty() || m_aplikace.tokDokladu().otevrenaDavka() ||
           !m_aplikace.schvaleni().idBehu().isEmpty();
}

void TForm1::prubehAktualizace(qint64 stazeno, qint64 celkem) {
    if (m_stavPredAktualizaci.isNull())
        m_stavPredAktualizaci = ui->Panel2->text().isNull() ? QStringLiteral("") : ui->Panel2->text();
    const QLocale cs(QLocale::Czech);
    const auto mb = [&](qint64 b) { return cs.toString(double(b) / (1024 * 1024), 'f', 1); };
    ui->Panel2->setText(celkem > 0 ? QStringLiteral("Stahuji novou verzi programu: %1 z %2 MB").arg(mb(stazeno), mb(celkem))
                                   : QStringLiteral("Stahuji novou verzi programu: %1 MB").arg(mb(stazeno)));
}

void TForm1::zavriPoAktualizaci() {
    // The window closes and the program ends through its normal end steps; an action that
    // holds the window (a save, a scan) is let finish first. The closing asks its questions:
    // "zpět" keeps the window, and the installer waits for the end of the program.
    if (zaneprazdneno()) {
        QTimer::singleShot(100, this, &TForm1::zavriPoAktualizaci);
        return;
    }
    close();
}
