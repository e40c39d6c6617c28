// The main window: construction, the wiring of its events, start-up and shutdown, and the window's
// event filter (Enter as Tab, the busy window dropping input).
#include "gui/mainwindow/pripoj.h"
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/ikony.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/jvdateedit.h"
#include "gui/prvky/obsluha.h"
#include "gui/prvky/prvky.h"
#include "gui/davka/panel_davky.h"
#include "flows/davka/tok_emailu.h"
#include "core/document/doklad.h"
#include "flows/aktualizace/tok_aktualizace.h"
#include "flows/nacitani/tok_dokladu.h"
#include "flows/sken/rozpoznani_skenu.h"
#include "flows/sken/skenovani_dokladu.h"
#include "core/document/doklad.h"
#include "flows/pripojeni/pripojeni_dokladu.h"
#include "flows/schvaleni/tok_schvaleni.h"
#include "flows/zavreni/zavreni.h"
#include "core/common/dialogy.h"
#include "core/register/prehled_model.h"
#include "core/register/uklid.h"
#include "gui/prehled/panel_prehledu.h"
#include "gui/formular/formular_dokladu.h"
#include "ui_pripoj.h"
#include "gui/viewer/prohlizec.h"
#include "gui/dialogs/velikost_okna.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// The picture of the phone QR icon: a phone with a small QR pattern on its screen.
QPixmap obrazek_telefonu() {
    QPixmap pm(24, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(70, 70, 80));
    p.drawRoundedRect(QRectF(2, 1, 20, 30), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 5, 14, 19));
    p.setBrush(Qt::black);
    static const char* vzor[] = {"1110111", "1010101", "1110011", "0001100", "1101011", "1010010", "1110101"};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (vzor[y][x] == '1')
                p.drawRect(QRectF(5.5 + x * 1.85, 7 + y * 1.85, 1.85, 1.85));
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(12, 27.5), 1.6, 1.6);
    return pm;
}

} // namespace

TForm1::TForm1(Aplikace& aplikace, QWidget* parent)
    : QWidget(parent), m_aplikace(aplikace), m_argumenty(aplikace.argumenty()), m_start(aplikace.start()),
      m_db(&aplikace.db()), ui(std::make_unique<Ui::TForm1>()) {
    vytvor();
}

TForm1::TForm1(std::unique_ptr<Aplikace> aplikace, QWidget* parent)
    : QWidget(parent), m_vlastniAplikace(std::move(aplikace)), m_aplikace(*m_vlastniAplikace),
      m_argumenty(m_aplikace.argumenty()), m_start(m_aplikace.start()), m_db(&m_aplikace.db()),
      ui(std::make_unique<Ui::TForm1>()) {
    vytvor();
}

void TForm1::vytvor() {
    ui->setupUi(this);
    pripravDoklad();
    propojFrontu();
    propojPripojeni();
    propojSkenovani();
    pripravPrvky();
    propojUdalosti();
    FormCreate();
}

TForm1::~TForm1() {
    // The overview's background query ends first: nothing of it arrives any more.
    m_prehled->zastav();
    if (!m_zniceno)
        hlidej([this] { FormDestroy(); });
    // The approval flow outlives the window: the overview's row guard no longer asks it.
    m_prehled->nastavStraz({}, {});
    qApp->removeEventFilter(this);
    odpojOdAplikace();
}

// The application's document and flows outlive the window: nothing of theirs reaches it any more.
void TForm1::odpojOdAplikace() {
    m_aplikace.pripojOkno({});
    const QList<QObject*> zdroje{m_doklad, &m_aplikace.tokDokladu(), &m_aplikace.tokEmailu(),
                                 &m_aplikace.pripojeni(), &m_aplikace.rozpoznaniSkenu(), &m_aplikace.schvaleni(),
                                 m_aplikace.skenovaniJeVytvoreno()};
    for (QObject* z : zdroje)
        if (z)
            disconnect(z, nullptr, this, nullptr);
}

// ----------------------------------------------------------------------------
// Controls that the layout cannot describe: menus, grid, pictures, colours.

void TForm1::pripravPrvky() {
    // Resizable: it opens at 1224 x 821 where the screen allows (else as much as fits, the title
    // bar included), centred; the size the operator gives it is remembered on this workstation.
    // The extra room goes to the overview and the PDF.
    ridit_velikost(*this, u"TForm1"_s, QSize(1224, 821));
    pripravMenu();
    pripravPrehled();
    pripravBarvy();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(1000);

    m_prohlizec = std::make_unique<Prohlizec>(
        ProhlizecOkno{ui->Panel8, ui->Button12, [this](const QString& t) { ui->Panel9->setText(t); }});

    // Enter moves on like Tab; the document is fitted again when the panels beside it are shown
    // or hidden (the view itself follows the size of its panel).
    qApp->installEventFilter(this);
    ui->JvCaptionPanel8->installEventFilter(this);
    ui->JvCaptionPanel9->installEventFilter(this);
    pripravKlavesnici();
    ui->JvCaptionPanel2->setFocus();
}

void TForm1::pripravMenu() {
    // The drop-down menu of the tool strip (the overview's context menu is the overview's).
    m_popup2 = new QMenu(this);
    m_popup2->setObjectName(u"PopupMenu2"_s);
    m_popup2->addAction(ui->zobrazitodmtnut1);
    m_popup2->addSeparator()->setObjectName(u"N2"_s);
    m_popup2->addAction(ui->zmnaskinu1);
    ui->JvTransparentButton1->setMenu(m_popup2);

    // Pictures of the tool strip.
    ui->Button11->setIcon(ikona_nastroje(IkonaNastroje::Poznamka));
    ui->Button10->setIcon(ikona_nastroje(IkonaNastroje::TextEmailu));
    ui->Button14->setIcon(ikona_nastroje(IkonaNastroje::Seznam));
    ui->Button12->setIcon(ikona_nastroje(IkonaNastroje::SirkaPdf));
    ui->JvTransparentButton1->setIcon(ikona_nastroje(IkonaNastroje::Nabidka));
    m_formularDokladu->telefon()->setIcon(QIcon(obrazek_telefonu()));
}

void TForm1::propojUdalosti() {
    propojAkce();
    propojSchvaleni();
    connect(ui->CheckBox3, &QCheckBox::toggled, this, obsluha([this] { CheckBox3Click(); }));
    connect(ui->CheckBox4, &QCheckBox::toggled, this, obsluha([this] { CheckBox4Click(); }));
    connect(ui->PanelPrehledu1->zrusene(), &QCheckBox::toggled, this, obsluha([this] { CheckBox1Click(); }));
    connect(ui->PanelPrehledu1->poznamky(), &QCheckBox::toggled, this, obsluha([this] { CheckBox2Click(); }));
    connect(ui->JvCaptionPanel8, &JvCaptionPanel::buttonClick, this,
            obsluha([this] { JvCaptionPanel8ButtonClick(); }));
    connect(ui->JvCaptionPanel9, &JvCaptionPanel::buttonClick, this,
            obsluha([this] { JvCaptionPanel9ButtonClick(); }));
    connect(m_timer1, &QTimer::timeout, this, obsluha([this] { Timer1Timer(); }));
}

void TForm1::propojAkce() {
    connect(ui->Button1, &QPushButton::clicked, this, obsluha([this] { Button1Click(); }));
    connect(ui->Button2, &QPushButton::clicked, this, obsluha([this] { Button2Click(); }));
    connect(ui->Button3, &QPushButton::clicked, this, obsluha([this] { Button3Click(); }));
    connect(ui->Button4, &QPushButton::clicked, this, obsluha([this] { Button4Click(); }));
    connect(m_formularDokladu->telefon(), &QToolButton::clicked, this, obsluha([this] { tlfokClick(); }));
    connect(ui->Button10, &QPushButton::clicked, this, obsluha([this] { Button10Click(); }));
    connect(ui->Button11, &QPushButton::clicked, this, obsluha([this] { Button11Click(); }));
    connect(ui->Button12, &QPushButton::clicked, this, obsluha([this] { m_prohlizec->Button12Click(); }));
    connect(ui->zmnaskinu1, &QAction::triggered, this, obsluha([this] { zmnaskinu1Click(false); }));
    connect(ui->zobrazitzznam1, &QAction::triggered, this, obsluha([this] { DBGrid1DblClick(); }));
    connect(ui->novpipojenPDFfaktury1, &QAction::triggered, this,
            obsluha([this] { novpipojenPDFfaktury1Click(); }));
    connect(ui->PanelPrehledu1->grid(), &QAbstractItemView::doubleClicked, this, obsluha([this] { DBGrid1DblClick(); }));
}

// ----------------------------------------------------------------------------
// Start-up and shutdown

void TForm1::FormCreate() {
    // A viewer may still run from an earlier run of the program: it is ended once the window has
    // been painted (the sweep reads the process table; it touches only viewers of ended runs, never
    // one this run starts meanwhile). The start parameters and the database settings are the
    // application's, read before the window was made.
    m_doklad->dataqr() = DataQr();
    m_stav.vynuluj();
    zmnaskinu1Click(true);
}

void TForm1::FormShow() {
    if (m_stav.styl_prepina)
        return;
    Button3Click();
    pripoj_databazi(*m_db);
    m_prehled->nastavPodminku(podminka_nezpracovane());
    // The overview's query runs in the background: the window shows at once, and what the start
    // does with the rows follows once they are in.
    switch (rozvrzeni()) {
    case Rozvrzeni::Samostatny:
        otevriPrehled();
        break;
    case Rozvrzeni::Zaznam:
        DBGrid1DblClick();
        return; // no update check in the record view
    case Rozvrzeni::Schvalovani:
        m_prehled->nastavPodminku(podminka_rezimu(m_start.rezim, m_start.rada));
        zapisBehZarazeni();
        if (zakazane_schvalovani(m_start.rezim))
            m_schvaleni->zakazAkce();
        otevriPrehled();
        schvalovaciPohled();
        m_prehled->otevriPoNacteni();
        break;
    }
    // The last steps follow the rows too, without holding the window: the standalone overview
    // takes the user's clicks while its rows arrive.
    m_startPoNacteni = true;
}

void TForm1::schvalovaciPohled() {
    ui->PanelPrehledu1->filtry()->show();
    m_formularDokladu->telefon()->hide();
    ui->JvCaptionPanel2->hide();
    ui->JvCaptionPanel5->hide();
    ui->JvCaptionPanel6->show();
    ui->Button14->hide();
    ui->Memo3->setReadOnly(true);
    barvaMemo(ui->Memo1, QPalette::Window);
    barvaMemo(ui->Memo2, QPalette::Window);
}

void TForm1::FormClose() {
    // An update check still running is dropped: nothing more is shown. A verified new build
    // waiting for the end of the program is installed now.
    if (KontrolaAktualizace* kontrola = m_aplikace.aktualizaceJeVytvorena()) {
        kontrola->zrus();
        kontrola->instalujPriUkonceni();
    }
    uvolniSkener();
}

void TForm1::FormDestroy() {
    m_zniceno = true;
    uvolniSkener();
    tokSchvaleni().ukonciBeh();
    m_prohlizec->zavri();
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        hlidej([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* e) {
    // A loaded document not saved, and what the approval close-down withdraws, are asked first:
    // "zpět" keeps the window.
    bool zavrit = true;
    if (!m_zniceno) {
        hlidej([&] { zavrit = smi_zavrit_okno(*m_doklad, *m_db, tokSchvaleni().idBehu(), u"Zásobník PDF dokladů"_s); });
    }
    if (!zavrit) {
        e->ignore();
        return;
    }
    hlidej([this] { FormClose(); });
    e->accept();
}

// ----------------------------------------------------------------------------
// Events of the whole window

bool TForm1::zahoditVstup(QObject* o, QEvent* e) const {
    if (!zaneprazdneno() || !o->isWidgetType() || static_cast<QWidget*>(o)->window() != this)
        return false;
    // A control that ends the running action ("zrušit") takes the user's input.
    if (o->property("vstupBehemAkce").toBool())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

bool TForm1::eventFilter(QObject* o, QEvent* e) {
    // While an action runs, the user's clicks and keys on this window are dropped.
    if (zahoditVstup(o, e))
        return true;
    if (o == this && e->type() == QEvent::Paint && !m_vykresleno) {
        // What the start can do after its first paint.
        m_vykresleno = true;
        QTimer::singleShot(0, this, [] { hlidej([] { ukonci_stare_prohlizece(); }); });
    }
    if ((o == ui->JvCaptionPanel8 || o == ui->JvCaptionPanel9) &&
        (e->type() == QEvent::Show || e->type() == QEvent::Hide) && !e->spontaneous()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The fitting lets events run: an action waiting for the overview starts after it.
                const bool predtim = std::exchange(m_prizpusobuje, true);
                hlidej([this] { m_prohlizec->FormResize(); });
                m_prizpusobuje = predtim;
            },
            Qt::QueuedConnection);
        return false;
    }
    if (e->type() == QEvent::FocusOut)
        opousteniPole(o, static_cast<QFocusEvent*>(e));
    if (enterVPrehledu(o, e) || enterJakoTab(o, e))
        return true;
    return QWidget::eventFilter(o, e);
}

bool TForm1::enterJakoTab(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    auto* w = static_cast<QWidget*>(o);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || w->window() != this ||
        (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Multi-line texts take Enter as a new line, buttons as a press.
    for (QWidget* p = w; p && p != this; p = p->parentWidget())
        if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p) || qobject_cast<QAbstractButton*>(p))
            return false;
    focusNextChild();
    return true;
}
