// The e-mail documents window (its layout: seznam_email.ui): counters, sort order, column layout file, remembered
// position, context menu and the busy panel while a batch is prepared.
#include "gui/seznam_email/seznam_email.h"
#include "flows/davka/nahled.h"
#include "ui_seznam_email.h"
#include "gui/dialogs/velikost_okna.h"
#include "core/register/stavy.h"
#include <QKeyEvent>
#include <QFontMetrics>
#include <QStyle>
#include "core/common/dialogy.h"

#include <QCloseEvent>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// The strip shows the Window colour only because panel_s_titulkem turned on auto fill. The text
// colour follows the lightness: the default QColor(0, 84, 147) has (147 + 0) / 2 / 255, about
// 0.29, which is not above 0.6, so its text is white.
void obarvi(QLabel* pruh, const QColor& barva) {
    QPalette pal = pruh->palette();
    pal.setColor(QPalette::Window, barva);
    pal.setColor(QPalette::WindowText, barva.lightnessF() > 0.6 ? Qt::black : Qt::white);
    pruh->setPalette(pal);
}

} // namespace

Tseznam::Tseznam(DbSpojeni& db, bool& zarchivu, QWidget* parent)
    : QDialog(parent), m_db(db), m_zarchivu(zarchivu), m_barva(QColor(0, 84, 147)),
      ui(std::make_unique<Ui::Tseznam>()) {
    ui->setupUi(this);
    // Resizable; the size the operator gave it is remembered on this workstation.
    resize(vorna::zapamatovana_velikost(u"seznam"_s).value_or(QSize(632, 614)));
    pripravPrvky();
    propoj();
    m_priprava = new PripravaNaPozadi(this);
    connect(m_priprava, &PripravaNaPozadi::skoncila, this, [this] { hlidej([this] { dokonciPripravu(); }); });
    FormCreate();
}

void Tseznam::pripravPrvky() {
    // What the layout cannot describe: the title strips' margins, the heading's pixel size, the
    // grid's model and title row, the context menu.
    for (QLabel* pruh : {ui->JvCaptionPanel1_titulek, ui->JvCaptionPanel2_titulek, ui->JvCaptionPanel10_titulek})
        pruh->setContentsMargins(6, 2, 6, 2);
    QFont f = ui->Panel1->font();
    f.setPixelSize(16);
    ui->Panel1->setFont(f);

    m_model = new SeznamModel(this);
    ui->DBGrid1->setModel(m_model);
    QHeaderView* titulky = ui->DBGrid1->horizontalHeader();
    titulky->setSectionsClickable(true);
    titulky->setSectionsMovable(true);
    titulky->setSectionResizeMode(QHeaderView::Interactive);
    titulky->setMouseTracking(true);
    // The hand cursor over the title row, the default one elsewhere.
    titulky->setCursor(Qt::PointingHandCursor);
    QFont ft = titulky->font();
    ft.setItalic(true);
    titulky->setFont(ft);
    for (int i = 0; i < SeznamModel::sloupce().size(); ++i)
        if (SeznamModel::sloupce().at(i).sirka > 0)
            ui->DBGrid1->setColumnWidth(i, SeznamModel::sloupce().at(i).sirka);

    m_popup1 = new QMenu(this);
    m_popup1->setObjectName(u"PopupMenu1"_s);
    m_popup1->addAction(ui->y1);
    m_popup1->addAction(ui->zaaditvechnynezpracovan1);
    m_popup1->addSeparator();
    m_popup1->addAction(ui->zobrazitPDFdokladu1);
}

void Tseznam::propoj() {
    const auto hlidane = [](auto f) { return [f] { hlidej(f); }; };
    connect(ui->Button6, &QPushButton::clicked, this, hlidane([this] { Button6Click(); }));
    connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int i) { hlidej([this, i] { DBGrid1TitleClick(i); }); });
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, hlidane([this] { DBGrid1DblClick(); }));
    // Tab leaves the list (the layout sets it); Enter queues the current document.
    ui->DBGrid1->installEventFilter(this);
    connect(ui->y1, &QAction::triggered, this, hlidane([this] { y1Click(); }));
    connect(ui->zaaditvechnynezpracovan1, &QAction::triggered, this,
            hlidane([this] { zaaditvechnynezpracovan1Click(); }));
    connect(ui->zobrazitPDFdokladu1, &QAction::triggered, this, hlidane([this] { zobrazitPDFdokladu1Click(); }));
    connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& kde) {
        m_popup1->popup(ui->DBGrid1->viewport()->mapToGlobal(kde));
    });
}

Tseznam::~Tseznam() = default;

QTableView* Tseznam::mrizka() const {
    return ui->DBGrid1;
}

// Runs as the last step of the constructor, so a caller has to set the flag after constructing the
// window. otevriSeznam reads it at each query.
void Tseznam::FormCreate() {
    jennezpracovane = false;
}

void Tseznam::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when the window is
    // restored after being minimised; they must not reload the list or move the window.
    if (!e->spontaneous())
        hlidej([this] { FormShow(); });
}

void Tseznam::closeEvent(QCloseEvent* e) {
    // A batch being prepared is finished first.
    if (m_pripravuje) {
        e->ignore();
        return;
    }
    ulozPolohu();
    vorna::zapamatuj_velikost(*this, u"seznam"_s);
    QDialog::closeEvent(e);
}

void Tseznam::reject() {
    // Escape arrives here without a close event, so the guard of closeEvent alone would not keep
    // the window open during a preparation.
    if (!m_pripravuje)
        QDialog::reject();
}

void Tseznam::FormShow() {
    // A remembered size larger than this screen's free area is fitted to it.
    if (QScreen* s = screen())
        resize(vorna::velikost_na_obrazovce(size(), minimumSizeHint(), s->availableGeometry(), QMargins(8, 40, 8, 8)));
    const PoctyZprav p = pocty_zprav(m_db);
    ui->Label1->setText(text_celkem(p));
    ui->Label2->setText(text_prijato(p));
    ui->Label3->setText(text_odmitnuto(p));
    barvyPanelu();
    otevriSeznam();
    if (!obnovRozlozeni())
        sloupcePodleObsahu();
    sirkaPodleSloupcu();
    dorovnejSloupce();

    // The position of the last run; the first time centred on the main window.
    if (const std::optional<QPoint> poloha = poloha_seznamu())
        move(*poloha);
    else if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void Tseznam::barvyPanelu() {
    obarvi(ui->JvCaptionPanel1_titulek, m_barva);
    obarvi(ui->JvCaptionPanel2_titulek, m_barva);
    obarvi(ui->JvCaptionPanel10_titulek, m_barva);
}

// Loading resets the model, which clears the grid's current row, so the first row becomes current.
// A caller that wants to stay on its document has to remember the id beforehand and call
// vratNaRadek afterwards. An empty list leaves no current row.
void Tseznam::otevriSeznam() {
    m_model->nastav(otevri_seznam(m_db, jennezpracovane, m_razeni));
    if (m_model->rowCount() > 0 && aktualniRadek() < 0)
        nastavAktualniRadek(0);
}

int Tseznam::aktualniRadek() const {
    const QModelIndex i = ui->DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Tseznam::nastavAktualniRadek(int radek) {
    if (radek < 0 || radek >= m_model->rowCount())
        return;
    ui->DBGrid1->setCurrentIndex(m_model->index(radek, 0));
    ui->DBGrid1->selectRow(radek);
}

// Searches by id because a row number means nothing after a new query: a document at row 7 may be
// at row 2 after sorting. If the id is no longer listed, the first row is taken.
void Tseznam::vratNaRadek(qint64 id) {
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->vysledek()[i].cele(u"id"_s) == id) {
            nastavAktualniRadek(i);
            return;
        }
    nastavAktualniRadek(0);
}

// The header passes the logical column number, which stays the index into sloupce() even after the
// user has dragged columns into another order.
void Tseznam::DBGrid1TitleClick(int sloupec) {
    if (sloupec < 0 || sloupec >= SeznamModel::sloupce().size())
        return;
    const int r = aktualniRadek();
    // The id has to be read before otevriSeznam replaces the result it comes from.
    const qint64 id = r >= 0 ? m_model->vysledek()[r].cele(u"id"_s) : -1;
    m_razeni.klik(SeznamModel::sloupce().at(sloupec).pole);
    otevriSeznam();
    vratNaRadek(id);
}

void Tseznam::DBGrid1DblClick() {
    pripravDavku(false);
}

void Tseznam::y1Click() {
    pripravDavku(false);
}

void Tseznam::zaaditvechnynezpracovan1Click() {
    pripravDavku(true);
}

void Tseznam::pripravDavku(bool vsechny) {
    if (m_pripravuje)
        return;
    const int zapamatovany = aktualniRadek();
    const DbVysledek& seznam = m_model->vysledek();
    const QVector<int> radky = radky_davky(seznam, zapamatovany, vsechny);
    if (!vsechny && !radky.isEmpty()) {
        const QString chyba = chyba_stavu_dokladu(seznam[radky.first()].text(u"stav"_s));
        if (!chyba.isEmpty()) {
            show_error(chyba, titulekSeznamu);
            return;
        }
    }
    if (radky.isEmpty()) {
        nastavAktualniRadek(zapamatovany);
        show_error(zadny_nezpracovany(), titulekSeznamu);
        return;
    }

    // The busy panel, centred on this window; the list takes no clicks meanwhile, and the window
    // goes on painting while the documents are written out in the background.
    QVector<DbRadek> vybrane;
    for (int i : radky)
        vybrane << seznam[i];
    m_idPredPripravou = zapamatovany >= 0 ? seznam[zapamatovany].cele(u"id"_s) : -1;
    if (!m_priprava->spust(m_db.nastaveni(), m_db.traceCesta(), vybrane))
        return;
    m_pripravuje = true;
    ui->JvCaptionPanel10->move(width() / 2 - ui->JvCaptionPanel10->width() / 2, height() / 2 - ui->JvCaptionPanel10->height() / 2);
    ui->JvCaptionPanel10->show();
    ui->JvCaptionPanel10->raise();
    ui->JvCaptionPanel1->setEnabled(false);
    ui->Button6->setEnabled(false);
}

void Tseznam::dokonciPripravu() {
    ui->JvCaptionPanel10->hide();
    ui->JvCaptionPanel1->setEnabled(true);
    ui->Button6->setEnabled(true);
    m_pripravuje = false;
    if (const std::exception_ptr chyba = m_priprava->chyba())
        std::rethrow_exception(chyba);
    otevriSeznam();
    vratNaRadek(m_idPredPripravou);
    m_zarchivu = true;
    Button6Click();
}

void Tseznam::zobrazitPDFdokladu1Click() {
    const int r = aktualniRadek();
    if (r < 0)
        return;
    zobraz_nahled(m_db, m_model->vysledek()[r].cele(u"id"_s));
}

void Tseznam::Button6Click() {
    ulozRozlozeni();
    m_model->nastav({});
    ulozPolohu();
    vorna::zapamatuj_velikost(*this, u"seznam"_s);
    done(QDialog::Accepted);
}

void Tseznam::ulozRozlozeni() {
    uloz_rozlozeni_seznamu(ui->DBGrid1->horizontalHeader()->saveState());
}

bool Tseznam::obnovRozlozeni() {
    const QByteArray stav = rozlozeni_seznamu();
    return !stav.isEmpty() && ui->DBGrid1->horizontalHeader()->restoreState(stav);
}

namespace {
// A column never takes more than this share of the screen: one very long subject must not push
// the others out of sight.
constexpr int podilSloupce = 3;
} // namespace

void Tseznam::sloupcePodleObsahu() {
    const int nejvic = screen()->availableGeometry().width() / podilSloupce;
    ui->DBGrid1->resizeColumnsToContents();
    for (int i = 0; i < SeznamModel::sloupce().size(); ++i)
        ui->DBGrid1->setColumnWidth(i, qMin(nejvic, qMax(SeznamModel::sloupce().at(i).sirka, ui->DBGrid1->columnWidth(i))));
}

void Tseznam::sirkaPodleSloupcu() {
    if (layout())
        layout()->activate();
    // The grid needs its columns, the row titles, its frame and room for a vertical scroll bar;
    // the window adds its own margins around the grid. Never narrower than now, never wider than
    // the screen.
    const int mrizka = ui->DBGrid1->horizontalHeader()->length() + ui->DBGrid1->verticalHeader()->width() +
                       2 * ui->DBGrid1->frameWidth() + ui->DBGrid1->verticalScrollBar()->sizeHint().width();
    const int potreba = width() - ui->DBGrid1->width() + mrizka;
    const int sirka = qMin(qMax(width(), potreba), screen()->availableGeometry().width());
    if (sirka != width())
        resize(sirka, height());
}

bool Tseznam::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->DBGrid1 && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            if (aktualniRadek() >= 0)
                hlidej([this] { DBGrid1DblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tseznam::dorovnejSloupce() {
    const int stav = 5; // "stav"
    const QFontMetrics fm(ui->DBGrid1->font());
    int nejdelsi = ui->DBGrid1->horizontalHeader()->sectionSizeHint(stav);
    for (QStringView t : {StavZpravy::ceka, StavZpravy::zpracovan, StavZpravy::odmitnut})
        nejdelsi = qMax(nejdelsi, fm.horizontalAdvance(t.toString()) + 2 * ui->DBGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12);
    if (ui->DBGrid1->columnWidth(stav) < nejdelsi)
        ui->DBGrid1->setColumnWidth(stav, nejdelsi);
    if (layout())
        layout()->activate();
    const int volno = ui->DBGrid1->viewport()->width() - ui->DBGrid1->horizontalHeader()->length();
    if (volno <= 0)
        return;
    // "odesilatel" and "předmět" are the columns cut first: they share what is free.
    ui->DBGrid1->setColumnWidth(3, ui->DBGrid1->columnWidth(3) + volno / 2);
    ui->DBGrid1->setColumnWidth(4, ui->DBGrid1->columnWidth(4) + volno - volno / 2);
}

void Tseznam::ulozPolohu() {
    // pos() includes the window frame just as move() in FormShow does, so the window does not
    // drift from one opening to the next.
    uloz_polohu_seznamu(pos());
}
