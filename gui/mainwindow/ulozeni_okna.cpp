// Saving the document of the main window ("uložit"): the window's values handed to the save
// service (inbox/ulozeni.h) and what the save does to the window.
#include "gui/mainwindow/pripoj.h"
#include "core/register/ulozeni.h"
#include "ui_pripoj.h"
#include "gui/viewer/prohlizec.h"

#include <QCoreApplication>

using namespace vorna;

class TForm1::UlozeniOkna : public OknoUlozeni {
  public:
    explicit UlozeniOkna(TForm1& okno) : m_okno(okno) {}

    void zakazUlozeni() override { m_okno.ui->Button4->setEnabled(false); }
    void zavriProhlizec() override {
        m_okno.m_prohlizec->zavri();
        QCoreApplication::processEvents();
    }
    void vycisti() override { m_okno.Button3Click(); }
    bool zpracovaniEmailu() const override { return !m_okno.ui->JvCaptionPanel7->isHidden(); }
    // The next e-mail document is loaded once the save has let the window go (its own action).
    void dalsiZEmailu() override { dalsi = true; }
    void obnovPrehled() override { m_okno.otevriPrehled(); }

    bool dalsi = false;

  private:
    TForm1& m_okno;
};

void TForm1::Button4Click() {
    bool dalsi = false;
    {
        const ZaneprazdneniOkna z = zaneprazdni();
        if (!z)
            return;
        PodkladUlozeni p;
        p.faktura = ui->CheckBox3->isChecked();
        p.jiny_doklad = ui->CheckBox4->isChecked();
        p.aktualni_pdf = m_stav.aktualni_pdf;
        p.otevreny_zaznam = m_stav.otevreny_zaznam;
        p.nahrada_pdf = m_stav.nahrada_pdf;
        p.mess_id = ui->mess_id->text();
        p.text_email = ui->Memo2->toPlainText();
        p.vlozeno_poznamka = ui->Memo3->toPlainText();
        UlozeniOkna okno(*this);
        const VysledekUlozeni v = uloz_doklad(*m_db, formular(), p, okno);
        if (v.odmitnuti) {
            ukaz_odmitnuti(*v.odmitnuti);
            const std::optional<Pole> f = v.odmitnuti->fokus;
            if (f == Pole::Rada)
                ui->Edit10->setFocus();
            else if (f == Pole::Varsymbol)
                ui->Edit1->setFocus();
            else if (f == Pole::Ico)
                ui->Edit3->setFocus();
        }
        dalsi = okno.dalsi;
    }
    if (dalsi)
        ui->Button9->click();
}
