// Intake from the scanner in the main window: "ze skenu" and the window as the scanning loop
// (SkenovaniDokladu) sees it. The device list and the options before each page are the
// scanner's own dialogs (dialogs/sken).
#include "gui/mainwindow/pripoj.h"
#include "core/document/doklad.h"
#include "gui/dialogs/sken/dialogy_skenu.h"
#include "core/scan/skenovani.h"
#include "ui_pripoj.h"

#include <QApplication>

using namespace vorna;

// What it shares with loading a document goes through the window's Doklad.
class TForm1::SkenOkna : public OknoSkenu {
  public:
    explicit SkenOkna(TForm1& okno) : m_okno(okno) {}

    bool ulozeniPovoleno() const override { return m_okno.ui->Button4->isEnabled(); }
    void vycisti() override { m_okno.Button3Click(); }
    int vyberSkener(const QVector<ZarizeniSkeneru>& zarizeni) override {
        QStringList popisy;
        for (const ZarizeniSkeneru& z : zarizeni)
            popisy << z.popis();
        return dialogy_skenu().vyberSkener(popisy, &m_okno);
    }
    bool nastaveniSkenu(NastaveniSkeneru& n) override { return dialogy_skenu().nastaveniSkenu(n, &m_okno); }
    // While the scanner starts and looks for devices: the wait cursor and a word in the status line.
    void hledaniSkeneru(bool bezi) override {
        if (bezi == m_hleda)
            return;
        m_hleda = bezi;
        if (bezi) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_stav = m_okno.ui->Panel2->text();
            m_okno.m_doklad->setStav(QStringLiteral("Hledám skenery…"));
        } else {
            m_okno.m_doklad->setStav(m_stav);
            QApplication::restoreOverrideCursor();
        }
    }
    // The finished document is shown in the viewer; a single page has no window of its own.
    void nahledStranky(const QImage&) override {}
    // The scanned PDF becomes the Doklad's, which shows it in the viewer.
    void ukazPdf(const QString& pdffile) override { m_okno.m_doklad->nahradPdf(pdffile); }
    void setAktualniPdf(const QString& pdffile) override { m_okno.m_doklad->nahradPdf(pdffile); }
    void povolSirkuPdf() override { m_okno.ui->Button12->setEnabled(true); }
    void setStav(const QString& text) override { m_okno.m_doklad->setStav(text); }
    void povolUlozeniSkenu() override {
        m_okno.m_doklad->setNeulozen(true);
        m_okno.ui->GroupBox1->setEnabled(true);
        m_okno.ui->JvCaptionPanel3->setEnabled(true);
    }

  private:
    TForm1& m_okno;
    bool m_hleda = false;
    QString m_stav; // the status line before the search
};

void TForm1::Button2Click() {
    // The scan lets window events run while the scanner and the page joiner work; the busy
    // token keeps every other action out until the document is loaded or the scan given up.
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    if (!m_sken)
        m_sken = std::make_unique<SkenovaniDokladu>();
    SkenOkna okno(*this);
    m_sken->Button2Click(okno);
}

void TForm1::uvolniSkener() {
    if (!m_sken)
        return;
    m_sken->uvolni();
    // A scan still running ends on its own once its page is cancelled; it frees nothing itself.
    if (!m_sken->bezi())
        m_sken.reset();
}
