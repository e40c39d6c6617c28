#include "gui/prehled/prehled_zaznamu.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/document/doklad.h"
#include "core/register/blob.h"
#include "core/register/prehled_model.h"
#include "core/register/zaznam.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/prvky.h"
#include "gui/prehled/barvy_prehledu.h"
#include "gui/prehled/straz_radku.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <algorithm>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorna {

PrehledZaznamu::PrehledZaznamu(const OvladaniPrehledu& ovladani, DbSpojeni& db, StavOkna& stav,
                               const StartParametry& start, OtevreniZaznamu& otevreni, Zaneprazdneni& zaneprazdneni,
                               std::function<bool()> obsazeno, bool sParametry, QObject* parent)
    : QObject(parent), m_ui(ovladani), m_db(db), m_stav(stav), m_start(start), m_otevreni(otevreni),
      m_zaneprazdneni(zaneprazdneni), m_obsazeno(std::move(obsazeno)), m_sParametry(sParametry),
      m_podminka(podminka_nezpracovane()) {
    // The model lives as long as its grid.
    m_model = new PrehledModel(m_ui.grid);
    m_nacitani = new NacitaniPrehledu(this);
    connect(m_nacitani, &NacitaniPrehledu::radky, this,
            [this](quint64, const RadkyPrehledu& davka) { hlidej([&] { prehledRadky(davka); }); });
    connect(m_nacitani, &NacitaniPrehledu::hotovo, this, [this] { dokonciNacteni(); });
    connect(m_nacitani, &NacitaniPrehledu::chyba, this,
            [this](quint64, const QString& zprava) { prehledSelhal(zprava); });
    pripravGrid();
    pripravKontextoveMenu();
}

PrehledZaznamu::~PrehledZaznamu() {
    zastav();
    *m_straz = {};
}

void PrehledZaznamu::pripravGrid() {
    QTableView* g = m_ui.grid;
    g->setVerticalHeader(new UkazatelRadku(g));
    g->setModel(m_model);
    // The guard becomes the grid's selection model (it lives as long as the grid); it asks through
    // the functions of nastavStraz, which are dropped with the overview.
    new StrazRadku(
        g, [s = m_straz] { return s->hlida && s->hlida(); }, [s = m_straz] { return s->smiOdejit(); });
    // The colouring rule of complete records holds in start mode N only.
    g->setItemDelegate(new BarvyPrehledu(
        m_model, [&start = m_start] { return rezim_zarazeni(start.rezim); }, g));
    g->verticalHeader()->setVisible(true);
    QHeaderView* hlavicka = g->horizontalHeader();
    QFont nadpisy = hlavicka->font();
    nadpisy.setItalic(true);
    hlavicka->setFont(nadpisy);
    hlavicka->setHighlightSections(false);
    hlavicka->setStretchLastSection(false);
    hlavicka->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    prizpusobSloupce();
    QPalette pm = g->palette();
    pm.setColor(QPalette::Base, Qt::white);
    g->setPalette(pm);
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, g](const QModelIndex& i) {
                g->verticalHeader()->viewport()->update();
                emit radekZmenen(i.isValid() ? i.row() : -1);
            });
    g->viewport()->installEventFilter(this);
}

void PrehledZaznamu::prizpusobSloupce() {
    // Each column as wide as the widest value it can hold and its title, in the grid's own fonts
    // (a 10-digit variable symbol is shown whole), never narrower than the layout's width.
    QTableView* g = m_ui.grid;
    const QFontMetrics radky(g->font());
    const QFontMetrics nadpisy(g->horizontalHeader()->font());
    const int okraj = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 4;
    const int okrajNadpisu = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g) + 4;
    const auto& sloupce = sloupce_prehledu();
    for (int i = 0; i < sloupce.size(); ++i) {
        int sirka = std::max(sloupce[i].sirka, nadpisy.horizontalAdvance(sloupce[i].titulek) + okrajNadpisu);
        if (!sloupce[i].vzor.isEmpty())
            sirka = std::max(sirka, radky.horizontalAdvance(sloupce[i].vzor) + okraj);
        g->setColumnWidth(i, sirka);
    }
}

void PrehledZaznamu::pripravKontextoveMenu() {
    m_menu = new QMenu(m_ui.grid->window());
    m_menu->setObjectName(u"PopupMenu1"_s);
    m_menu->addAction(m_ui.zobrazit);
    m_menu->addAction(m_ui.zrusit);
    m_oddelovac = m_menu->addSeparator();
    m_oddelovac->setObjectName(u"N1"_s);
    m_menu->addAction(m_ui.pripojit);
    connect(m_ui.grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& kde) {
        // The menu acts on the current row: in single selection the row under the pointer
        // becomes it first (through the row guard); a row that may not be left keeps the menu shut.
        const QModelIndex pod = m_ui.grid->indexAt(kde);
        if (m_start.rezim.isEmpty() && pod.isValid() && !vicenasobnyVyber() && pod.row() != aktualniRadek()) {
            nastavAktualniRadek(pod.row());
            if (aktualniRadek() != pod.row())
                return;
        }
        bool otevrit = false;
        hlidej([&] { otevrit = pripravMenu(); });
        if (otevrit)
            m_menu->popup(m_ui.grid->viewport()->mapToGlobal(kde));
    });
}

bool PrehledZaznamu::eventFilter(QObject* o, QEvent* e) {
    // A right click opens the context menu over the current row and keeps the selection: the
    // grid's own handling would move the current row and replace a multi-selection.
    if (o == m_ui.grid->viewport() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
        return true;
    return QObject::eventFilter(o, e);
}

void PrehledZaznamu::nastavStraz(std::function<bool()> hlida, std::function<bool()> smiOdejit) {
    m_straz->hlida = std::move(hlida);
    m_straz->smiOdejit = std::move(smiOdejit);
}

// ----------------------------------------------------------------------------
// The query and the actions waiting for its rows

void PrehledZaznamu::otevri() {
    // Reopening moves the current row: a pending filing is asked about first.
    if (!m_nacitani || !smiOdejit())
        return;
    m_model->vyprazdni();
    const DotazPrehledu dotaz = rozvrzeni(m_start.rezim, m_start.porcis) == Rozvrzeni::Zaznam
                                    ? dotaz_zaznamu(m_start.porcis)
                                    : dotaz_prehledu(m_podminka);
    // The query runs on a connection of its own with the settings of the window's connection.
    m_nacitani->spust(m_db.nastaveni(), m_db.traceCesta(), dotaz);
}

bool PrehledZaznamu::nacita() const {
    return (m_nacitani && m_nacitani->bezi()) || !m_poNacteni.empty() || m_dokonceniCeka;
}

void PrehledZaznamu::zastav() {
    delete std::exchange(m_nacitani, nullptr);
    m_poNacteni.clear();
}

void PrehledZaznamu::prehledRadky(const RadkyPrehledu& davka) {
    const bool prvni = m_model->rowCount() == 0;
    m_model->pridej(davka);
    // The reopened overview stands on its first row.
    if (prvni && m_model->rowCount() > 0)
        nastavAktualniRadek(0);
}

void PrehledZaznamu::prehledSelhal(const QString& zprava) {
    // What waited for the rows does not run.
    m_poNacteni.clear();
    general_error(zprava);
    emit nacteno(false);
}

void PrehledZaznamu::poNacteni(std::function<void(const ZaneprazdneniOkna&)> akce) {
    if (!m_nacitani)
        return; // the overview has been stopped
    m_poNacteni.push_back(std::move(akce));
    if (!m_nacitani->bezi())
        QMetaObject::invokeMethod(
            this, [this] { dokonciNacteni(); }, Qt::QueuedConnection);
}

void PrehledZaznamu::otevriPoNacteni() {
    poNacteni([this](const ZaneprazdneniOkna& z) {
        if (m_model->rowCount() > 0)
            otevriZaznam(z);
    });
}

void PrehledZaznamu::dokonciNacteni() {
    m_dokonceniCeka = false;
    if (!m_nacitani || m_nacitani->bezi())
        return; // a newer reopening runs: its end continues
    while (!m_poNacteni.empty()) {
        if (m_zaneprazdneni.obsazeno() || m_obsazeno()) {
            // The action that reopened the overview still runs (the rows came while it let events
            // run), or the viewer is being fitted: the waiting actions start after its end.
            if (!m_dokonceniCeka) {
                m_dokonceniCeka = true;
                QTimer::singleShot(10, this, [this] { dokonciNacteni(); });
            }
            return;
        }
        auto akce = std::move(m_poNacteni.front());
        m_poNacteni.erase(m_poNacteni.begin());
        const ZaneprazdneniOkna z = m_zaneprazdneni.zaber();
        hlidej([&] { akce(z); });
        if (!m_nacitani || m_nacitani->bezi())
            return; // the action reopened the overview: the rest waits for its rows
    }
    emit nacteno(true);
}

// ----------------------------------------------------------------------------
// Filters

void PrehledZaznamu::prepniZrusene() {
    prepniFiltr(m_ui.zrusene, m_ui.poznamky, podminka_zrusene());
}

void PrehledZaznamu::prepniPoznamky() {
    prepniFiltr(m_ui.poznamky, m_ui.zrusene, podminka_poznamky());
}

void PrehledZaznamu::prepniFiltr(QCheckBox* box, QCheckBox* druhy, const PodminkaPrehledu& podminka) {
    if (!smiOdejit()) {
        // The row stays: so do the overview and the box.
        const QSignalBlocker ticho(box);
        box->setChecked(!box->isChecked());
        return;
    }
    m_model->vyprazdni();
    if (box->isChecked()) {
        m_podminka = podminka;
    } else {
        // Unticking one box unticks the other (its handler runs too) and shows the unfinished records.
        druhy->setChecked(false);
        m_podminka = podminka_nezpracovane();
    }
    otevri();
}

// ----------------------------------------------------------------------------
// Rows

int PrehledZaznamu::aktualniRadek() const {
    const QModelIndex i = m_ui.grid->currentIndex();
    return i.isValid() && i.row() < m_model->rowCount() ? i.row() : -1;
}

void PrehledZaznamu::nastavAktualniRadek(int radek) {
    const QModelIndex i = m_model->index(radek, 0);
    const auto jak = vicenasobnyVyber() ? QItemSelectionModel::NoUpdate
                                        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    m_ui.grid->selectionModel()->setCurrentIndex(i, jak);
}

bool PrehledZaznamu::vicenasobnyVyber() const {
    return m_ui.grid->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void PrehledZaznamu::nastavVicenasobnyVyber(bool ano) {
    if (ano == vicenasobnyVyber())
        return;
    m_ui.grid->setSelectionMode(ano ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
    // Leaving multi-selection forgets the selected rows; the current row stays selected.
    m_ui.grid->selectionModel()->clearSelection();
    if (!ano && aktualniRadek() >= 0)
        nastavAktualniRadek(aktualniRadek());
}

QList<int> PrehledZaznamu::vybraneRadky() const {
    QList<int> r;
    for (const QModelIndex& i : m_ui.grid->selectionModel()->selectedRows())
        r.append(i.row());
    std::sort(r.begin(), r.end());
    return r;
}

std::optional<ZaznamZasobniku> PrehledZaznamu::aktualni() const {
    const int r = aktualniRadek();
    return r < 0 ? std::nullopt : std::optional(m_model->zaznam(r));
}

void PrehledZaznamu::ukazOsoby() {
    const auto r = aktualni();
    m_ui.osoby->setText(osoby_zaznamu(m_db, r ? QString::number(r->porsken) : QString()));
}

bool PrehledZaznamu::pripravMenu() {
    const auto r = aktualni();
    const MenuPrehledu m = menu_prehledu(m_start.rezim.isEmpty(), m_otevreni.doklad().nacten(),
                                         m_ui.jinyDoklad->isChecked(), r ? r->odmitnuta : QString());
    if (m.jenPripojit) {
        m_ui.zobrazit->setVisible(false);
        m_ui.zrusit->setVisible(false);
        m_oddelovac->setVisible(false);
    }
    if (m.vse) {
        for (QAction* a : {m_ui.zobrazit, m_ui.zrusit, m_oddelovac, m_ui.pripojit})
            a->setVisible(true);
        m_ui.zrusit->setEnabled(!m.zruseny);
        m_ui.pripojit->setEnabled(!m.zruseny);
        m_ui.zobrazit->setText(popis_zobrazeni(m.zruseny));
    }
    return m.otevrit;
}

// ----------------------------------------------------------------------------
// Record opening

void PrehledZaznamu::otevriZaznam(const ZaneprazdneniOkna&) {
    if (rozvrzeni(m_start.rezim, m_start.porcis) == Rozvrzeni::Zaznam) {
        // The record view reads its record first; the opening goes on once the row is in.
        otevri();
        emit zaznamovyPohled();
        ukazOsoby();
        poNacteni([this](const ZaneprazdneniOkna&) { otevriRadek(true); });
        return;
    }
    otevriRadek(false);
}

void PrehledZaznamu::otevriRadek(bool zaznamovyPohled) {
    if (!lze_otevrit_zaznam(m_ui.davkaOtevrena && m_ui.davkaOtevrena(), m_otevreni.doklad().nacten()))
        return;
    // A copy of the current row: the steps below let pending events run, and one of them may
    // reopen the overview.
    const std::optional<ZaznamZasobniku> r = aktualni();
    if (!r) {
        if (zaznamovyPohled)
            prazdneZobrazeni();
        return;
    }
    emit otevira(r->zruseny());

    // The busy panel for as long as the record is being read.
    ukazBusy(true);
    const auto skryj = qScopeGuard([this] { ukazBusy(false); });

    const OtevrenyDoklad o = m_otevreni.otevri(r->porsken);
    vyplnZaznam(o.zaznam, zaznamovyPohled);
    emit pdfZaznamu(o.pdf);
    emit zaznamOtevren(ovladani_zaznamu({m_stav.rusi || m_stav.jen_cteni, m_sParametry, m_start.rezim,
                                         zaznamovyPohled, r->komplet, !r->zarazeny()}));
    ukazOsoby();
}

void PrehledZaznamu::ukazBusy(bool ano) {
    JvCaptionPanel* busy = m_ui.busy;
    if (!ano) {
        m_ui.ukazatel->stop();
        busy->hide();
        return;
    }
    // Centred on the window.
    const QWidget* okno = busy->window();
    m_ui.ukazatel->start();
    busy->move(okno->width() / 2 - busy->width() / 2, okno->height() / 2 - busy->height() / 2);
    busy->show();
    busy->raise();
}

void PrehledZaznamu::vyplnZaznam(const ZaznamZasobniku& z, bool zaznamovyPohled) {
    m_ui.porcis->setText(z.porcis ? QString::number(*z.porcis) : QString());
    if (!z.poznamka.isEmpty() || zaznamovyPohled) {
        m_ui.schvaleni->setPlainText(z.poznamka);
        m_ui.panelSchvaleni->show();
    }
    if (!z.text_email.isEmpty()) {
        m_ui.tlacitkoEmailu->setEnabled(true);
        m_ui.textEmailu->setPlainText(z.text_email);
    }
    if (!z.vlozeno_poznamka.isEmpty()) {
        m_ui.poznamka->setPlainText(z.vlozeno_poznamka);
        m_ui.panelPoznamky->show();
    }
}

void PrehledZaznamu::prazdneZobrazeni() {
    m_ui.schvaleni->clear();
    m_ui.panelSchvaleni->show();
    show_info(zprava_prazdneho_zobrazeni(m_start.porcis), u"Zásobník PDF dokladů"_s);
}

const QString& PrehledZaznamu::otevrenyZaznam() const {
    return m_otevreni.doklad().zaznam();
}

void PrehledZaznamu::zblobu(const QString& soubor) const {
    m_otevreni.zblobu(soubor);
}

} // namespace vorna
