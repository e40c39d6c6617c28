/*
 * Drives the main window: an overview grid of records on one side, the form and PDF viewer of the
 * opened record on the other. The constructor builds the controls, wires their signals and reads
 * the start parameters; showing the window then clears the form and opens the overview that fits
 * the layout. Opening a row copies it, reads the full record from the database, fills the form
 * through the Formular interface, writes the PDF to a file and hands that to the viewer. The
 * handlers share m_stav, m_podminka and m_zaznam, and Button3Click is the common way back to an
 * empty form. Several steps let pending events run, so flags held for a scope keep handlers from
 * re-entering each other.
 */
#include "app/pripoj/pripoj.h"
#include "app/pripoj/jvcaptionpanel.h"
#include "app/pripoj/jvdateedit.h"
#include "app/pripoj/nacitani_okna.h"
#include "app/pripoj/prvky.h"
#include "app/pripoj/vzhled.h"
#include "common/dialogy.h"
#include "common/ini.h"
#include "common/soubory.h"
#include "inbox/blob.h"
#include "inbox/prehled_model.h"
#include "inbox/zaznam.h"
#include "inbox/uklid.h"
#include "ui_pripoj.h"
#include "viewer/prohlizec.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// Colours of the overview rows: the delegate knows whether the row being drawn is selected.
class PrehledDelegate : public QStyledItemDelegate {
  public:
    PrehledDelegate(const PrehledModel* model, std::function<bool()> rezimN, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_rezimN(std::move(rezimN)) {}

  protected:
    // Runs for each cell before it is drawn. The base call fills the option from the model first,
    // so the row colours set afterwards win over it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.isValid() || index.row() >= m_model->rowCount())
            return;
        const bool vybrany = option->state & QStyle::State_Selected;
        const BarvyRadku b = barvy_radku(m_model->radek(index.row()), vybrany, m_rezimN());
        if (b.pozadi) {
            // The same colour goes into the brush and into Highlight, because a selected cell is
            // painted with Highlight; with the brush alone the rule's colour would vanish on the
            // selected row.
            option->backgroundBrush = *b.pozadi;
            option->palette.setColor(QPalette::Highlight, *b.pozadi);
        }
        if (b.text) {
            option->palette.setColor(QPalette::Text, *b.text);
            option->palette.setColor(QPalette::HighlightedText, *b.text);
        }
    }

  private:
    const PrehledModel* m_model;
    // Asked at each drawing instead of being stored as a value, since the delegate is made in
    // pripravPrvky, before FormCreate reads the start parameters.
    std::function<bool()> m_rezimN;
};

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
    // Seven rows of seven modules, '1' meaning black. At 1.85 a module the pattern is 12.95 wide
    // and runs from x 5.5 to 18.45 and y 7 to 19.95, so it stays inside the white screen drawn
    // from (5, 5) to (19, 24).
    static const char* vzor[] = {"1110111", "1010101", "1110011", "0001100", "1101011", "1010010", "1110101"};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (vzor[y][x] == '1')
                p.drawRect(QRectF(5.5 + x * 1.85, 7 + y * 1.85, 1.85, 1.85));
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(12, 27.5), 1.6, 1.6);
    return pm;
}

// Runs a handler of a control; an error it raises goes to the general error dialog.
template <typename F> auto obsluha(F f) {
    // The returned lambda takes no arguments, so it fits signals with and without parameters: Qt
    // drops the ones a slot does not accept, such as the bool of toggled. The handler f is copied
    // into it and lives as long as the connection.
    return [f]() { hlidej(f); };
}


} // namespace

// The document form over the controls of the identification panel.
class TForm1::FormularOkna : public Formular {
  public:
    explicit FormularOkna(Ui::TForm1* ui) : ui(ui) {}

    QString text(Pole p) const override {
        switch (p) {
        case Pole::Doslodne:
            return ui->JvDateEdit4->text();
        case Pole::Rada:
            return ui->Edit10->currentText();
        case Pole::Ico:
            return ui->Edit3->text();
        case Pole::Varsymbol:
            return ui->Edit1->text();
        case Pole::Evcislo:
            return ui->Edit2->text();
        case Pole::Dic:
            return ui->Edit4->text();
        case Pole::Firma:
            return ui->Edit5->text();
        case Pole::Vystaveno:
            return ui->JvDateEdit1->text();
        case Pole::Plneni:
            return ui->JvDateEdit2->text();
        case Pole::Splatnost:
            return ui->JvDateEdit3->text();
        case Pole::Zaklad:
            return ui->Edit6->text();
        case Pole::Dph:
            return ui->Edit7->text();
        case Pole::Celkem:
            return ui->Edit8->text();
        case Pole::Mena:
            return ui->Edit9->currentText();
        }
        // Reached for a value outside the listed fields; such a field reads as empty. setText
        // likewise ignores it.
        return {};
    }

    // The combo boxes for the series and the currency get their edit line written, which neither
    // picks nor adds a list entry, so a value that is not in the list is kept as it came.
    void setText(Pole p, const QString& v) override {
        switch (p) {
        case Pole::Doslodne:
            ui->JvDateEdit4->setText(v);
            break;
        case Pole::Rada:
            ui->Edit10->setEditText(v);
            break;
        case Pole::Ico:
            ui->Edit3->setText(v);
            break;
        case Pole::Varsymbol:
            ui->Edit1->setText(v);
            break;
        case Pole::Evcislo:
            ui->Edit2->setText(v);
            break;
        case Pole::Dic:
            ui->Edit4->setText(v);
            break;
        case Pole::Firma:
            ui->Edit5->setText(v);
            break;
        case Pole::Vystaveno:
            ui->JvDateEdit1->setText(v);
            break;
        case Pole::Plneni:
            ui->JvDateEdit2->setText(v);
            break;
        case Pole::Splatnost:
            ui->JvDateEdit3->setText(v);
            break;
        case Pole::Zaklad:
            ui->Edit6->setText(v);
            break;
        case Pole::Dph:
            ui->Edit7->setText(v);
            break;
        case Pole::Celkem:
            ui->Edit8->setText(v);
            break;
        case Pole::Mena:
            ui->Edit9->setEditText(v);
            break;
        }
    }

  private:
    // Borrowed: the window owns the controls, and this object must not be used after them.
    Ui::TForm1* ui;
};

TForm1::TForm1(const QStringList& argumenty, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), m_argumenty(argumenty),
      m_db(std::make_unique<DbSpojeni>()) {
    // The order matters. setupUi creates the controls that everything below uses, pripravPrvky
    // adds the model, timer and viewer, propojUdalosti connects to them, and FormCreate comes last
    // because it already recolours panels through zmnaskinu1Click.
    ui->setupUi(this);
    m_formular = std::make_unique<FormularOkna>(ui.get());
    m_nacitani = std::make_unique<NacitaniOkna>(*this);
    pripravPrvky();
    propojUdalosti();
    FormCreate();
}

TForm1::~TForm1() {
    // A destructor must not let an exception out, or the program would be terminated, so the
    // clean-up runs under hlidej. The flag keeps it from running a second time.
    if (!m_zniceno)
        hlidej([this] { FormDestroy(); });
    // eventFilter reads ui, so the application must stop calling it before the members are
    // destroyed; QObject's own removal of the filter would come later than that.
    qApp->removeEventFilter(this);
}

Formular& TForm1::formular() {
    return *m_formular;
}

// ----------------------------------------------------------------------------
// Controls that the layout cannot describe: menus, grid, pictures, colours.

void TForm1::pripravPrvky() {
    // A fixed single border, centred on the screen; the outer frame is 1230 x 850.
    setFixedSize(1224, 821);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Centre minus centre gives the top left corner. On an available area of 1920 x 1040 that is
    // (959, 519) - (611, 410) = (348, 109).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    // The overview's context menu and the drop-down menu of the tool strip.
    m_popup1 = new QMenu(this);
    m_popup1->setObjectName(u"PopupMenu1"_s);
    m_popup1->addAction(ui->zobrazitzznam1);
    m_popup1->addAction(ui->zruitzznam1);
    // The separator is kept in a member because PopupMenu1Popup hides and shows it together with
    // the two record actions above it.
    m_oddelovac1 = m_popup1->addSeparator();
    m_oddelovac1->setObjectName(u"N1"_s);
    m_popup1->addAction(ui->novpipojenPDFfaktury1);
    m_popup2 = new QMenu(this);
    m_popup2->setObjectName(u"PopupMenu2"_s);
    m_popup2->addAction(ui->zobrazitodmtnut1);
    m_popup2->addSeparator()->setObjectName(u"N2"_s);
    m_popup2->addAction(ui->zmnaskinu1);
    ui->JvTransparentButton1->setMenu(m_popup2);

    // Pictures of the tool strip.
    ui->Button11->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    ui->Button10->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->Button14->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    ui->Button12->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->JvTransparentButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    ui->tlfok->setIcon(QIcon(obrazek_telefonu()));

    // The overview grid.
    m_model = new PrehledModel(this);
    ui->DBGrid1->setVerticalHeader(new UkazatelRadku(ui->DBGrid1));
    // setModel gives the view a new selection model. The connection to selectionModel() in
    // propojUdalosti must therefore come later, and replacing the model again would silently cut
    // it.
    ui->DBGrid1->setModel(m_model);
    // The colouring rule of complete records holds in start mode N only.
    ui->DBGrid1->setItemDelegate(new PrehledDelegate(
        m_model, [this] { return rezim_zarazeni(m_start.rezim); }, ui->DBGrid1));
    ui->DBGrid1->verticalHeader()->setVisible(true);
    QFont nadpisy = ui->DBGrid1->horizontalHeader()->font();
    nadpisy.setItalic(true);
    ui->DBGrid1->horizontalHeader()->setFont(nadpisy);
    ui->DBGrid1->horizontalHeader()->setHighlightSections(false);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(false);
    ui->DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto& sloupce = sloupce_prehledu();
    // Widths are set by position, so the list must have the same order as the model's columns. The
    // header has sections to resize once the model is set.
    for (int i = 0; i < sloupce.size(); ++i)
        ui->DBGrid1->setColumnWidth(i, sloupce[i].sirka);
    QPalette pm = ui->DBGrid1->palette();
    pm.setColor(QPalette::Base, Qt::white);
    ui->DBGrid1->setPalette(pm);

    // Colours of the layout: the key labels and the filter boxes.
    for (QWidget* w : {static_cast<QWidget*>(ui->Label1), static_cast<QWidget*>(ui->Label2),
                       static_cast<QWidget*>(ui->CheckBox1)}) {
        // For Label1 and Label2 this red is a starting value: zmnaskinu1Click replaces it with the
        // accent colour during FormCreate. CheckBox1 keeps it.
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        w->setPalette(p);
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->CheckBox2), static_cast<QWidget*>(ui->Label17)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, QColor(0, 128, 0));
        w->setPalette(p);
    }
    ui->Label17->setAlignment(Qt::AlignCenter);
    for (QWidget* m : {static_cast<QWidget*>(ui->Memo1), static_cast<QWidget*>(ui->Memo2),
                       static_cast<QWidget*>(ui->Memo3)})
        barvaMemo(m, QPalette::Button);
    barvaPorcis();
    ui->JvCaptionPanel10->setCaptionColor(ui->JvCaptionPanel1->captionColor());

    // Started by FormShow, not here. Being single-shot, it fires once, about a second after each
    // start.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(1000);

    // The viewer must exist before the window is shown, because Button3Click, the queued resize of
    // Panel8 and FormDestroy use m_prohlizec without a check. It reports its text through the
    // callback into Panel9.
    m_prohlizec = std::make_unique<Prohlizec>(
        ProhlizecOkno{ui->Panel8, ui->Button12, [this](const QString& t) { ui->Panel9->setText(t); }});

    // Enter moves on like Tab; the viewer follows the size of its panel.
    qApp->installEventFilter(this);
    ui->Panel8->installEventFilter(this);
    ui->DBGrid1->viewport()->installEventFilter(this);
    ui->JvCaptionPanel2->setFocus();
}

void TForm1::propojUdalosti() {
    connect(ui->Button1, &QPushButton::clicked, this, obsluha([this] { Button1Click(); }));
    connect(ui->Button3, &QPushButton::clicked, this, obsluha([this] { Button3Click(); }));
    connect(ui->tlfok, &QToolButton::clicked, this, obsluha([this] { tlfokClick(); }));
    // toggled also fires when code calls setChecked, not just on a user's click. The handlers of
    // the paired boxes rely on this to call each other, and clearing the form has to suppress it
    // with m_stav.cisti.
    connect(ui->CheckBox3, &QCheckBox::toggled, this, obsluha([this] { CheckBox3Click(); }));
    connect(ui->CheckBox4, &QCheckBox::toggled, this, obsluha([this] { CheckBox4Click(); }));
    connect(ui->CheckBox1, &QCheckBox::toggled, this, obsluha([this] { CheckBox1Click(); }));
    connect(ui->CheckBox2, &QCheckBox::toggled, this, obsluha([this] { CheckBox2Click(); }));
    connect(ui->Button10, &QPushButton::clicked, this, obsluha([this] { Button10Click(); }));
    connect(ui->Button11, &QPushButton::clicked, this, obsluha([this] { Button11Click(); }));
    connect(ui->Button12, &QPushButton::clicked, this, obsluha([this] { m_prohlizec->Button12Click(); }));
    connect(ui->JvCaptionPanel8, &JvCaptionPanel::buttonClick, this,
            obsluha([this] { JvCaptionPanel8ButtonClick(); }));
    connect(ui->JvCaptionPanel9, &JvCaptionPanel::buttonClick, this,
            obsluha([this] { JvCaptionPanel9ButtonClick(); }));
    // The menu passes false to move on to the next style; FormCreate passes true to apply the
    // stored one.
    connect(ui->zmnaskinu1, &QAction::triggered, this, obsluha([this] { zmnaskinu1Click(false); }));
    connect(ui->zobrazitzznam1, &QAction::triggered, this, obsluha([this] { DBGrid1DblClick(); }));
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, obsluha([this] { DBGrid1DblClick(); }));
    connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& kde) {
        // Starts as false so that an error raised while the menu is being prepared leaves it
        // closed. The position comes in viewport coordinates, which is why the viewport does the
        // mapping to the screen.
        bool otevrit = false;
        hlidej([&] { otevrit = PopupMenu1Popup(); });
        if (otevrit)
            m_popup1->popup(ui->DBGrid1->viewport()->mapToGlobal(kde));
    });
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged,
            ui->DBGrid1->verticalHeader(), [this] { ui->DBGrid1->verticalHeader()->viewport()->update(); });
    connect(m_timer1, &QTimer::timeout, this, obsluha([this] { Timer1Timer(); }));
}

// ----------------------------------------------------------------------------
// Start-up and shutdown

void TForm1::FormCreate() {
    // A viewer may still run from an earlier run of the program.
    ukonci_stare_prohlizece();
    m_start = cti_parametry(m_argumenty);
    m_dataqr = DataQr();
    m_stav.vynuluj();
    m_db->nastav(cti_nastaveni_db(m_db->nastaveni()));
    // The path is built from the working folder of this moment; a later change of the folder does
    // not move the trace file.
    m_db->nastavTrace(QDir::current().filePath(u"monitor.sql"_s));
    zmnaskinu1Click(true);
}

// Prepares the window for its layout: the form is cleared, the condition for unprocessed records
// is set, and the layout then decides what is opened. The approval layout replaces the condition
// by that of its mode before the overview is opened, since otevriPrehled reads m_podminka.
void TForm1::FormShow() {
    // Showing events raised while zmnaskinu1Click changes the style end here; otherwise a change
    // of style would clear a form that is being filled in.
    if (m_stav.styl_prepina)
        return;
    Button3Click();
    m_podminka = podminka_nezpracovane();
    switch (rozvrzeni()) {
    case Rozvrzeni::Samostatny:
        otevriPrehled();
        break;
    case Rozvrzeni::Zaznam:
        // No otevriPrehled is needed before this call: in the record layout DBGrid1DblClick loads
        // the overview itself through zobrazeniZaznamu.
        DBGrid1DblClick();
        return; // no update check in the record view
    case Rozvrzeni::Schvalovani:
        m_podminka = podminka_rezimu(m_start.rezim, m_start.rada);
        if (zakazane_schvalovani(m_start.rezim)) {
            ui->Button7->setEnabled(false);
            ui->Button15->setEnabled(false);
            ui->Button13->setEnabled(false);
            m_stav.zarazeni_ceka = false;
            ui->Button16->setEnabled(false);
        }
        otevriPrehled();
        schvalovaciPohled();
        // otevriPrehled has made row 0 current, so the first record opens at once. With no rows
        // there is nothing to open and the form stays cleared.
        if (m_model->rowCount() > 0)
            DBGrid1DblClick();
        break;
    }
    barvaPorcis();
    m_timer1->start();
}

// This goes one way: the panels and Button14 hidden here are not shown again by the clearing of
// the form. Just tlfok can return, through akt_tel.
void TForm1::schvalovaciPohled() {
    ui->Panel6->show();
    ui->tlfok->hide();
    ui->JvCaptionPanel2->hide();
    ui->JvCaptionPanel5->hide();
    ui->JvCaptionPanel6->show();
    ui->Button14->hide();
    ui->Memo3->setReadOnly(true);
    barvaMemo(ui->Memo1, QPalette::Window);
    barvaMemo(ui->Memo2, QPalette::Window);
}

void TForm1::Timer1Timer() {
    // The update check runs here once the window is shown.
}

void TForm1::FormClose() {
    // No scanner is held yet; the close goes on normally.
}

void TForm1::FormDestroy() {
    // Set before the clean-up starts, so that a clean-up that fails is not tried again by the
    // destructor.
    m_zniceno = true;
    uklid_pri_ukonceni(*m_db, m_start.rezim);
    m_prohlizec->zavri();
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Running FormShow then would clear the form the user is working on, so it is left
    // to shows made by the program.
    if (!e->spontaneous())
        hlidej([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* e) {
    hlidej([this] { FormClose(); });
    // Accepted after hlidej, so an error in FormClose is reported but does not keep the window
    // open.
    e->accept();
}

// Installed on the whole application, so o can be any object of any window, and the type is
// checked before a cast. Returning true swallows the event; false or the base call lets it go on
// to its receiver.
bool TForm1::eventFilter(QObject* o, QEvent* e) {
    // A right click opens the context menu over the current row and keeps the selection:
    // the grid's own handling would move the current row and replace a multi-selection.
    if (o == ui->DBGrid1->viewport() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
        return true;
    if (o == ui->Panel8 && e->type() == QEvent::Resize) {
        // Queued, so the viewer is resized after the panel has finished handling its own event and
        // has its new size. hlidej stands inside the queued call, as the outer one is long gone
        // when it runs.
        QMetaObject::invokeMethod(
            this, [this] { hlidej([this] { m_prohlizec->FormResize(); }); }, Qt::QueuedConnection);
        return false;
    }
    if (e->type() == QEvent::FocusOut)
        opousteniPole(o, static_cast<QFocusEvent*>(e));
    if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        // Keys of other windows, such as dialogs, keep their own meaning of Enter, and so do
        // combinations with Ctrl or Alt. Shift is not excluded, so Shift+Enter also moves on.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && w->window() == this &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Multi-line texts take Enter as a new line, buttons as a press.
            for (QWidget* p = w; p && p != this; p = p->parentWidget())
                if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p) ||
                    qobject_cast<QAbstractButton*>(p))
                    return false;
            // Returning true after the move keeps the key from the old field, which would
            // otherwise handle Enter as well.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ----------------------------------------------------------------------------
// Clearing and the document type

void TForm1::Button3Click() {
    // Brings the window back to an empty form: the viewer is closed, fields are unlocked and
    // emptied, m_stav is cleared and the buttons return to their starting state. FormShow calls it
    // first, and DBGrid1DblClick before each record except when a PDF is being replaced.
    m_prohlizec->zavri();
    akt_tel(false);
    ui->JvCaptionPanel3->setEnabled(false);
    ui->mess_id->clear();
    ui->Label15->clear();

    ui->JvDateEdit4->setEnabled(true);
    ui->Button7->setEnabled(false);
    ui->Button15->setEnabled(false);
    ui->Button13->setEnabled(false);
    m_stav.zarazeni_ceka = false;
    ui->Button16->setEnabled(false);

    // With JvDateEdit4 above, these are the same thirteen fields that zamkniPole locks. A field
    // added to one list belongs in the other, or it would stay locked after a read-only record.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Edit10, ui->Edit3, ui->Edit1, ui->Edit2, ui->Edit4,
                                                      ui->Edit5, ui->JvDateEdit1, ui->JvDateEdit2,
                                                      ui->JvDateEdit3, ui->Edit6, ui->Edit7, ui->Edit8})
        w->setEnabled(true);

    for (QLineEdit* e :
         {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7, ui->Edit8, ui->Edit11})
        e->clear();
    ui->Edit9->setEditText(u"Kč"_s);
    ui->JvDateEdit1->setDate({});
    ui->JvDateEdit2->setDate({});
    ui->JvDateEdit3->setDate({});
    // The received date starts as today, while the three invoice dates start empty.
    ui->JvDateEdit4->setDate(QDate::currentDate());
    ui->Edit10->setEditText(QString());
    ui->Panel2->clear();

    m_stav.vycisti();

    ui->JvCaptionPanel8->hide();
    ui->Memo2->clear();
    ui->JvCaptionPanel9->hide();
    ui->Memo3->clear();
    ui->JvCaptionPanel6->hide();

    ui->Button4->setEnabled(false);
    ui->Button1->setEnabled(true);
    ui->Button2->setEnabled(true);

    {
        // setChecked calls the toggled handlers at once, and they would tick the opposite box
        // again. With the flag set they return immediately, which is how both boxes can be off
        // together. The inner block ends the flag before the remaining controls are set.
        Priznak cisti(m_stav.cisti);
        ui->CheckBox3->setChecked(false);
        ui->CheckBox4->setChecked(false);
        ui->GroupBox1->setEnabled(false);
        // In single selection the current row stays marked; just a multiple selection is dropped.
        if (vicenasobnyVyber())
            ui->DBGrid1->selectionModel()->clearSelection();
    }

    ui->JvCaptionPanel3->show();
    ui->Button10->setEnabled(false);
    ui->Button11->setEnabled(false);
    ui->Button12->setEnabled(false);
}

void TForm1::obnovPismena() {
    ui->JvCaptionPanel3->setEnabled(true);
    ui->JvCaptionPanel3->show();
    ui->JvCaptionPanel3->repaint();
    // A locked date field is enabled for one immediate repaint and then locked again, so its state
    // is the same before and after.
    if (!ui->JvDateEdit4->isEnabled()) {
        ui->JvDateEdit4->setEnabled(true);
        ui->JvDateEdit4->repaint();
        ui->JvDateEdit4->setEnabled(false);
    }
    // Pending events are handled here, before the caller goes on. CheckBox3Click and
    // CheckBox4Click set jiny_doklad and the selection mode after this point, so a handler that
    // runs now still sees the old values.
    QCoreApplication::processEvents();
}

void TForm1::CheckBox3Click() {
    if (m_stav.cisti)
        return;
    // Keeps the two boxes opposite. If this changes CheckBox4, its handler runs inside this call
    // and sets CheckBox3 to the value it already has, which emits nothing, so the exchange ends
    // there. The rest of this handler then runs last.
    ui->CheckBox4->setChecked(!ui->CheckBox3->isChecked());
    if (ui->CheckBox3->isChecked()) {
        obnovPismena();
        m_stav.jiny_doklad = false;
        nastavVicenasobnyVyber(false);
        if (ui->Edit3->text().isEmpty())
            akt_tel(true);
        ui->Button10->setEnabled(true);
        ui->Button11->setEnabled(true);
    } else {
        ui->JvCaptionPanel3->setEnabled(false);
        ui->JvCaptionPanel3->hide();
        m_stav.jiny_doklad = true;
        nastavVicenasobnyVyber(true);
        akt_tel(false);
        ui->Button10->setEnabled(false);
        ui->Button11->setEnabled(false);
    }
}

void TForm1::CheckBox4Click() {
    if (m_stav.cisti)
        return;
    // When CheckBox3 was ticked, this runs CheckBox3Click first, which also turns off the phone
    // icon and Button10 and Button11. When both boxes were off after clearing, that handler does
    // not run and the branch below does the switch alone.
    ui->CheckBox3->setChecked(!ui->CheckBox4->isChecked());
    if (!ui->CheckBox3->isChecked()) {
        ui->JvCaptionPanel3->setEnabled(false);
        ui->JvCaptionPanel3->hide();
        m_stav.jiny_doklad = true;
        nastavVicenasobnyVyber(true);
    } else {
        obnovPismena();
        m_stav.jiny_doklad = false;
        nastavVicenasobnyVyber(false);
    }
}

void TForm1::akt_tel(bool aktivni) {
    // The rule weighs the layout, the request and the text of Edit3, so a call with true may still
    // leave the icon hidden. Nechat changes nothing, whatever state the icon was in.
    switch (akt_tel_pravidlo(samostatny(), aktivni, ui->Edit3->text())) {
    case Telefon::Nechat:
        break;
    case Telefon::Ukazat:
        ui->tlfok->show();
        ui->tlfok->setEnabled(true);
        break;
    case Telefon::Skryt:
        ui->tlfok->hide();
        ui->tlfok->setEnabled(false);
        break;
    }
}

// ----------------------------------------------------------------------------
// Menus and panel toggles

bool TForm1::PopupMenu1Popup() {
    // Sets up the actions for the current row and tells the caller whether to open the menu at
    // all. Without a current row radekText gives an empty string.
    const MenuPrehledu m =
        menu_prehledu(samostatny(), m_stav.nacten(), ui->CheckBox4->isChecked(), radekText(u"odmitnuta"_s));
    if (m.jenPripojit) {
        ui->zobrazitzznam1->setVisible(false);
        ui->zruitzznam1->setVisible(false);
        m_oddelovac1->setVisible(false);
    }
    if (m.vse) {
        // The actions keep their visibility from the previous opening, so the full menu has to
        // show again what the short one hid. A cancelled record can still be displayed, but
        // neither cancelled again nor given a new PDF.
        ui->zobrazitzznam1->setVisible(true);
        ui->zruitzznam1->setVisible(true);
        m_oddelovac1->setVisible(true);
        ui->novpipojenPDFfaktury1->setVisible(true);
        ui->zruitzznam1->setEnabled(!m.zruseny);
        ui->novpipojenPDFfaktury1->setEnabled(!m.zruseny);
        ui->zobrazitzznam1->setText(popis_zobrazeni(m.zruseny));
    }
    return m.otevrit;
}

void TForm1::Button10Click() {
    // isHidden reads the panel's own flag. isVisible would also be false while a parent is hidden,
    // and the toggle would then go the wrong way.
    ui->JvCaptionPanel8->setVisible(ui->JvCaptionPanel8->isHidden());
}

void TForm1::Button11Click() {
    // Closing is possible at any time; opening needs a loaded document or an opened record.
    if (!ui->JvCaptionPanel9->isHidden())
        ui->JvCaptionPanel9->hide();
    else if (m_stav.nacten() || !m_stav.otevreny_zaznam.isEmpty())
        ui->JvCaptionPanel9->show();
}

void TForm1::JvCaptionPanel8ButtonClick() {
    ui->JvCaptionPanel8->hide();
}

void TForm1::JvCaptionPanel9ButtonClick() {
    ui->JvCaptionPanel9->hide();
}

// Reads the stored style index, moves on to the next one unless the program is starting, applies
// it and writes it back. The flag covers the whole method, including processEvents, so a show
// event caused by the change does not run FormShow.
void TForm1::zmnaskinu1Click(bool pri_startu) {
    Priznak prepina(m_stav.styl_prepina);
    int index = cti_styl(soubor_nastaveni());
    if (!pri_startu)
        index = dalsi_styl(index);
    m_stav.styl = index;
    const QString nazev = nazev_stylu(index);
    // An index without a name leaves the current style in place, but it is still stored and still
    // decides the accent colour.
    if (!nazev.isEmpty())
        pouzij_styl(nazev);
    QCoreApplication::processEvents();
    zapis_styl(soubor_nastaveni(), index);

    // Index 5 still takes the focus colour; from 6 on the system's caption colour is used.
    const QColor akcent = index > 5 ? barva_titulku_systemu() : barva_zamereni();
    for (JvCaptionPanel* p : {ui->JvCaptionPanel1, ui->JvCaptionPanel2, ui->JvCaptionPanel3,
                              ui->JvCaptionPanel4, ui->JvCaptionPanel5, ui->JvCaptionPanel6,
                              ui->JvCaptionPanel7, ui->JvCaptionPanel8, ui->JvCaptionPanel9})
        p->setCaptionColor(akcent);
    ui->Shape1->setPenColor(akcent);
    for (QLabel* l : {ui->Label1, ui->Label2}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, akcent);
        l->setPalette(p);
    }
}

// ----------------------------------------------------------------------------
// Overview and record opening

void TForm1::otevriPrehled() {
    // Emptied before the query, so that a query that fails leaves an empty grid and not the rows
    // of the previous condition.
    m_model->vyprazdni();
    // The record layout asks for the one record of the start parameters and ignores m_podminka;
    // the other layouts depend on it being set beforehand.
    const DotazPrehledu dotaz =
        rozvrzeni() == Rozvrzeni::Zaznam ? dotaz_zaznamu(m_start.porcis) : dotaz_prehledu(m_podminka);
    m_model->nastav(otevri(*m_db, dotaz));
    if (m_model->rowCount() > 0)
        nastavAktualniRadek(0);
}

// The box ticked last decides the condition. Unticking either one also unticks the other and
// returns to unprocessed records, so no ticked box is left beside a list it does not describe.
void TForm1::CheckBox1Click() {
    m_model->vyprazdni();
    if (ui->CheckBox1->isChecked()) {
        m_podminka = podminka_zrusene();
    } else {
        ui->CheckBox2->setChecked(false);
        m_podminka = podminka_nezpracovane();
    }
    otevriPrehled();
}

void TForm1::CheckBox2Click() {
    m_model->vyprazdni();
    if (ui->CheckBox2->isChecked()) {
        m_podminka = podminka_poznamky();
    } else {
        ui->CheckBox1->setChecked(false);
        m_podminka = podminka_nezpracovane();
    }
    otevriPrehled();
}

// Gives -1 when no row is current or the index lies beyond the rows of the model; callers must
// check this before asking the model for a row.
int TForm1::aktualniRadek() const {
    const QModelIndex i = ui->DBGrid1->currentIndex();
    return i.isValid() && i.row() < m_model->rowCount() ? i.row() : -1;
}

void TForm1::nastavAktualniRadek(int radek) {
    const QModelIndex i = m_model->index(radek, 0);
    // In multiple selection the current row moves without touching the marked rows. In single
    // selection the whole row is marked, replacing the previous one.
    const auto jak = vicenasobnyVyber() ? QItemSelectionModel::NoUpdate
                                        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    ui->DBGrid1->selectionModel()->setCurrentIndex(i, jak);
}

bool TForm1::vicenasobnyVyber() const {
    // The selection mode of the grid is itself the state; there is no separate flag that could
    // disagree with it.
    return ui->DBGrid1->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TForm1::nastavVicenasobnyVyber(bool ano) {
    if (ano == vicenasobnyVyber())
        return;
    ui->DBGrid1->setSelectionMode(ano ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
    // Leaving multi-selection forgets the selected rows; the current row stays selected.
    ui->DBGrid1->selectionModel()->clearSelection();
    // Clearing the selection leaves the current index alone, so the current row is still known
    // here and can be marked again.
    if (!ano && aktualniRadek() >= 0)
        nastavAktualniRadek(aktualniRadek());
}

QList<int> TForm1::vybraneRadky() const {
    QList<int> r;
    for (const QModelIndex& i : ui->DBGrid1->selectionModel()->selectedRows())
        r.append(i.row());
    // The selection model promises no order of rows, so they are sorted and the caller gets them
    // from top to bottom.
    std::sort(r.begin(), r.end());
    return r;
}

QString TForm1::radekText(const QString& sloupec) const {
    const int r = aktualniRadek();
    return r < 0 ? QString() : text_sloupce(m_model->radek(r), sloupec);
}

QString TForm1::messId() const {
    // The label itself holds the id, so clearing the form in Button3Click also forgets it.
    return ui->mess_id->text();
}
void TForm1::setMessId(const QString& id) {
    ui->mess_id->setText(id);
}

void TForm1::ukazosoby() {
    // Works from the current row of the overview, not from m_zaznam, so it can be called before
    // the full record is read.
    ui->Label15->setText(osoby_zaznamu(*m_db, radekText(u"porsken"_s)));
}

void TForm1::zobrazeniZaznamu() {
    otevriPrehled();
    ui->JvCaptionPanel4->hide();
    ui->JvCaptionPanel5->hide();
    ui->Button14->hide();
    ui->Button8->setEnabled(false);
    ui->Button15->setEnabled(false);
    ui->zobrazitodmtnut1->setEnabled(false);
    ukazosoby();
}

void TForm1::zamkniPole(bool zamknout) {
    // The currency in Edit9 is not in this list and stays as it is. Button3Click unlocks the rest.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->JvDateEdit4, ui->Edit10, ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5,
             ui->JvDateEdit1, ui->JvDateEdit2, ui->JvDateEdit3, ui->Edit6, ui->Edit7, ui->Edit8})
        w->setEnabled(!zamknout);
}

void TForm1::barvaMemo(QWidget* memo, QPalette::ColorRole role) {
    // The argument must be a QPlainTextEdit, as the cast is not checked. Its background is drawn
    // by the viewport, and a palette role is used instead of a fixed colour so that it follows the
    // palette.
    auto* m = static_cast<QPlainTextEdit*>(memo);
    m->viewport()->setBackgroundRole(role);
    m->viewport()->setAutoFillBackground(true);
}

void TForm1::barvaPorcis() {
    QPalette p = ui->Edit11->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::red);
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
    ui->Edit11->setPalette(p);
}

// Opens the current row of the overview in the form; the context menu, a double-click and FormShow
// all come here. In the record layout the overview is reloaded first, so that its one row is
// current before it is looked up.
void TForm1::DBGrid1DblClick() {
    const bool zaznamovyPohled = rozvrzeni() == Rozvrzeni::Zaznam;
    if (zaznamovyPohled)
        zobrazeniZaznamu();
    if (!ui->JvCaptionPanel7->isHidden() || m_stav.nacten())
        return;
    // A double-click queued while a record is being opened does not start a second opening
    // in the middle of the first: the form would mix the two records.
    if (m_otevira)
        return;
    const int radek = aktualniRadek();
    if (radek < 0)
        return; // nothing to open
    // A copy of the current row: the steps below let pending events run, and one of them
    // may reopen the overview.
    const DbRadek r = m_model->radek(radek);
    // Held to the end of the method on all paths, including an early return or an error, so the
    // next opening is not blocked by a failed one.
    Priznak otevira(m_otevira);
    if (!m_stav.nahrada_pdf)
        Button3Click();

    ui->JvCaptionPanel3->setEnabled(true);
    // Button3Click has just unticked this box, so ticking it runs CheckBox3Click, which enables
    // the identification panel and returns the grid to single selection.
    ui->CheckBox3->setChecked(true);
    ui->GroupBox1->setEnabled(false);
    // Has to follow the tick above, because that enables JvCaptionPanel3 again. jen_cteni is read
    // further down, where the buttons and fields are decided.
    if (text_sloupce(r, u"odmitnuta"_s) == Odmitnuta::zrusena) {
        m_stav.jen_cteni = true;
        ui->Button4->setEnabled(false);
        ui->JvCaptionPanel3->setEnabled(false);
    }

    // The busy panel, centred on the window, for as long as the record is being read.
    JvCaptionPanel* busy = ui->JvCaptionPanel10;
    ui->JvSpecialProgress2->start();
    // Half the window minus half the panel: in the 1224 wide window a panel 300 wide would start
    // at 612 - 150 = 462.
    busy->move(width() / 2 - busy->width() / 2, height() / 2 - busy->height() / 2);
    // zmnaskinu1Click does not recolour this panel, so it takes over the current accent colour
    // each time it is shown.
    busy->setCaptionColor(ui->JvCaptionPanel1->captionColor());
    busy->show();
    busy->raise();
    QCoreApplication::processEvents();
    // Hides the busy panel however the method ends, an error included. It is declared after
    // otevira and so destroyed before it: the events run in its destructor still find m_otevira
    // set, and a queued double-click is refused.
    struct Skryj {
        TForm1* okno;
        ~Skryj() {
            okno->ui->JvSpecialProgress2->stop();
            okno->ui->JvCaptionPanel10->hide();
            QCoreApplication::processEvents();
        }
    } skryj{this};

    m_stav.otevreny_zaznam = text_sloupce(r, u"porsken"_s);
    // The overview row r carries the key; the form is filled from this full record, which stays in
    // m_zaznam because zblobu takes the PDF from it later.
    m_zaznam = nacti_zaznam(*m_db, m_stav.otevreny_zaznam);
    wait_ms(100);

    const ZaznamZasobniku z = zaznam_z_radku(m_zaznam);
    vypln_formular(*m_formular, z);
    // A record without a number shows an empty field, not 0.
    ui->Edit11->setText(z.porcis ? QString::number(*z.porcis) : QString());
    barvaPorcis();

    // The record layout shows the note panel even when the note is empty, and lets it grow by
    // lifting its height limit. Elsewhere an empty note leaves it hidden.
    if (!z.poznamka.isEmpty() || zaznamovyPohled) {
        ui->Memo1->setPlainText(z.poznamka);
        ui->JvCaptionPanel6->show();
        if (zaznamovyPohled) {
            ui->JvCaptionPanel6->setMaximumHeight(QWIDGETSIZE_MAX);
            ui->JvCaptionPanel6->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        }
    }
    if (!z.text_email.isEmpty()) {
        ui->Button10->setEnabled(true);
        ui->Memo2->setPlainText(z.text_email);
    }
    if (!z.vlozeno_poznamka.isEmpty()) {
        ui->Memo3->setPlainText(z.vlozeno_poznamka);
        // This note is shown at once, whereas the e-mail text above waits in Memo2 until Button10
        // opens its panel.
        ui->JvCaptionPanel9->show();
    }

    wait_ms(100);
    const QString pdf = program_folder() + u"_opravaf.pdf"_s;
    // One file name serves all records, so the previous PDF is removed first; otherwise it could
    // appear under this record if no new file were written.
    QFile::remove(pdf);
    // Reads Edit1 and Edit5 back from the controls, so it must come after vypln_formular.
    ui->Panel2->setText(stav_nacteni(ui->Edit1->text(), ui->Edit5->text(), z.vlozeno));
    wait_ms(100);
    zblobu(pdf);
    wait_ms(100);
    m_prohlizec->UkazPDF(pdf);
    ui->Button12->setEnabled(true);

    // The decision is taken in one place from the read-only state, the start parameters, the
    // layout and two columns of the overview row; the code below carries it out.
    const OvladaniZaznamu o = ovladani_zaznamu({m_stav.rusi || m_stav.jen_cteni, !m_argumenty.isEmpty(),
                                                m_start.rezim, zaznamovyPohled, text_sloupce(r, u"komplet"_s),
                                                r.jeNull(u"porcis"_s)});
    if (o.zamknoutPole) {
        zamkniPole(true);
    } else {
        ui->Button4->setEnabled(o.ulozit);
        // These buttons are switched on but not off here, relying on Button3Click having disabled
        // them. Button1 and Button2 are the reverse: clearing enables them and a record may take
        // them away.
        if (o.overuje)
            ui->Button7->setEnabled(true);
        if (o.bezOvereni)
            ui->Button15->setEnabled(true);
        if (o.zaradit) {
            ui->Button13->setEnabled(true);
            ui->Button16->setEnabled(true);
        }
        if (o.zakazatVstup) {
            ui->Button1->setEnabled(false);
            ui->Button2->setEnabled(false);
        }
    }
    // Needed again in the record layout too: zobrazeniZaznamu filled Label15, but the clearing
    // that followed emptied it.
    ukazosoby();
}

void TForm1::zblobu(const QString& soubor) {
    // The qualifier is required: inside the class the plain name finds this one-argument method
    // and hides the free function.
    vorna::zblobu(m_zaznam, soubor);
}
