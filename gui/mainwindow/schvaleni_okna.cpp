// Verification and approval in the main window: the approval panel (gui/schvaleni) in its place of
// the form, the signals of the application's approval flow (flows/schvaleni) shown on the window's
// controls, and the overview's cancel entry around record opening.
#include "core/document/doklad.h"
#include "core/register/prehled_model.h"
#include "flows/schvaleni/tok_schvaleni.h"
#include "gui/prvky/obsluha.h"
#include "gui/mainwindow/pripoj.h"
#include "app/aplikace/aplikace.h"
#include "ui_pripoj.h"

#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vorna;

TokSchvaleni& TForm1::tokSchvaleni() {
    return m_aplikace.schvaleni();
}

void TForm1::pripravSchvaleni() {
    m_schvaleni = new SchvalovaciPanel(tokSchvaleni(), [this] { return zaneprazdni(); }, this, ui->PanelSchvaleni);
    ui->rozvrzeniPanelSchvaleni->addWidget(m_schvaleni);
    // Every move of the overview's current row asks the approval flow first.
    m_prehled->nastavStraz([this] { return tokSchvaleni().hlidaRadek(); },
                           [this] { return ZQuery2BeforeScroll(); });
}

void TForm1::propojSchvaleni() {
    TokSchvaleni& tok = tokSchvaleni();
    connect(&tok, &TokSchvaleni::dalsiZaznam, this, [this] {
        // The overview reopened, the window cleared, its current row opened.
        m_prehled->otevri();
        Button3Click();
        m_prehled->otevriPoNacteni();
    });
    connect(&tok, &TokSchvaleni::radekOsob, ui->Label15, &QLabel::setText);
    connect(&tok, &TokSchvaleni::zarazeniStazeno, this, [this](bool bezPoznamky) {
        if (bezPoznamky)
            ui->Memo1->clear();
    });
    // Refreshed once the row has moved.
    connect(&tok, &TokSchvaleni::prehledZastaral, this, [this] {
        QTimer::singleShot(0, this, [this] { hlidej([this] { m_prehled->otevri(); }); });
    });
    connect(m_schvaleni, &SchvalovaciPanel::osobyUkazany, this, [this](bool ano) { ui->Panel3->setEnabled(!ano); });
    connect(ui->zruitzznam1, &QAction::triggered, this, obsluha([this] { zruitzznam1Click(); }));
}

void TForm1::zapisBehZarazeni() {
    tokSchvaleni().zapisBeh();
}

void TForm1::Button7Click() {
    m_schvaleni->ukazOsoby();
}

void TForm1::Button5Click() {
    m_schvaleni->ulozOsoby();
}

void TForm1::Button6Click() {
    m_schvaleni->skryjOsoby();
}

void TForm1::Button15Click() {
    m_schvaleni->bezOvereni();
}

void TForm1::Button13Click() {
    m_schvaleni->zarad();
}

void TForm1::Button16Click() {
    m_schvaleni->odmitni();
}

bool TForm1::ZQuery2BeforeScroll() {
    return tokSchvaleni().smiOpustitRadek();
}

// ----------------------------------------------------------------------------
// The overview's cancel entry: the row is opened (read-only), then cancelled

void TForm1::zruitzznam1Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    m_stav.rusi = true;
    // The overview keeps its place: the row of the record (or the one now in its place).
    const int radek = m_prehled->aktualniRadek();
    const auto konec = qScopeGuard([this] {
        m_stav.rusi = false;
        m_stav.jen_cteni = false;
        Button3Click();
    });
    m_prehled->otevriZaznam(z);
    if (m_doklad->zaznam().isEmpty())
        return;
    const qint64 cislo = m_doklad->zaznam().toLongLong();
    tokSchvaleni().zrusZaznam([this, radek, cislo] {
        poNovemPrehledu([this, radek, cislo] { naMisto(radek, cislo); });
        m_prehled->otevri();
    });
}

void TForm1::naMisto(int radek, qint64 porsken) {
    const PrehledModel& m = m_prehled->model();
    int kam = -1;
    for (int i = 0; i < m.rowCount() && kam < 0; ++i)
        if (m.radek(i).cele(u"porsken"_s) == porsken)
            kam = i;
    if (kam < 0)
        kam = qMin(radek, m.rowCount() - 1);
    if (kam >= 0)
        m_prehled->nastavAktualniRadek(kam);
}

void TForm1::poNovemPrehledu(std::function<void()> akce) {
    auto spojeni = std::make_shared<QMetaObject::Connection>();
    *spojeni = connect(m_prehled.get(), &PrehledZaznamu::nacteno, this, [spojeni, akce](bool uspech) {
        QObject::disconnect(*spojeni);
        if (uspech)
            akce();
    });
}
