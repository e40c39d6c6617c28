// Intake from the scanner in the main window: "ze skenu" starts the scan flow (flows/sken), the
// window reacts to its signals. The device list and the options before each page are the
// scanner's own dialogs (gui/dialogs/sken).
#include "core/common/dialogy.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/recognition/obsah.h"
#include "core/recognition/text.h"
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
    if (m_sken)
        return *m_sken;
    DialogySkenovani d;
    d.vyberSkener = [this](const QVector<ZarizeniSkeneru>& zarizeni) {
        QStringList popisy;
        for (const ZarizeniSkeneru& z : zarizeni)
            popisy << z.popis();
        return dialogy_skenu().vyberSkener(popisy, this);
    };
    d.nastaveni = [this](NastaveniSkeneru& n) { return dialogy_skenu().nastaveniSkenu(n, this); };
    m_sken = std::make_unique<SkenovaniDokladu>(dokladToku(), std::move(d));
    SkenovaniDokladu* s = m_sken.get();
    connect(s, &SkenovaniDokladu::hledani, this, &TForm1::hledaniSkeneru);
    connect(s, &SkenovaniDokladu::vycistit, this, obsluha([this] { Button3Click(); }));
    // The scanned document is shown (a PDF that cannot be shown is not made ready for saving).
    connect(s, &SkenovaniDokladu::hotovo, this, obsluha_signalu<const QString&>([this](const QString& pdf) {
                // The Doklad shows its new PDF in the viewer (ukazPdfDokladu).
                m_doklad->nahradPdf(pdf);
                m_doklad->setNeulozen(true);
                ui->GroupBox1->setEnabled(true);
                ui->JvCaptionPanel3->setEnabled(true);
                rozpoznejSken(pdf);
            }));
    connect(s, &SkenovaniDokladu::stav, m_doklad, &Doklad::setStav);
    connect(s, &SkenovaniDokladu::skonceno, this, [this] {
        m_drzenoSkenem.reset();
        // The window closed meanwhile: the flow goes once it has left its signal.
        if (m_uvolnitSken)
            QTimer::singleShot(0, this, [this] { uvolniSkener(); });
    });
    return *s;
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
    dokladToku();
    m_drzenoSkenem = std::make_unique<ZaneprazdneniOkna>(std::move(z));
    if (!s.skenuj())
        m_drzenoSkenem.reset();
}

void TForm1::uvolniSkener() {
    m_uvolnitSken = false;
    if (!m_sken)
        return;
    m_sken->uvolni();
    // A scan still running ends on its own once its page is cancelled; the flow goes then.
    if (m_sken->bezi())
        m_uvolnitSken = true;
    else
        m_sken.reset();
}

// The finished scan is read (OCR, QR codes of the pages) in the background; the window stays usable
// and the status line tells it. What was found fills the form where the operator has typed nothing
// meanwhile; a document replaced meanwhile takes nothing of it.
void TForm1::rozpoznejSken(const QString& pdf) {
    auto* hlidac = new QFutureWatcher<ObsahStran>(this);
    const QString stav = ui->Panel2->text();
    m_doklad->setStav(u"Rozpoznávám text skenu…"_s);
    connect(hlidac, &QFutureWatcher<ObsahStran>::finished, this, obsluha([this, hlidac, pdf, stav] {
                hlidac->deleteLater();
                if (m_doklad->pdf() != pdf)
                    return;
                m_doklad->setStav(stav);
                const ObsahStran o = hlidac->result();
                pouzij_sken(*m_doklad, o, [this](const QString& ico) { return dodavatel_z_hla(*m_db, ico); });
                if (!o.upozorneni.isEmpty())
                    show_info(o.upozorneni.join(u'\n'), u"Rozpoznání skenu"_s);
            }));
    hlidac->setFuture(precti_strany_na_pozadi(pdf, false, vlastni_firma_z_nastaveni()));
}
