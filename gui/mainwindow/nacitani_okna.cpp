// The document being worked on in the main window: its parts (the Doklad, its flow, its form)
// made and wired, what the Doklad signals shown in the window, and the window's handlers of
// loading and of the form, each handing over to the flow or the form.
#include "gui/mainwindow/pripoj.h"
#include "app/aplikace/aplikace.h"
#include "gui/formular/formular_dokladu.h"
#include "gui/formular/panel_overeni.h"
#include "core/common/dialogy.h"
#include "core/document/doklad.h"
#include "flows/nacitani/tok_dokladu.h"
#include "flows/sledovani/tok_slozky.h"
#include "gui/sledovani/panel_sledovani.h"
#include "gui/prvky/jvdateedit.h"
#include "ui_pripoj.h"
#include "gui/viewer/prohlizec.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QGuiApplication>

using namespace vorna;

void TForm1::pripravDoklad() {
    m_doklad = &m_aplikace.doklad();
    m_formularDokladu = new FormularDokladu(*m_doklad, *m_db, [this] { return samostatny(); }, okoliFormulare(),
                                            ui->JvCaptionPanel3);
    // Under the approval buttons and the persons line that share its panel.
    m_formularDokladu->lower();
    // What the registries say of the supplier: checked in the background, shown under the type of
    // the document (the band the intake panel keeps for it).
    m_aplikace.overeniDodavatele();
    auto* overeni = new PanelOvereni(*m_doklad, ui->JvCaptionPanel2);
    overeni->setGeometry(32, 195, 566, 24);
    propojSledovani();

    connect(m_doklad, &Doklad::vycisten, this, [this] { vycisteno(); });
    connect(m_doklad, &Doklad::zmenaPdf, this, [this] { ukazPdfDokladu(); });
    connect(m_doklad, &Doklad::zmenaUlozeni, ui->Button4, &QWidget::setEnabled);
    // The save stamps and moves the PDF: the viewer lets it go first. Its closing waits for the
    // viewer's process to end, so the PDF is free once this returns.
    connect(m_doklad, &Doklad::uvolnitPdf, this, [this] { m_prohlizec->zavri(); });
    connect(m_formularDokladu, &FormularDokladu::zvolenTyp, this, [this](bool jiny) {
        if (jiny)
            ukazJinyDoklad();
        else
            ukazFakturu();
    });
    TokDokladu* tok = &tokDokladu();
    connect(tok, &TokDokladu::fokus, m_formularDokladu, &FormularDokladu::zamer);
    connect(tok, &TokDokladu::obnovitPrehled, this, [this] { otevriPrehled(); });
    connect(tok, &TokDokladu::nacitani, this, [this](bool bezi) { nacitaniBezi(bezi); });
}

OkoliFormulare TForm1::okoliFormulare() const {
    OkoliFormulare o;
    o.panel = ui->JvCaptionPanel3;
    o.typ = ui->GroupBox1;
    o.faktura = ui->CheckBox3;
    o.jinyDoklad = ui->CheckBox4;
    o.textEmailu = ui->Memo2;
    o.poznamka = ui->Memo3;
    o.panelPoznamky = ui->JvCaptionPanel9;
    o.tlacitkoEmailu = ui->Button10;
    o.tlacitkoPoznamky = ui->Button11;
    o.stavovyRadek = ui->Panel2;
    o.messId = ui->mess_id;
    return o;
}

// While "ze složky" recognises in the background the window paints and holds its busy token (no
// other action starts), shows the busy cursor, and "vyčistit" cancels the load.
void TForm1::nacitaniBezi(bool bezi) {
    ui->Button3->setProperty("vstupBehemAkce", bezi);
    if (bezi) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        return;
    }
    if (m_drzenoNacitanim) {
        QGuiApplication::restoreOverrideCursor();
        m_drzenoNacitanim.reset();
    }
}

TokDokladu& TForm1::tokDokladu() {
    return m_aplikace.tokDokladu();
}

void TForm1::ukazPdfDokladu() {
    const QString pdf = m_doklad->pdf();
    if (pdf.isEmpty())
        return;
    m_prohlizec->UkazPDF(pdf);
    ui->Button12->setEnabled(true);
}

// The watched folder's batch (made by Aplikace): its button lies under "z e-mailu", shown where
// the setting names a folder.
void TForm1::propojSledovani() {
    const auto obsluha = [this](const std::function<void()>& akce) {
        const ZaneprazdneniOkna z = zaneprazdni();
        if (!z)
            return;
        akce();
    };
    auto* panel = new PanelSledovani(m_aplikace.tokSlozky(), {ui->Button8, ui->Button1, ui->Button2}, obsluha,
                                     ui->JvCaptionPanel2);
    panel->setGeometry(32, 164, 166, 28);
}

void TForm1::nactiDoklad(const QString& pdf, const QString& datum, const QString& messId) {
    tokDokladu().nacti(pdf, datum, messId);
}

// ----------------------------------------------------------------------------
// Handlers of the window

void TForm1::Button1Click() {
    // The QR search lets window events run while the barcode reader works; the busy token keeps
    // any other action out of the middle of the loading.
    ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    TokDokladu& tok = tokDokladu();
    const bool bylo = tok.nacita();
    tok.zeSlozky();
    if (!bylo && tok.nacita())
        m_drzenoNacitanim = std::make_unique<ZaneprazdneniOkna>(std::move(z));
}

void TForm1::tlfokClick() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (z)
        m_formularDokladu->tlfokClick();
}

void TForm1::Edit3Exit() {
    m_formularDokladu->Edit3Exit();
}

void TForm1::JvDateEdit1Exit() {
    m_formularDokladu->JvDateEdit1Exit();
}

void TForm1::opousteniPole(QObject* o, QFocusEvent* e) {
    // A menu or another window taking the focus for a while is no leaving of the field.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (o == m_formularDokladu->prvek(Pole::Ico))
        hlidej([this] { Edit3Exit(); });
    else if (o == m_formularDokladu->datum(Pole::Vystaveno)->editor())
        hlidej([this] { JvDateEdit1Exit(); });
}

bool TForm1::nacitaDoklad() const {
    return m_aplikace.tokDokladu().nacita();
}
