#include "gui/davka/panel_davky.h"
#include "flows/davka/tok_emailu.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/prvky.h"
#include "gui/seznam_email/seznam_email.h"
#include "ui_pripoj.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {
const QString dalsiZEmailu = u"další z emailu"_s;
const QString hotovoText = u"hotovo"_s;
const QString titulekZaneprazdneni = u"...zpracování, strpení..."_s;
} // namespace

PanelDavky::PanelDavky(Ui::TForm1* ui_, QWidget* okno, TokEmailu& tok, DbSpojeni& db, bool& zarchivu,
                       std::function<void(JvCaptionPanel*, const QColor&)> barvaTitulku)
    : QObject(okno), ui(ui_), m_okno(okno), m_tok(tok), m_db(db), m_zarchivu(zarchivu),
      m_barvaTitulku(std::move(barvaTitulku)) {
    // "zrušit" ends the run at once; what was stored stays waiting. It takes clicks while the run
    // holds the window.
    JvCaptionPanel* busy = ui->JvCaptionPanel10;
    m_zrusit = new QPushButton(u"zrušit"_s, busy);
    m_zrusit->setObjectName(u"zrusitPrijem"_s);
    m_zrusit->setProperty("vstupBehemAkce", true);
    m_zrusit->hide();
    ui->rozvrzeniJvCaptionPanel10->addWidget(m_zrusit);
    connect(m_zrusit, &QPushButton::clicked, this, [this] {
        m_tok.zrusPrijem();
        m_zrusit->setEnabled(false);
    });

    connect(&tok, &TokEmailu::pozice, this, &PanelDavky::ukazPozici);
    connect(&tok, &TokEmailu::zacatek, this, &PanelDavky::zacatek);
    connect(&tok, &TokEmailu::bezVycisteni, this, [this] { ui->Button3->setEnabled(false); });
    connect(&tok, &TokEmailu::hotovoZmena, this,
            [this](bool hotovo) { ui->Button9->setText(hotovo ? hotovoText : dalsiZEmailu); });
    connect(&tok, &TokEmailu::konec, this, &PanelDavky::konec);
    connect(&tok, &TokEmailu::prijem, this, [this](bool bezi) { bezi ? zacniPrijem() : skonciPrijem(); });
    connect(&tok, &TokEmailu::prubehText, this, [this](const QString& t) { ui->JvSpecialProgress1->setFormat(t); });
    connect(&tok, &TokEmailu::prubehRozsah, this, [this](int n) { ui->JvSpecialProgress1->setRange(0, qMax(n, 0)); });
    connect(&tok, &TokEmailu::prubehPozice, this, [this](int i) { ui->JvSpecialProgress1->setValue(i); });
    connect(&tok, &TokEmailu::prubehTitulek, this, [this](const QString& t) { ui->JvCaptionPanel10->setCaption(t); });
    connect(&tok, &TokEmailu::prubehCekani, this, &PanelDavky::cekani);
}

PanelDavky::~PanelDavky() = default;

// ---------------------------------------------------------------- the batch panel

void PanelDavky::ukazPozici(const QString& pozice, const QString& doklad) {
    ui->Label17->setText(pozice);
    ui->Label16->setText(doklad);
    ui->JvCaptionPanel7->show();
    ui->JvCaptionPanel7->raise();
}

void PanelDavky::zacatek() {
    ui->GroupBox1->setEnabled(true);
    for (QWidget* b : {ui->Button8, ui->Button1, ui->Button2})
        b->setEnabled(false);
}

void PanelDavky::konec() {
    for (QWidget* b : {ui->Button8, ui->Button1, ui->Button2, ui->Button3})
        b->setEnabled(true);
    ui->JvCaptionPanel7->hide();
}

// ---------------------------------------------------------------- the retrieval run

void PanelDavky::zacniPrijem() {
    ui->Button8->setEnabled(false);
    JvCaptionPanel* busy = ui->JvCaptionPanel10;
    m_textPredCekanim = QString();
    m_zrusit->setEnabled(true);
    m_zrusit->show();
    busy->resize(busy->width(), busy->height() + m_zrusit->sizeHint().height());
    busy->setCaption(titulekZaneprazdneni);
    busy->move(m_okno->width() / 2 - busy->width() / 2, m_okno->height() / 2 - busy->height() / 2);
    m_barvaTitulku(busy, ui->JvCaptionPanel1->captionColor());
    busy->show();
    busy->raise();
    ui->JvSpecialProgress2->start();
    QProgressBar* bar = ui->JvSpecialProgress1;
    QPalette barva = bar->palette();
    barva.setColor(QPalette::Highlight, ui->JvCaptionPanel3->captionColor());
    bar->setPalette(barva);
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setFormat(u".. připojení .."_s);
    bar->show();
}

void PanelDavky::skonciPrijem() {
    JvCaptionPanel* busy = ui->JvCaptionPanel10;
    if (m_zrusit->isVisible())
        busy->resize(busy->width(), busy->height() - m_zrusit->sizeHint().height());
    m_zrusit->hide();
    ui->JvSpecialProgress2->stop();
    busy->hide();
    busy->setCaption(titulekZaneprazdneni);
    ui->JvSpecialProgress1->hide();
    // A batch that follows the run takes "z e-mailu" again until it ends.
    ui->Button8->setEnabled(!m_tok.otevrena());
}

void PanelDavky::cekani(int s) {
    // On the bar and in the busy panel's caption (the bar shows no text while it only runs).
    QProgressBar* bar = ui->JvSpecialProgress1;
    JvCaptionPanel* busy = ui->JvCaptionPanel10;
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
}

// ---------------------------------------------------------------- the e-mail documents window

Tseznam& PanelDavky::seznam() {
    if (!m_seznam)
        m_seznam = new Tseznam(m_db, m_zarchivu, m_okno);
    return *m_seznam;
}

bool PanelDavky::ukazSeznam(bool jennezpracovane) {
    Tseznam& s = seznam();
    s.nastavBarvu(ui->JvCaptionPanel1->captionColor());
    s.jennezpracovane = jennezpracovane;
    s.exec();
    s.jennezpracovane = false;
    return std::exchange(m_zarchivu, false);
}

} // namespace vorna
