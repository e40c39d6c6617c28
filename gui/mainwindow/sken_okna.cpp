// Intake from the scanner in the main window: "ze skenu" starts the scan flow (flows/sken), the
// window reacts to its signals. The device list and the options before each page are the
// scanner's own dialogs (gui/dialogs/sken).
#include "core/common/dialogy.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/recognition/obsah.h"
#include "core/recognition/text.h"
#include "app/aplikace/aplikace.h"
#include "flows/sken/rozpoznani_skenu.h"
#include "gui/davka/panel_davky.h"
#include "flows/sken/skenovani_dokladu.h"
#include "gui/dialogs/sken/dialogy_skenu.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/prvky/obsluha.h"
#include "ui_pripoj.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QTimer>

using namespace vorna;
using namespace Qt::StringLiterals;

SkenovaniDokladu& TForm1::skenovani() {
    const bool nove = !m_aplikace.skenovaniJeVytvoreno();
    SkenovaniDokladu& s = m_aplikace.skenovani();
    if (nove) {
        connect(&s, &SkenovaniDokladu::hledani, this, &TForm1::hledaniSkeneru);
        connect(&s, &SkenovaniDokladu::skonceno, this, [this] { m_drzenoSkenem.reset(); });
    }
    return s;
}

// The window's part of a scan: its scanner dialogs, the form enabled for the scanned document.
void TForm1::propojSkenovani() {
    OknoAplikace okno;
    okno.seznamEmailu = [this](bool jennezpracovane) { return m_panelDavky->ukazSeznam(jennezpracovane); };
    okno.skener.vyberSkener = [this](const QVector<ZarizeniSkeneru>& zarizeni) {
        QStringList popisy;
        for (const ZarizeniSkeneru& z : zarizeni)
            popisy << z.popis();
        return dialogy_skenu().vyberSkener(popisy, this);
    };
    okno.skener.nastaveni = [this](NastaveniSkeneru& n) { return dialogy_skenu().nastaveniSkenu(n, this); };
    m_aplikace.pripojOkno(std::move(okno));
    connect(&m_aplikace.rozpoznaniSkenu(), &RozpoznaniSkenu::nacten, this, [this] {
        ui->GroupBox1->setEnabled(true);
        ui->JvCaptionPanel3->setEnabled(true);
    });
}

// While the scanner starts and looks for devices: the wait cursor and a word in the status line.
void TForm1::hledaniSkeneru(bool bezi) {
    if (bezi) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_stavPredHledanim = ui->Panel2->text();
        m_doklad->setStav(QStringLiteral("Hledám skenery…"));
    } else {
        m_doklad->setStav(m_stavPredHledanim);
        QApplication::restoreOverrideCursor();
    }
}

void TForm1::Button2Click() {
    // The busy token keeps every other action out until the document is loaded or the scan
    // given up (skonceno).
    ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    SkenovaniDokladu& s = skenovani();
    m_drzenoSkenem = std::make_unique<ZaneprazdneniOkna>(std::move(z));
    if (!s.skenuj())
        m_drzenoSkenem.reset();
}

void TForm1::uvolniSkener() {
    m_aplikace.uvolniSkenovani();
}
