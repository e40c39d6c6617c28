// Attaching a document to invoices from the overview's context menu ("připojit k fakturám"): the
// window's side of inbox/pripojeni.h over the controls of the main window.
#include "gui/mainwindow/pripoj.h"
#include "core/register/pripojeni.h"
#include "core/register/prehled_model.h"
#include "core/document/nacitani.h"
#include "ui_pripoj.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace vorna;

// The main window as the attach run sees it, for as long as one action holds the window.
class TForm1::PripojeniOkna : public OknoPripojeni {
  public:
    PripojeniOkna(TForm1& okno, const ZaneprazdneniOkna& drzeno) : m_okno(okno), m_drzeno(drzeno) {}

    DbSpojeni& db() override { return *m_okno.m_db; }
    StavOkna& stav() override { return m_okno.m_stav; }
    QString messId() const override { return m_okno.messId(); }
    bool prijataFaktura() const override { return m_okno.ui->CheckBox3->isChecked(); }
    bool jinyDoklad() const override { return m_okno.ui->CheckBox4->isChecked(); }

    QList<int> vybraneRadky() const override { return m_okno.vybraneRadky(); }
    quint32 idRadku(int radek) const override {
        return quint32(m_okno.m_model->radek(radek).cele(u"id"_s));
    }
    void nastavAktualniRadek(int radek) override { m_okno.nastavAktualniRadek(radek); }
    int pocetRadku() const override { return m_okno.m_model->rowCount(); }
    void zmrazPrehled(bool zmrazit) override { m_okno.ui->DBGrid1->setUpdatesEnabled(!zmrazit); }

    void otevriZaznam() override { m_okno.otevriZaznam(m_drzeno); }
    void povolVstup() override {
        m_okno.ui->Button1->setEnabled(true);
        m_okno.ui->Button2->setEnabled(true);
    }
    void ukazStav(const QString& text) override { m_okno.ui->Panel2->setText(text); }
    void vycisti() override { m_okno.Button3Click(); }
    void zpracujUdalosti() override { QCoreApplication::processEvents(); }

    // The batch's step 3 over the window's batch, the same as "další z emailu".
    void dalsiZFronty() override { m_okno.dalsiZFronty(); }

  private:
    TForm1& m_okno;
    const ZaneprazdneniOkna& m_drzeno;
};

void TForm1::novpipojenPDFfaktury1Click() {
    // The run lets window events run while the joiner works and while the next e-mail document
    // loads; the busy token keeps every other action out of its middle.
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    PripojeniOkna okno(*this, z);
    vorna::novpipojenPDFfaktury1Click(okno);
}

void TForm1::pripoj_pdf_kfakture() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    PripojeniOkna okno(*this, z);
    vorna::pripoj_pdf_kfakture(okno);
}
