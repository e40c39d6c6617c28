// The e-mail documents window: layout, counters, sort order, column layout file, remembered
// position, context menu and the busy panel while a batch is prepared.
#include "gui/seznam_email/seznam_email.h"
#include "flows/davka/nahled.h"
#include "gui/dialogs/velikost_okna.h"
#include "core/register/stavy.h"
#include <QKeyEvent>
#include <QFontMetrics>
#include <QStyle>
#include "core/common/dialogy.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// A panel with a coloured title strip on top; `obsah` receives the panel's controls.
QFrame* panel_s_titulkem(QWidget* rodic, const QString& nazev, const QString& titulek, QLabel*& pruh,
                         QVBoxLayout*& obsah) {
    auto* p = new QFrame(rodic);
    p->setObjectName(nazev);
    p->setFrameShape(QFrame::StyledPanel);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    pruh = new QLabel(titulek, p);
    pruh->setObjectName(nazev + u"_titulek"_s);
    pruh->setAutoFillBackground(true);
    pruh->setContentsMargins(6, 2, 6, 2);
    QFont f = pruh->font();
    f.setBold(true);
    pruh->setFont(f);
    l->addWidget(pruh);
    obsah = new QVBoxLayout;
    obsah->setContentsMargins(4, 4, 4, 4);
    l->addLayout(obsah, 1);
    return p;
}

void obarvi(QLabel* pruh, const QColor& barva) {
    QPalette pal = pruh->palette();
    pal.setColor(QPalette::Window, barva);
    pal.setColor(QPalette::WindowText, barva.lightnessF() > 0.6 ? Qt::black : Qt::white);
    pruh->setPalette(pal);
}

} // namespace

Tseznam::Tseznam(DbSpojeni& db, bool& zarchivu, QWidget* parent)
    : QDialog(parent), m_db(db), m_zarchivu(zarchivu), m_barva(QColor(0, 84, 147)) {
    setObjectName(u"seznam"_s);
    setWindowTitle(u"Vorna - zasobník PDF"_s);
    setModal(true);
    // Resizable; the size the operator gave it is remembered on this workstation.
    resize(vorna::zapamatovana_velikost(u"seznam"_s).value_or(QSize(632, 614)));

    auto* hlavni = new QVBoxLayout(this);
    hlavni->setContentsMargins(0, 0, 0, 0);
    hlavni->setSpacing(0);

    // "přehled": the title and the three counters.
    QVBoxLayout* obsah = nullptr;
    m_panel2 = panel_s_titulkem(this, u"JvCaptionPanel2"_s, u"přehled"_s, m_titulek2, obsah);
    auto* panel1 = new QLabel(u"Seznam dokladů z emailu"_s, m_panel2);
    panel1->setObjectName(u"Panel1"_s);
    panel1->setAlignment(Qt::AlignCenter);
    QFont f = panel1->font();
    f.setBold(true);
    f.setPixelSize(16);
    panel1->setFont(f);
    obsah->addWidget(panel1);
    auto* pocty = new QHBoxLayout;
    m_label1 = new QLabel(m_panel2);
    m_label1->setObjectName(u"Label1"_s);
    m_label2 = new QLabel(m_panel2);
    m_label2->setObjectName(u"Label2"_s);
    m_label2->setAlignment(Qt::AlignCenter);
    m_label3 = new QLabel(m_panel2);
    m_label3->setObjectName(u"Label3"_s);
    m_label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pocty->addWidget(m_label1, 1);
    pocty->addWidget(m_label2, 2);
    pocty->addWidget(m_label3, 1);
    obsah->addLayout(pocty);
    hlavni->addWidget(m_panel2);

    // "seznam": the grid.
    m_panel1 = panel_s_titulkem(this, u"JvCaptionPanel1"_s, u"seznam"_s, m_titulek1, obsah);
    m_grid = new QTableView(m_panel1);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_model = new SeznamModel(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView* titulky = m_grid->horizontalHeader();
    titulky->setSectionsClickable(true);
    titulky->setSectionsMovable(true);
    titulky->setSectionResizeMode(QHeaderView::Interactive);
    titulky->setHighlightSections(true);
    titulky->setMouseTracking(true);
    // The hand cursor over the title row, the default one elsewhere.
    titulky->setCursor(Qt::PointingHandCursor);
    QFont ft = titulky->font();
    ft.setItalic(true);
    titulky->setFont(ft);
    for (int i = 0; i < SeznamModel::sloupce().size(); ++i)
        if (SeznamModel::sloupce().at(i).sirka > 0)
            m_grid->setColumnWidth(i, SeznamModel::sloupce().at(i).sirka);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    obsah->addWidget(m_grid);
    hlavni->addWidget(m_panel1, 1);

    // Panel5 with "zpět".
    auto* panel5 = new QFrame(this);
    panel5->setObjectName(u"Panel5"_s);
    auto* dole = new QHBoxLayout(panel5);
    m_button6 = new QPushButton(u"zpět"_s, panel5);
    m_button6->setObjectName(u"Button6"_s);
    m_button6->setAutoDefault(false);
    dole->addStretch();
    dole->addWidget(m_button6);
    dole->addStretch();
    hlavni->addWidget(panel5);

    // The context menu of the grid.
    m_popup1 = new QMenu(this);
    m_popup1->setObjectName(u"PopupMenu1"_s);
    QAction* y1 = m_popup1->addAction(u"zařadit nezpracovaný doklad"_s);
    y1->setObjectName(u"y1"_s);
    QAction* vse = m_popup1->addAction(u"zařadit všechny nezpracované"_s);
    vse->setObjectName(u"zaaditvechnynezpracovan1"_s);
    m_popup1->addSeparator();
    QAction* nahled = m_popup1->addAction(u"zobrazit PDF dokladu"_s);
    nahled->setObjectName(u"zobrazitPDFdokladu1"_s);

    // The busy panel, shown while a batch is prepared.
    m_panel10 = panel_s_titulkem(this, u"JvCaptionPanel10"_s, u"...zpracování, strpení..."_s, m_titulek10, obsah);
    auto* indikator = new QProgressBar(m_panel10);
    indikator->setObjectName(u"ActivityIndicator1"_s);
    indikator->setRange(0, 0);
    indikator->setTextVisible(false);
    obsah->addWidget(indikator);
    m_panel10->resize(175, 89);
    m_panel10->hide();

    const auto hlidane = [](auto f) { return [f] { hlidej(f); }; };
    connect(m_button6, &QPushButton::clicked, this, hlidane([this] { Button6Click(); }));
    connect(titulky, &QHeaderView::sectionClicked, this,
            [this](int i) { hlidej([this, i] { DBGrid1TitleClick(i); }); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, hlidane([this] { DBGrid1DblClick(); }));
    // Tab leaves the list; Enter queues the current document.
    m_grid->setTabKeyNavigation(false);
    m_grid->installEventFilter(this);
    connect(y1, &QAction::triggered, this, hlidane([this] { y1Click(); }));
    connect(vse, &QAction::triggered, this, hlidane([this] { zaaditvechnynezpracovan1Click(); }));
    connect(nahled, &QAction::triggered, this, hlidane([this] { zobrazitPDFdokladu1Click(); }));
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& kde) { m_popup1->popup(m_grid->viewport()->mapToGlobal(kde)); });
    m_priprava = new PripravaNaPozadi(this);
    connect(m_priprava, &PripravaNaPozadi::skoncila, this, [this] { hlidej([this] { dokonciPripravu(); }); });
    FormCreate();
}

Tseznam::~Tseznam() = default;

void Tseznam::FormCreate() {
    jennezpracovane = false;
}

void Tseznam::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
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
    if (!m_pripravuje)
        QDialog::reject();
}

void Tseznam::FormShow() {
    // A remembered size larger than this screen's free area is fitted to it.
    if (QScreen* s = screen())
        resize(vorna::velikost_na_obrazovce(size(), minimumSizeHint(), s->availableGeometry(), QMargins(8, 40, 8, 8)));
    const PoctyZprav p = pocty_zprav(m_db);
    m_label1->setText(text_celkem(p));
    m_label2->setText(text_prijato(p));
    m_label3->setText(text_odmitnuto(p));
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
    obarvi(m_titulek1, m_barva);
    obarvi(m_titulek2, m_barva);
    obarvi(m_titulek10, m_barva);
}

void Tseznam::otevriSeznam() {
    m_model->nastav(otevri_seznam(m_db, jennezpracovane, m_razeni));
    if (m_model->rowCount() > 0 && aktualniRadek() < 0)
        nastavAktualniRadek(0);
}

int Tseznam::aktualniRadek() const {
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Tseznam::nastavAktualniRadek(int radek) {
    if (radek < 0 || radek >= m_model->rowCount())
        return;
    m_grid->setCurrentIndex(m_model->index(radek, 0));
    m_grid->selectRow(radek);
}

void Tseznam::vratNaRadek(qint64 id) {
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->vysledek()[i].cele(u"id"_s) == id) {
            nastavAktualniRadek(i);
            return;
        }
    nastavAktualniRadek(0);
}

void Tseznam::DBGrid1TitleClick(int sloupec) {
    if (sloupec < 0 || sloupec >= SeznamModel::sloupce().size())
        return;
    const int r = aktualniRadek();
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
    m_panel10->move(width() / 2 - m_panel10->width() / 2, height() / 2 - m_panel10->height() / 2);
    m_panel10->show();
    m_panel10->raise();
    m_panel1->setEnabled(false);
    m_button6->setEnabled(false);
}

void Tseznam::dokonciPripravu() {
    m_panel10->hide();
    m_panel1->setEnabled(true);
    m_button6->setEnabled(true);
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
    uloz_rozlozeni_seznamu(m_grid->horizontalHeader()->saveState());
}

bool Tseznam::obnovRozlozeni() {
    const QByteArray stav = rozlozeni_seznamu();
    return !stav.isEmpty() && m_grid->horizontalHeader()->restoreState(stav);
}

namespace {
// A column never takes more than this share of the screen: one very long subject must not push
// the others out of sight.
constexpr int podilSloupce = 3;
} // namespace

void Tseznam::sloupcePodleObsahu() {
    const int nejvic = screen()->availableGeometry().width() / podilSloupce;
    m_grid->resizeColumnsToContents();
    for (int i = 0; i < SeznamModel::sloupce().size(); ++i)
        m_grid->setColumnWidth(i, qMin(nejvic, qMax(SeznamModel::sloupce().at(i).sirka, m_grid->columnWidth(i))));
}

void Tseznam::sirkaPodleSloupcu() {
    if (layout())
        layout()->activate();
    // The grid needs its columns, the row titles, its frame and room for a vertical scroll bar;
    // the window adds its own margins around the grid. Never narrower than now, never wider than
    // the screen.
    const int mrizka = m_grid->horizontalHeader()->length() + m_grid->verticalHeader()->width() +
                       2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    const int potreba = width() - m_grid->width() + mrizka;
    const int sirka = qMin(qMax(width(), potreba), screen()->availableGeometry().width());
    if (sirka != width())
        resize(sirka, height());
}

bool Tseznam::eventFilter(QObject* o, QEvent* e) {
    if (o == m_grid && e->type() == QEvent::KeyPress) {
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
    const QFontMetrics fm(m_grid->font());
    int nejdelsi = m_grid->horizontalHeader()->sectionSizeHint(stav);
    for (QStringView t : {StavZpravy::ceka, StavZpravy::zpracovan, StavZpravy::odmitnut})
        nejdelsi = qMax(nejdelsi, fm.horizontalAdvance(t.toString()) + 2 * m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12);
    if (m_grid->columnWidth(stav) < nejdelsi)
        m_grid->setColumnWidth(stav, nejdelsi);
    if (layout())
        layout()->activate();
    const int volno = m_grid->viewport()->width() - m_grid->horizontalHeader()->length();
    if (volno <= 0)
        return;
    // "odesilatel" and "předmět" are the columns cut first: they share what is free.
    m_grid->setColumnWidth(3, m_grid->columnWidth(3) + volno / 2);
    m_grid->setColumnWidth(4, m_grid->columnWidth(4) + volno - volno / 2);
}

void Tseznam::ulozPolohu() {
    uloz_polohu_seznamu(pos());
}
