/*
 * Turns the signals of the e-mail flow into the state of the batch panel and of the controls lent
 * by the window. Two cycles run through it: a batch, which shows the panel and locks the intake
 * buttons until it ends, and a retrieval run, which shows the busy panel, its cancel button and
 * the progress bar. Both switch the "z e-mailu" button, so the end of a run asks the flow whether
 * a batch is open before releasing it. The e-mail documents window is separate from the signals:
 * it is opened on request and reports back through a flag shared with the owner.
 */
#include "gui/davka/panel_davky.h"
#include "flows/davka/tok_emailu.h"
#include "gui/prvky/prvky.h"
#include "gui/seznam_email/seznam_email.h"
#include "ui_panel_davky.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {
const QString dalsiZEmailu = u"další z emailu"_s;
const QString hotovoText = u"hotovo"_s;
const QString titulekZaneprazdneni = u"...zpracování, strpení..."_s;
} // namespace

// The references and the pointers in `okoli` are kept and used without null checks, so they must
// be filled in and outlive the panel's use of them. The cancel button is made before the signals
// are connected, because the run's handlers rely on it.
PanelDavky::PanelDavky(TokEmailu& tok, DbSpojeni& db, bool& zarchivu, OkoliPaneluDavky okoli, QWidget* parent)
    : JvCaptionPanel(parent), ui(std::make_unique<Ui::PanelDavky>()), m_tok(tok), m_db(db),
      m_zarchivu(zarchivu), m_okoli(std::move(okoli)) {
    ui->setupUi(this);
    barva_textu(ui->Label17, QColor(0, 128, 0));
    hide();
    pripravZruseni();
    propoj();
}

// Defined here because the header only forward-declares Ui::PanelDavky, and unique_ptr needs the
// complete type to delete it.
PanelDavky::~PanelDavky() = default;

QPushButton* PanelDavky::tlacitkoDalsi() const {
    return ui->Button9;
}

QLabel* PanelDavky::pozice() const {
    return ui->Label17;
}

void PanelDavky::pripravZruseni() {
    // "zrušit" ends the run at once; what was stored stays waiting. It takes clicks while the run
    // holds the window.
    m_zrusit = new QPushButton(u"zrušit"_s, m_okoli.busy);
    m_zrusit->setObjectName(u"zrusitPrijem"_s);
    m_zrusit->setProperty("vstupBehemAkce", true);
    m_zrusit->hide();
    m_okoli.rozvrzeniBusy->addWidget(m_zrusit);
    connect(m_zrusit, &QPushButton::clicked, this, [this] {
        m_tok.zrusPrijem();
        // One request per run: the button stays disabled until zacniPrijem enables it for the next
        // run.
        m_zrusit->setEnabled(false);
    });
}

void PanelDavky::propoj() {
    QProgressBar* bar = m_okoli.prubeh;
    connect(&m_tok, &TokEmailu::pozice, this, &PanelDavky::ukazPozici);
    connect(&m_tok, &TokEmailu::zacatek, this, &PanelDavky::zacatek);
    // Stays disabled until konec enables it together with the intake buttons.
    connect(&m_tok, &TokEmailu::bezVycisteni, this, [this] { m_okoli.vycistit->setEnabled(false); });
    connect(&m_tok, &TokEmailu::hotovoZmena, this,
            [this](bool hotovo) { ui->Button9->setText(hotovo ? hotovoText : dalsiZEmailu); });
    connect(&m_tok, &TokEmailu::konec, this, &PanelDavky::konec);
    connect(&m_tok, &TokEmailu::prijem, this, [this](bool bezi) { bezi ? zacniPrijem() : skonciPrijem(); });
    connect(&m_tok, &TokEmailu::prubehText, bar, &QProgressBar::setFormat);
    // A count of 0 or less gives the range 0 to 0, which QProgressBar draws as a busy indicator; 5
    // gives 0 to 5.
    connect(&m_tok, &TokEmailu::prubehRozsah, bar, [bar](int n) { bar->setRange(0, qMax(n, 0)); });
    connect(&m_tok, &TokEmailu::prubehPozice, bar, &QProgressBar::setValue);
    connect(&m_tok, &TokEmailu::prubehTitulek, m_okoli.busy, &JvCaptionPanel::setCaption);
    connect(&m_tok, &TokEmailu::prubehCekani, this, &PanelDavky::cekani);
}

// ---------------------------------------------------------------- the batch panel

void PanelDavky::ukazPozici(const QString& pozice, const QString& doklad) {
    ui->Label17->setText(pozice);
    ui->Label16->setText(doklad);
    // Repeated for each position, so the first one of a batch opens the panel and later ones bring
    // it back above its siblings.
    show();
    raise();
}

void PanelDavky::zacatek() {
    m_okoli.typDokladu->setEnabled(true);
    for (QWidget* b : {m_okoli.zEmailu, m_okoli.zeSlozky, m_okoli.zeSkenu})
        b->setEnabled(false);
}

void PanelDavky::konec() {
    for (QWidget* b : {m_okoli.zEmailu, m_okoli.zeSlozky, m_okoli.zeSkenu, m_okoli.vycistit})
        b->setEnabled(true);
    hide();
}

// ---------------------------------------------------------------- the retrieval run

void PanelDavky::zacniPrijem() {
    m_okoli.zEmailu->setEnabled(false);
    JvCaptionPanel* busy = m_okoli.busy;
    // A null text means that no waiting is being shown; cekani relies on this to know whether it
    // has texts to restore.
    m_textPredCekanim = QString();
    m_zrusit->setEnabled(true);
    m_zrusit->show();
    // Makes room for the cancel button, and must come before the centring below, which uses the
    // new height. skonciPrijem takes the same height off again.
    busy->resize(busy->width(), busy->height() + m_zrusit->sizeHint().height());
    busy->setCaption(titulekZaneprazdneni);
    const QWidget* okno = m_okoli.okno;
    // With a window 1000 wide and a panel 300 wide, x is 500 - 150 = 350.
    busy->move(okno->width() / 2 - busy->width() / 2, okno->height() / 2 - busy->height() / 2);
    m_okoli.barvaTitulku(busy, m_okoli.barvaBusy());
    busy->show();
    busy->raise();
    m_okoli.ukazatel->start();
    ukazPrubeh();
}

void PanelDavky::ukazPrubeh() {
    QProgressBar* bar = m_okoli.prubeh;
    QPalette barva = bar->palette();
    barva.setColor(QPalette::Highlight, m_okoli.barvaPrubehu());
    bar->setPalette(barva);
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setFormat(u".. připojení .."_s);
    bar->show();
}

void PanelDavky::skonciPrijem() {
    JvCaptionPanel* busy = m_okoli.busy;
    // Tested before anything is hidden, since a child of a hidden panel no longer counts as
    // visible. The test also keeps a repeated end signal from shrinking the panel twice.
    if (m_zrusit->isVisible())
        busy->resize(busy->width(), busy->height() - m_zrusit->sizeHint().height());
    m_zrusit->hide();
    m_okoli.ukazatel->stop();
    busy->hide();
    // The run's title signal or a wait may have replaced the caption, so the standard one is put
    // back.
    busy->setCaption(titulekZaneprazdneni);
    m_okoli.prubeh->hide();
    // A batch that follows the run takes "z e-mailu" again until it ends.
    m_okoli.zEmailu->setEnabled(!m_tok.otevrena());
}

// The first positive `s` saves the current texts and later ones only replace the number; zero or
// less restores them. From ".. připojení ..", the calls 5 and 6 end at "server neodpovídá 6 s
// (zrušit)", and 0 brings ".. připojení .." back.
void PanelDavky::cekani(int s) {
    // On the bar and in the busy panel's caption (the bar shows no text while it only runs).
    QProgressBar* bar = m_okoli.prubeh;
    JvCaptionPanel* busy = m_okoli.busy;
    if (s <= 0) {
        if (!m_textPredCekanim.isNull()) {
            bar->setFormat(m_textPredCekanim);
            busy->setCaption(m_titulekPredCekanim);
        }
        m_textPredCekanim = QString();
        return;
    }
    // Saving on every call would store the waiting text itself as the one to restore.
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
    // Made once and reused; the window is its parent and deletes it, so the panel must not.
    if (!m_seznam)
        m_seznam = new Tseznam(m_db, m_zarchivu, m_okoli.okno);
    return *m_seznam;
}

bool PanelDavky::ukazSeznam(bool jennezpracovane) {
    Tseznam& s = seznam();
    // Set at each opening, because the colour comes from the current look and the window object is
    // reused.
    s.nastavBarvu(m_okoli.barvaBusy());
    s.jennezpracovane = jennezpracovane;
    s.exec();
    // The window object outlives this call, so the filter is cleared for whoever opens it next
    // through seznam().
    s.jennezpracovane = false;
    // Reads and clears the shared flag in one step, so a prepared batch is reported once and not
    // again at the next opening.
    return std::exchange(m_zarchivu, false);
}

} // namespace vorna
