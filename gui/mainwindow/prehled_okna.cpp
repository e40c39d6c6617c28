// The overview "přehled záznamů" of the main window: the grid, its filters and context menu, and
// record opening (DBGrid1DblClick) with the stored PDF in the viewer.
#include "gui/mainwindow/jvcaptionpanel.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/mainwindow/prvky.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/register/blob.h"
#include "core/register/prehled_model.h"
#include "core/register/zaznam.h"
#include "ui_pripoj.h"
#include "gui/viewer/prohlizec.h"

#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// Colours of the overview rows: the delegate knows whether the row being drawn is selected.
class PrehledDelegate : public QStyledItemDelegate {
  public:
    PrehledDelegate(const PrehledModel* model, std::function<bool()> rezimN, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_rezimN(std::move(rezimN)) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.isValid() || index.row() >= m_model->rowCount())
            return;
        const bool vybrany = option->state & QStyle::State_Selected;
        const BarvyRadku b = m_model->barvy(index.row(), vybrany, m_rezimN());
        if (b.pozadi) {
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
    std::function<bool()> m_rezimN;
};

} // namespace

void TForm1::pripravPrehled() {
    m_model = new PrehledModel(this);
    m_nacitaniPrehledu = new NacitaniPrehledu(this);
    connect(m_nacitaniPrehledu, &NacitaniPrehledu::radky, this,
            [this](quint64, const RadkyPrehledu& davka) { hlidej([&] { prehledRadky(davka); }); });
    connect(m_nacitaniPrehledu, &NacitaniPrehledu::hotovo, this, [this] { dokonciNacteni(); });
    connect(m_nacitaniPrehledu, &NacitaniPrehledu::chyba, this,
            [this](quint64, const QString& zprava) { prehledSelhal(zprava); });
    ui->DBGrid1->setVerticalHeader(new UkazatelRadku(ui->DBGrid1));
    ui->DBGrid1->setModel(m_model);
    pripravStrazRadku();
    // The colouring rule of complete records holds in start mode N only.
    ui->DBGrid1->setItemDelegate(new PrehledDelegate(
        m_model, [this] { return rezim_zarazeni(m_start.rezim); }, ui->DBGrid1));
    ui->DBGrid1->verticalHeader()->setVisible(true);
    QFont nadpisy = ui->DBGrid1->horizontalHeader()->font();
    nadpisy.setItalic(true);
    QHeaderView* hlavicka = ui->DBGrid1->horizontalHeader();
    hlavicka->setFont(nadpisy);
    hlavicka->setHighlightSections(false);
    hlavicka->setStretchLastSection(false);
    hlavicka->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto& sloupce = sloupce_prehledu();
    for (int i = 0; i < sloupce.size(); ++i)
        ui->DBGrid1->setColumnWidth(i, sloupce[i].sirka);
    QPalette pm = ui->DBGrid1->palette();
    pm.setColor(QPalette::Base, Qt::white);
    ui->DBGrid1->setPalette(pm);
}

// ----------------------------------------------------------------------------
// The overview and its filters

void TForm1::otevriPrehled() {
    // Reopening moves the current row: a pending filing is asked about first.
    if (!ZQuery2BeforeScroll())
        return;
    m_model->vyprazdni();
    const DotazPrehledu dotaz =
        rozvrzeni() == Rozvrzeni::Zaznam ? dotaz_zaznamu(m_start.porcis) : dotaz_prehledu(m_podminka);
    // The query runs on a connection of its own with the settings of the window's connection.
    m_nacitaniPrehledu->spust(m_db->nastaveni(), m_db->traceCesta(), dotaz);
}

bool TForm1::nacitaPrehled() const {
    return m_nacitaniPrehledu->bezi() || !m_poNacteni.empty() || m_dokonceniCeka || m_startPoNacteni;
}

void TForm1::prehledRadky(const RadkyPrehledu& davka) {
    const bool prvni = m_model->rowCount() == 0;
    m_model->pridej(davka);
    // The reopened overview stands on its first row.
    if (prvni && m_model->rowCount() > 0)
        nastavAktualniRadek(0);
}

void TForm1::prehledSelhal(const QString& zprava) {
    // What waited for the rows does not run.
    m_poNacteni.clear();
    m_startPoNacteni = false;
    general_error(zprava);
    emit prehledNacten();
}

void TForm1::poNacteniPrehledu(std::function<void(const ZaneprazdneniOkna&)> akce) {
    m_poNacteni.push_back(std::move(akce));
    if (!m_nacitaniPrehledu->bezi())
        QMetaObject::invokeMethod(this, [this] { dokonciNacteni(); }, Qt::QueuedConnection);
}

void TForm1::dokonciNacteni() {
    m_dokonceniCeka = false;
    if (m_nacitaniPrehledu->bezi())
        return; // a newer reopening runs: its end continues
    while (!m_poNacteni.empty()) {
        if (m_zaneprazdneni.obsazeno() || m_prizpusobuje) {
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
        if (m_nacitaniPrehledu->bezi())
            return; // the action reopened the overview: the rest waits for its rows
    }
    if (std::exchange(m_startPoNacteni, false)) {
        barvaPorcis();
        m_timer1->start();
    }
    emit prehledNacten();
}

void TForm1::CheckBox1Click() {
    prepniFiltr(ui->CheckBox1, ui->CheckBox2, podminka_zrusene());
}

void TForm1::CheckBox2Click() {
    prepniFiltr(ui->CheckBox2, ui->CheckBox1, podminka_poznamky());
}

void TForm1::prepniFiltr(QCheckBox* box, QCheckBox* druhy, const PodminkaPrehledu& podminka) {
    if (!ZQuery2BeforeScroll()) {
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
    otevriPrehled();
}

int TForm1::aktualniRadek() const {
    const QModelIndex i = ui->DBGrid1->currentIndex();
    return i.isValid() && i.row() < m_model->rowCount() ? i.row() : -1;
}

void TForm1::nastavAktualniRadek(int radek) {
    const QModelIndex i = m_model->index(radek, 0);
    const auto jak = vicenasobnyVyber() ? QItemSelectionModel::NoUpdate
                                        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    ui->DBGrid1->selectionModel()->setCurrentIndex(i, jak);
}

bool TForm1::vicenasobnyVyber() const {
    return ui->DBGrid1->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TForm1::nastavVicenasobnyVyber(bool ano) {
    if (ano == vicenasobnyVyber())
        return;
    ui->DBGrid1->setSelectionMode(ano ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
    // Leaving multi-selection forgets the selected rows; the current row stays selected.
    ui->DBGrid1->selectionModel()->clearSelection();
    if (!ano && aktualniRadek() >= 0)
        nastavAktualniRadek(aktualniRadek());
}

QList<int> TForm1::vybraneRadky() const {
    QList<int> r;
    for (const QModelIndex& i : ui->DBGrid1->selectionModel()->selectedRows())
        r.append(i.row());
    std::sort(r.begin(), r.end());
    return r;
}

QString TForm1::radekText(const QString& sloupec) const {
    const int r = aktualniRadek();
    return r < 0 ? QString() : m_model->text(r, sloupec);
}

QString TForm1::messId() const {
    return ui->mess_id->text();
}

void TForm1::ukazosoby() {
    ui->Label15->setText(osoby_zaznamu(*m_db, radekText(u"porsken"_s)));
}

bool TForm1::PopupMenu1Popup() {
    const MenuPrehledu m =
        menu_prehledu(samostatny(), m_stav.nacten(), ui->CheckBox4->isChecked(), radekText(u"odmitnuta"_s));
    if (m.jenPripojit) {
        ui->zobrazitzznam1->setVisible(false);
        ui->zruitzznam1->setVisible(false);
        m_oddelovac1->setVisible(false);
    }
    if (m.vse) {
        for (QAction* a : {ui->zobrazitzznam1, ui->zruitzznam1, m_oddelovac1, ui->novpipojenPDFfaktury1})
            a->setVisible(true);
        ui->zruitzznam1->setEnabled(!m.zruseny);
        ui->novpipojenPDFfaktury1->setEnabled(!m.zruseny);
        ui->zobrazitzznam1->setText(popis_zobrazeni(m.zruseny));
    }
    return m.otevrit;
}

// ----------------------------------------------------------------------------
// Record opening

void TForm1::DBGrid1DblClick() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (z)
        otevriZaznam(z);
}

void TForm1::otevriZaznam(const ZaneprazdneniOkna& drzeno) {
    if (rozvrzeni() == Rozvrzeni::Zaznam) {
        // The record view reads its record first; the opening goes on once the row is in.
        zobrazeniZaznamu();
        poNacteniPrehledu([this](const ZaneprazdneniOkna& z) { otevriRadek(z, true); });
        return;
    }
    otevriRadek(drzeno, false);
}

void TForm1::otevriRadek(const ZaneprazdneniOkna&, bool zaznamovyPohled) {
    if (!lze_otevrit_zaznam(!ui->JvCaptionPanel7->isHidden(), m_stav.nacten()))
        return;
    const int radek = aktualniRadek();
    if (radek < 0) {
        if (zaznamovyPohled)
            prazdneZobrazeni();
        return;
    }
    // A copy of the current row: the steps below let pending events run, and one of them
    // may reopen the overview.
    const DbRadek r = m_model->radek(radek);
    pripravOtevreni(r);

    // The busy panel, centred on the window, for as long as the record is being read.
    JvCaptionPanel* busy = ui->JvCaptionPanel10;
    ui->JvSpecialProgress2->start();
    busy->move(width() / 2 - busy->width() / 2, height() / 2 - busy->height() / 2);
    barvaTitulku(busy, ui->JvCaptionPanel1->captionColor());
    busy->show();
    busy->raise();
    QCoreApplication::processEvents();
    const auto skryj = qScopeGuard([this] {
        ui->JvSpecialProgress2->stop();
        ui->JvCaptionPanel10->hide();
        QCoreApplication::processEvents();
    });

    m_stav.otevreny_zaznam = text_sloupce(r, u"porsken"_s);
    m_zaznam = nacti_zaznam(*m_db, m_stav.otevreny_zaznam);
    wait_ms(100);
    const ZaznamZasobniku z = zaznam_z_radku(m_zaznam);
    vyplnZaznam(z, zaznamovyPohled);
    ukazPdfZaznamu(z);
    ovladaniZaznamu(r, zaznamovyPohled);
    ukazosoby();
}

void TForm1::pripravOtevreni(const DbRadek& r) {
    if (!m_stav.nahrada_pdf) {
        // The cancel entry's flag outlives the clearing: its record is shown read-only.
        const bool rusi = m_stav.rusi;
        Button3Click();
        m_stav.rusi = rusi;
    }
    ui->JvCaptionPanel3->setEnabled(true);
    ui->CheckBox3->setChecked(true);
    ui->GroupBox1->setEnabled(false);
    if (text_sloupce(r, u"odmitnuta"_s) == Odmitnuta::zrusena) {
        m_stav.jen_cteni = true;
        ui->Button4->setEnabled(false);
        ui->JvCaptionPanel3->setEnabled(false);
    }
}

void TForm1::vyplnZaznam(const ZaznamZasobniku& z, bool zaznamovyPohled) {
    vypln_formular(formular(), z);
    ui->Edit11->setText(z.porcis ? QString::number(*z.porcis) : QString());
    barvaPorcis();
    if (!z.poznamka.isEmpty() || zaznamovyPohled) {
        ui->Memo1->setPlainText(z.poznamka);
        ui->JvCaptionPanel6->show();
    }
    if (!z.text_email.isEmpty()) {
        ui->Button10->setEnabled(true);
        ui->Memo2->setPlainText(z.text_email);
    }
    if (!z.vlozeno_poznamka.isEmpty()) {
        ui->Memo3->setPlainText(z.vlozeno_poznamka);
        ui->JvCaptionPanel9->show();
    }
}

void TForm1::ukazPdfZaznamu(const ZaznamZasobniku& z) {
    wait_ms(100);
    const QString pdf = pracovni_pdf_zaznamu();
    smaz_pracovni_pdf();
    ui->Panel2->setText(stav_nacteni(ui->Edit1->text(), ui->Edit5->text(), z.vlozeno));
    wait_ms(100);
    zblobu(pdf);
    wait_ms(100);
    m_prohlizec->UkazPDF(pdf);
    ui->Button12->setEnabled(true);
}

void TForm1::ovladaniZaznamu(const DbRadek& r, bool zaznamovyPohled) {
    const OvladaniZaznamu o =
        ovladani_zaznamu({m_stav.rusi || m_stav.jen_cteni, !m_argumenty.isEmpty(), m_start.rezim,
                          zaznamovyPohled, text_sloupce(r, u"komplet"_s), r.jeNull(u"porcis"_s)});
    if (o.zamknoutPole) {
        zamkniPole(true);
        return;
    }
    ui->Button4->setEnabled(o.ulozit);
    if (o.bezUlozeni) {
        zamkniPole(true);
        ui->Edit9->setEnabled(false); // "Měna" too: nothing of the form can be saved here
    }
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

void TForm1::zobrazeniZaznamu() {
    otevriPrehled();
    ui->JvCaptionPanel4->hide();
    ui->JvCaptionPanel5->hide();
    ui->Button14->hide();
    ui->Button8->setEnabled(false);
    ui->Button15->setEnabled(false);
    ui->zobrazitodmtnut1->setEnabled(false);
    // "schválení" takes the height the hidden overview leaves free.
    ui->JvCaptionPanel6->setMaximumHeight(QWIDGETSIZE_MAX);
    ui->JvCaptionPanel6->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ukazosoby();
}

void TForm1::prazdneZobrazeni() {
    ui->Memo1->clear();
    ui->JvCaptionPanel6->show();
    show_info(zprava_prazdneho_zobrazeni(m_start.porcis), u"Zásobník PDF dokladů"_s);
}

void TForm1::zamkniPole(bool zamknout) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->JvDateEdit4, ui->Edit10, ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5,
             ui->JvDateEdit1, ui->JvDateEdit2, ui->JvDateEdit3, ui->Edit6, ui->Edit7, ui->Edit8})
        w->setEnabled(!zamknout);
}

void TForm1::zblobu(const QString& soubor) {
    vorna::zblobu(m_zaznam, soubor);
}
