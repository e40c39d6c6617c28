// The overview "přehled záznamů" in the main window: the window hands its controls to the overview
// part (gui/prehled), delegates the designer-named handlers to it and sets its other controls from
// the part's signals when a record is opened.
#include "app/aplikace/aplikace.h"
#include "core/document/doklad.h"
#include "flows/nacitani/tok_dokladu.h"
#include "core/register/prehled_model.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/obsluha.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/viewer/prohlizec.h"
#include "gui/formular/formular_dokladu.h"
#include "ui_pripoj.h"

#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vorna;

// The form must exist before this runs, because porcis() is read from m_formularDokladu; vytvor
// therefore calls pripravDoklad before pripravPrvky.
OvladaniPrehledu TForm1::ovladaniPrehledu() const {
    OvladaniPrehledu o;
    o.grid = ui->DBGrid1;
    o.zrusene = ui->CheckBox1;
    o.poznamky = ui->CheckBox2;
    o.osoby = ui->Label15;
    o.zobrazit = ui->zobrazitzznam1;
    o.zrusit = ui->zruitzznam1;
    o.pripojit = ui->novpipojenPDFfaktury1;
    o.jinyDoklad = ui->CheckBox4;
    // A callback and not a value: a batch can open and close long after these controls were handed
    // over, so the state is asked at each call.
    o.davkaOtevrena = [this] { return m_aplikace.tokDokladu().otevrenaDavka() != nullptr; };
    o.busy = ui->JvCaptionPanel10;
    o.ukazatel = ui->JvSpecialProgress2;
    o.porcis = m_formularDokladu->porcis();
    o.schvaleni = ui->Memo1;
    o.panelSchvaleni = ui->JvCaptionPanel6;
    o.textEmailu = ui->Memo2;
    o.tlacitkoEmailu = ui->Button10;
    o.poznamka = ui->Memo3;
    o.panelPoznamky = ui->JvCaptionPanel9;
    return o;
}

void TForm1::pripravPrehled() {
    m_prehled = std::make_unique<PrehledZaznamu>(
        ovladaniPrehledu(), *m_db, m_stav, m_start, m_aplikace.otevreniZaznamu(), m_zaneprazdneni,
        [this] { return m_prizpusobuje; }, !m_argumenty.isEmpty());
    // Points into m_prehled, so it is valid only as long as that object lives.
    m_model = &m_prehled->model();
    pripravSchvaleni();
    propojPrehled();
}

void TForm1::propojPrehled() {
    PrehledZaznamu* p = m_prehled.get();
    connect(p, &PrehledZaznamu::nacteno, this, [this](bool uspech) { prehledSkoncil(uspech); });
    connect(p, &PrehledZaznamu::otevira, this, [this](bool zruseny) { pripravOtevreni(zruseny); });
    connect(p, &PrehledZaznamu::zaznamovyPohled, this, [this] { zobrazeniZaznamu(); });
    connect(p, &PrehledZaznamu::pdfZaznamu, this, [this](const QString& pdf) { ukazPdfZaznamu(pdf); });
    connect(p, &PrehledZaznamu::zaznamOtevren, this,
            [this](const OvladaniZaznamu& o) { ovladaniZaznamu(o); });
}

// ----------------------------------------------------------------------------
// The overview and its filters

void TForm1::otevriPrehled() {
    // Returns before the rows are in; the result arrives through nacteno in prehledSkoncil.
    m_prehled->otevri();
}

// Still counts as loading while the last steps of FormShow wait for their rows, even if the query
// itself has ended.
bool TForm1::nacitaPrehled() const {
    return m_prehled->nacita() || m_startPoNacteni;
}

void TForm1::poNacteniPrehledu(std::function<void(const ZaneprazdneniOkna&)> akce) {
    m_prehled->poNacteni(std::move(akce));
}

// The exchange clears the flag on the first result, good or bad, so later reloads never start the
// timer again.
void TForm1::prehledSkoncil(bool uspech) {
    // FormShow's last steps follow the start's rows; a failed query drops them.
    if (std::exchange(m_startPoNacteni, false) && uspech) {
        barvaPorcis();
        m_timer1->start();
    }
    // Emitted after a failed query too, and with the flag already cleared, so a listener asking
    // nacitaPrehled no longer sees the start as pending.
    emit prehledNacten();
}

void TForm1::CheckBox1Click() {
    m_prehled->prepniZrusene();
}

void TForm1::CheckBox2Click() {
    m_prehled->prepniPoznamky();
}

int TForm1::aktualniRadek() const {
    return m_prehled->aktualniRadek();
}

void TForm1::nastavAktualniRadek(int radek) {
    m_prehled->nastavAktualniRadek(radek);
}

bool TForm1::vicenasobnyVyber() const {
    return m_prehled->vicenasobnyVyber();
}

// ukazJinyDoklad turns this on and ukazFakturu turns it off. Both reach m_prehled, so no type
// switch may run before pripravPrehled.
void TForm1::nastavVicenasobnyVyber(bool ano) {
    m_prehled->nastavVicenasobnyVyber(ano);
}

QList<int> TForm1::vybraneRadky() const {
    return m_prehled->vybraneRadky();
}

QString TForm1::messId() const {
    return ui->mess_id->text();
}

void TForm1::ukazosoby() {
    m_prehled->ukazOsoby();
}

bool TForm1::PopupMenu1Popup() {
    return m_prehled->pripravMenu();
}

// ----------------------------------------------------------------------------
// Record opening

void TForm1::DBGrid1DblClick() {
    // The token lives to the end of the handler and holds the window during the opening; if
    // another action has it, the request is dropped.
    const ZaneprazdneniOkna z = zaneprazdni();
    if (z)
        otevriZaznam(z);
}

void TForm1::otevriZaznam(const ZaneprazdneniOkna& drzeno) {
    m_prehled->otevriZaznam(drzeno);
}

void TForm1::zblobu(const QString& soubor) {
    m_prehled->zblobu(soubor);
}

void TForm1::pripravOtevreni(bool zruseny) {
    if (!m_doklad->nahradaPdf()) {
        // The cancel entry's flag outlives the clearing: its record is shown read-only.
        const bool rusi = m_stav.rusi;
        // Empties the Doklad, whose signal runs vycisteno and with it m_stav.vycisti(). With
        // nahradaPdf() set this is skipped, so the loaded document stays.
        Button3Click();
        m_stav.rusi = rusi;
    }
    // A cancelled record opened earlier left the panel disabled. The type switch cannot be relied
    // on to enable it: CheckBox3 emits no toggled when it is already checked.
    ui->JvCaptionPanel3->setEnabled(true);
    ui->CheckBox3->setChecked(true);
    ui->GroupBox1->setEnabled(false);
    // Must follow the clearing above, which resets m_stav and would run over a flag set earlier.
    if (zruseny) {
        m_stav.jen_cteni = true;
        m_doklad->setNeulozen(false);
        ui->JvCaptionPanel3->setEnabled(false);
    }
}

void TForm1::ukazPdfZaznamu(const QString& pdf) {
    m_prohlizec->UkazPDF(pdf);
    ui->Button12->setEnabled(true);
}

void TForm1::ovladaniZaznamu(const OvladaniZaznamu& o) {
    barvaPorcis();
    // This case ends here: neither setNeulozen nor povol is reached, so o.ulozit has no effect.
    if (o.zamknoutPole) {
        // read-only (cancelled, or being cancelled): no workflow action applies to it
        zamkniPole(true);
        m_schvaleni->zakazTlacitka();
        return;
    }
    // Button4 follows the Doklad through zmenaUlozeni and is not set directly here.
    m_doklad->setNeulozen(o.ulozit);
    if (o.bezUlozeni) {
        zamkniPole(true);
        m_formularDokladu->prvek(Pole::Mena)->setEnabled(false); // "Měna" too: nothing of the form can be saved here
    }
    m_schvaleni->povol(o);
    // Both buttons stay disabled until the next clearing, where vycistiPanely enables them again.
    if (o.zakazatVstup) {
        ui->Button1->setEnabled(false);
        ui->Button2->setEnabled(false);
    }
}

void TForm1::zobrazeniZaznamu() {
    ui->JvCaptionPanel4->hide();
    ui->JvCaptionPanel5->hide();
    ui->Button14->hide();
    // Disabling also silences F3, since klavesa clicks a button only when it is visible and
    // enabled.
    ui->Button8->setEnabled(false);
    m_schvaleni->zakazBezOvereni();
    ui->zobrazitodmtnut1->setEnabled(false);
    // "schválení" takes the height the hidden overview leaves free.
    ui->JvCaptionPanel6->setMaximumHeight(QWIDGETSIZE_MAX);
    // Lifting the maximum only permits growth; the Expanding policy makes the layout give the
    // panel the free height.
    ui->JvCaptionPanel6->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

// "Měna" is left to the caller: ovladaniZaznamu disables it separately when nothing can be saved.
void TForm1::zamkniPole(bool zamknout) {
    // Every field but "Měna".
    for (const Pole p : k_vsechnaPole)
        if (p != Pole::Mena)
            m_formularDokladu->prvek(p)->setEnabled(!zamknout);
}
