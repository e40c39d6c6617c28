// Verification and approval in the main window: the window hands its controls to the approval
// panel (gui/schvaleni) and delegates the designer-named handlers to it.
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/obsluha.h"
#include "gui/mainwindow/pripoj.h"
#include "ui_pripoj.h"

using namespace Qt::StringLiterals;
using namespace vorna;

void TForm1::pripravSchvaleni() {
    OvladaniSchvaleni o;
    o.overuje = ui->Button7;
    o.ulozitOsoby = ui->Button5;
    o.storno = ui->Button6;
    o.bezOvereni = ui->Button15;
    o.zaradit = ui->Button13;
    o.odmitnout = ui->Button16;
    o.zrusit = ui->zruitzznam1;
    o.seznamOsob = ui->CheckListBox1;
    o.panelOsob = ui->JvCaptionPanel1;
    o.levaPolovina = ui->Panel3;
    o.rada = ui->Edit10;
    o.osoby = ui->Label15;
    m_schvaleni = std::make_unique<SchvalovaciPanel>(o, *m_db, m_stav, m_start, *m_prehled,
                                                     [this] { return zaneprazdni(); });
    // Every move of the overview's current row asks the approval panel first.
    m_prehled->nastavStraz([this] { return m_schvaleni->hlidaRadek(); },
                           [this] { return ZQuery2BeforeScroll(); });
    connect(m_schvaleni.get(), &SchvalovaciPanel::zaznamUzavren, this, [this] { Button3Click(); });
    connect(m_schvaleni.get(), &SchvalovaciPanel::poznamkaStazena, this, [this] { ui->Memo1->clear(); });
}

void TForm1::propojSchvaleni() {
    connect(ui->Button7, &QPushButton::clicked, this, obsluha([this] { Button7Click(); }));
    connect(ui->Button5, &QPushButton::clicked, this, obsluha([this] { Button5Click(); }));
    connect(ui->Button6, &QPushButton::clicked, this, obsluha([this] { Button6Click(); }));
    connect(ui->Button15, &QPushButton::clicked, this, obsluha([this] { Button15Click(); }));
    connect(ui->Button13, &QPushButton::clicked, this, obsluha([this] { Button13Click(); }));
    connect(ui->Button16, &QPushButton::clicked, this, obsluha([this] { Button16Click(); }));
    connect(ui->zruitzznam1, &QAction::triggered, this, obsluha([this] { zruitzznam1Click(); }));
}

void TForm1::zapisBehZarazeni() {
    m_schvaleni->zapisBeh();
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

void TForm1::zruitzznam1Click() {
    m_schvaleni->zrusZaznam();
}

bool TForm1::ZQuery2BeforeScroll() {
    return m_schvaleni->smiOpustitRadek();
}
