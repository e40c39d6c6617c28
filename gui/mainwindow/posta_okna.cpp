// E-mail documents in the main window: the batch panel "Zpracování dokladu" with "další z emailu",
// the commands "nezpracované" and "protokol přijatých PDF emailem", and the e-mail documents
// window they open. The logic lives in intake/davka.h.
#include "gui/mainwindow/posta_okna.h"
#include "gui/mainwindow/jvcaptionpanel.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/document/nacitani.h"
#include "core/mail/prijem.h"
#include "gui/seznam_email/seznam_email.h"
#include "ui_pripoj.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {
const QString dalsiZEmailu = u"další z emailu"_s;
const QString hotovoText = u"hotovo"_s;
} // namespace

DbSpojeni& TForm1::FrontaOkna::db() {
    return *m_okno.m_db;
}

DavkaEmailu& TForm1::FrontaOkna::davka() {
    return m_okno.m_davka;
}

bool TForm1::FrontaOkna::nahradaPdf() const {
    return m_okno.m_stav.nahrada_pdf;
}

QString TForm1::FrontaOkna::messId() const {
    return m_okno.ui->mess_id->text();
}

QString TForm1::FrontaOkna::aktualniPdf() const {
    return m_okno.m_stav.aktualni_pdf;
}

bool TForm1::FrontaOkna::ulozeniPovoleno() const {
    return m_okno.ui->Button4->isEnabled();
}

bool TForm1::FrontaOkna::frontaZobrazena() const {
    return !m_okno.ui->JvCaptionPanel7->isHidden();
}

bool TForm1::FrontaOkna::hotovo() const {
    return m_okno.ui->Button9->text() == hotovoText;
}

void TForm1::FrontaOkna::vycisti() {
    m_okno.Button3Click();
}

void TForm1::FrontaOkna::ukazFrontu(const QString& pozice, const QString& doklad) {
    m_okno.ui->Label17->setText(pozice);
    m_okno.ui->Label16->setText(doklad);
    m_okno.ui->JvCaptionPanel7->show();
    m_okno.ui->JvCaptionPanel7->raise();
}

void TForm1::FrontaOkna::zacniFrontu() {
    m_okno.ui->GroupBox1->setEnabled(true);
    for (QWidget* b : {m_okno.ui->Button8, m_okno.ui->Button1, m_okno.ui->Button2})
        b->setEnabled(false);
}

void TForm1::FrontaOkna::nacti(const RadekProtokolu& r) {
    m_okno.nactiDoklad(r.pdf, r.datum, r.messId);
}

void TForm1::FrontaOkna::nastavHotovo(bool hotovo) {
    m_okno.ui->Button9->setText(hotovo ? hotovoText : dalsiZEmailu);
}

void TForm1::FrontaOkna::ukonciFrontu() {
    for (QWidget* b : {m_okno.ui->Button8, m_okno.ui->Button1, m_okno.ui->Button2, m_okno.ui->Button3})
        b->setEnabled(true);
    m_okno.ui->JvCaptionPanel7->hide();
}

void TForm1::FrontaOkna::zakazVycisteni() {
    m_okno.ui->Button3->setEnabled(false);
}

bool TForm1::FrontaOkna::ukazSeznam(bool jennezpracovane) {
    Tseznam& s = m_okno.seznamEmailu();
    s.nastavBarvu(m_okno.ui->JvCaptionPanel1->captionColor());
    s.jennezpracovane = jennezpracovane;
    s.exec();
    s.jennezpracovane = false;
    const bool pripraveno = m_okno.m_stav.davka_zpet;
    m_okno.m_stav.davka_zpet = false;
    return pripraveno;
}

QString TForm1::FrontaOkna::programovaSlozka() const {
    return program_folder();
}

// ----------------------------------------------------------------------------
// The retrieval run

void TForm1::PostaOkna::text(const QString& t) {
    m_okno.ui->JvSpecialProgress1->setFormat(t);
    m_okno.ui->JvSpecialProgress1->repaint();
}

void TForm1::PostaOkna::rozsah(int n) {
    m_okno.ui->JvSpecialProgress1->setRange(0, qMax(n, 0));
}

void TForm1::PostaOkna::pozice(int i) {
    m_okno.ui->JvSpecialProgress1->setValue(i);
}

void TForm1::PostaOkna::titulek(const QString& t) {
    m_okno.ui->JvCaptionPanel10->setCaption(t);
}

void TForm1::PostaOkna::udalosti() {
    QCoreApplication::processEvents();
}

void TForm1::PostaOkna::pauza(int ms) {
    wait_ms(ms);
}

void TForm1::PostaOkna::chybaPresunu(const QString& zprava, const QString& titulek) {
    if (titulek.isEmpty())
        message_box(zprava, QString(), DruhDialogu::Informace, mbOK);
    else
        show_error(zprava, titulek);
}

void TForm1::PostaOkna::cekani(int s) {
    // On the bar and in the busy panel's caption (the bar shows no text while it only runs).
    QProgressBar* bar = m_okno.ui->JvSpecialProgress1;
    JvCaptionPanel* busy = m_okno.ui->JvCaptionPanel10;
    if (s <= 0) {
        if (!m_textPredCekanim.isNull()) {
            bar->setFormat(m_textPredCekanim);
            busy->setCaption(m_titulekPredCekanim);
        }
        m_textPredCekanim = QString();
        return;
    }
    if (m_textPredCekanim.isNull()) {
        m_textPredCekanim = bar->format();
        m_titulekPredCekanim = busy->caption();
    }
    const QString text = u"server neodpovídá %1 s"_s.arg(s);
    bar->setFormat(text + u" (zrušit)"_s);
    busy->setCaption(text);
    bar->repaint();
    busy->repaint();
}

void TForm1::PostaOkna::zacniPrijem() {
    Ui::TForm1* ui = m_okno.ui.get();
    ui->Button8->setEnabled(false);
    JvCaptionPanel* busy = ui->JvCaptionPanel10;
    if (!m_zrusit) {
        // Ends the run at once; what was stored stays waiting.
        m_zrusit = new QPushButton(u"zrušit"_s, busy);
        m_zrusit->setObjectName(u"zrusitPrijem"_s);
        m_zrusit->hide();
        ui->rozvrzeniJvCaptionPanel10->addWidget(m_zrusit);
        QObject::connect(m_zrusit, &QPushButton::clicked, m_zrusit, [this] {
            m_zrus = true;
            m_zrusit->setEnabled(false);
        });
    }
    m_zrus = false;
    m_textPredCekanim = QString();
    m_zrusit->setEnabled(true);
    m_zrusit->show();
    busy->resize(busy->width(), busy->height() + m_zrusit->sizeHint().height());
    busy->setCaption(u"...zpracování, strpení..."_s);
    busy->move(m_okno.width() / 2 - busy->width() / 2, m_okno.height() / 2 - busy->height() / 2);
    m_okno.barvaTitulku(busy, ui->JvCaptionPanel1->captionColor());
    busy->show();
    busy->raise();
    ui->JvSpecialProgress2->start();
    QPalette bar = ui->JvSpecialProgress1->palette();
    bar.setColor(QPalette::Highlight, ui->JvCaptionPanel3->captionColor());
    ui->JvSpecialProgress1->setPalette(bar);
    ui->JvSpecialProgress1->setRange(0, 0);
    ui->JvSpecialProgress1->setValue(0);
    ui->JvSpecialProgress1->setTextVisible(true);
    ui->JvSpecialProgress1->setFormat(u".. připojení .."_s);
    ui->JvSpecialProgress1->show();
    QCoreApplication::processEvents();
}

void TForm1::PostaOkna::skonciPrijem() {
    if (m_zrusit && m_zrusit->isVisible()) {
        JvCaptionPanel* busy = m_okno.ui->JvCaptionPanel10;
        busy->resize(busy->width(), busy->height() - m_zrusit->sizeHint().height());
    }
    if (m_zrusit)
        m_zrusit->hide();
    m_okno.ui->JvSpecialProgress2->stop();
    m_okno.ui->JvCaptionPanel10->hide();
    m_okno.ui->JvCaptionPanel10->setCaption(u"...zpracování, strpení..."_s);
    m_okno.ui->JvSpecialProgress1->hide();
}

void TForm1::PostaOkna::povolPrijem(bool ano) {
    m_okno.ui->Button8->setEnabled(ano);
}

// ----------------------------------------------------------------------------
// Handlers of the window

void TForm1::propojFrontu() {
    m_fronta = std::make_unique<FrontaOkna>(*this);
    m_posta = std::make_unique<PostaOkna>(*this);
    const auto hlidane = [](auto f) { return [f] { hlidej(f); }; };
    connect(ui->Button8, &QPushButton::clicked, this, hlidane([this] { Button8Click(); }));
    connect(ui->Button9, &QPushButton::clicked, this, hlidane([this] { Button9Click(); }));
    connect(ui->Button14, &QPushButton::clicked, this, hlidane([this] { Button14Click(); }));
    connect(ui->zobrazitodmtnut1, &QAction::triggered, this, hlidane([this] { zobrazitodmtnut1Click(); }));
}

Tseznam& TForm1::seznamEmailu() {
    if (!m_seznam)
        m_seznam = new Tseznam(*m_db, m_stav.davka_zpet, this);
    return *m_seznam;
}

void TForm1::zpracujfa(const QString& protokol) {
    // Loading lets window events run; inside another action (retrieval) the token is that action's.
    const ZaneprazdneniOkna z = zaneprazdni();
    vorna::zpracujfa(*m_fronta, protokol);
}

void TForm1::Button8Click() {
    // The run lets window events run between its steps; the window takes no other action meanwhile.
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    try {
        vorna::Button8Click(*m_fronta, *m_posta);
    } catch (const SchrankaChyba& e) {
        if (e.druh() != SchrankaChyba::Druh::Zruseno)
            throw;
        show_info(u"Příjem pošty byl zrušen.\rDoklady uložené do té doby čekají v nezpracovaných, ostatní přinese další příjem."_s,
                  titulekPosty);
    }
}

void TForm1::Button9Click() {
    // Saving clicks "další z emailu" while it still holds the window: the token is then the save's.
    const ZaneprazdneniOkna z = zaneprazdni();
    vorna::Button9Click(*m_fronta);
}

void TForm1::Button14Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (z)
        otevri_seznam_emailu(*m_fronta, true);
}

void TForm1::zobrazitodmtnut1Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (z)
        otevri_seznam_emailu(*m_fronta, false);
}
