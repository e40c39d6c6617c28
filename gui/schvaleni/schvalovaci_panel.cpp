#include "gui/schvaleni/schvalovaci_panel.h"
#include "core/common/dialogy.h"
#include "core/register/blob.h"
#include "core/register/prehled_model.h"
#include "core/register/schvaleni.h"
#include "core/register/uklid.h"
#include "core/registry/overeni.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prehled/prehled_zaznamu.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

const QString titulek = u"Zásobník PDF dokladů"_s;
const QString titulekVorna = u"Vorna - zasobnik PDF"_s;
// Added to a refusal because the record changed elsewhere.
const QString obnovenPrehled = u"\rPřehled záznamů byl obnoven."_s;

// A confirmation: the first button confirms, the second or closing declines.
bool potvrzeno(const QString& otazka, const QString& ano, const QString& ne) {
    return ask_buttons(titulek, otazka, DruhDialogu::Potvrzeni, {ano, ne}, mbYes | mbNo) == mrYes;
}

} // namespace

SchvalovaciPanel::SchvalovaciPanel(const OvladaniSchvaleni& ovladani, DbSpojeni& db, StavOkna& stav,
                                   const StartParametry& start, PrehledZaznamu& prehled,
                                   std::function<ZaneprazdneniOkna()> zaneprazdni, QObject* parent)
    : QObject(parent), m_ui(ovladani), m_db(db), m_stav(stav), m_start(start), m_prehled(prehled),
      m_zaneprazdni(std::move(zaneprazdni)) {}

SchvalovaciPanel::~SchvalovaciPanel() = default;

qint64 SchvalovaciPanel::otevrenyPorsken() const {
    return m_stav.otevreny_zaznam.toLongLong();
}

OtevrenyZaznam SchvalovaciPanel::otevreny() const {
    return otevreny_zaznam(otevrenyPorsken(), m_prehled.zaznam(), m_beh ? m_beh->id() : QString());
}

void SchvalovaciPanel::akceZaznamu(const std::function<void()>& akce) {
    try {
        akce();
    } catch (const ZaznamZmenen& e) {
        // Whatever this run had pending on the record is moot now; the overview shows what is.
        m_stav.zarazeni_ceka = false;
        dalsiZaznam();
        show_error(e.zprava() + obnovenPrehled, titulek);
    }
}

void SchvalovaciPanel::zapisBeh() {
    if (!rezim_zarazeni(m_start.rezim) || m_beh)
        return;
    // A run that cannot be recorded still works; it only withdraws nothing when it ends.
    hlidej([this] { m_beh = std::make_unique<BehZarazeni>(m_db, m_start.rada); });
}

void SchvalovaciPanel::ukonciBeh() {
    if (m_beh)
        m_beh->ukonci();
}

QString SchvalovaciPanel::idBehu() const {
    return m_beh ? m_beh->id() : QString();
}

void SchvalovaciPanel::povol(const OvladaniZaznamu& o) {
    if (o.overuje)
        m_ui.overuje->setEnabled(true);
    if (o.bezOvereni)
        m_ui.bezOvereni->setEnabled(true);
    if (o.zaradit) {
        m_ui.zaradit->setEnabled(true);
        m_ui.odmitnout->setEnabled(true);
    }
}

void SchvalovaciPanel::zakazAkce() {
    for (QWidget* b : {m_ui.overuje, m_ui.bezOvereni, m_ui.zaradit, m_ui.odmitnout})
        b->setEnabled(false);
    m_stav.zarazeni_ceka = false;
}

// ----------------------------------------------------------------------------
// The person panel

void SchvalovaciPanel::ukazOsoby() {
    const QString rada = m_ui.rada->currentText();
    if (rada.isEmpty() || !m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z)
        return;
    m_ui.levaPolovina->setEnabled(false);
    // The panel is shown even when the list could not be read.
    const auto ukaz = qScopeGuard([this] {
        m_ui.overuje->setEnabled(true);
        if (!otevreny().porcis) {
            m_ui.zaradit->setEnabled(true);
            m_ui.odmitnout->setEnabled(true);
        }
        m_ui.panelOsob->move(376, 87);
        m_ui.panelOsob->show();
        m_ui.panelOsob->raise();
    });
    m_ui.seznamOsob->clear();
    for (const OsobaSeznamu& o : seznam_osob(m_db, rada, otevrenyPorsken())) {
        auto* polozka = new QListWidgetItem(u"   "_s + o.jmeno, m_ui.seznamOsob);
        polozka->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        polozka->setCheckState(o.prirazena ? Qt::Checked : Qt::Unchecked);
    }
}

void SchvalovaciPanel::ulozOsoby() {
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z)
        return;
    QVector<bool> zaskrtnute;
    for (int i = 0; i < m_ui.seznamOsob->count(); ++i)
        zaskrtnute << (m_ui.seznamOsob->item(i)->checkState() == Qt::Checked);
    UlozeneOsoby u;
    bool ulozeno = false;
    akceZaznamu([&] {
        u = uloz_osoby(m_db, otevreny(), zaskrtnute);
        ulozeno = true;
    });
    skryjOsoby();
    if (!ulozeno)
        return;
    m_ui.osoby->setText(u.radek);
    if (u.pocet > 0 && rezim_zarazeni(m_start.rezim))
        m_stav.zarazeni_ceka = true;
    m_ui.overuje->setEnabled(true);
    m_ui.bezOvereni->setEnabled(u.pocet == 0);
}

void SchvalovaciPanel::skryjOsoby() {
    m_ui.panelOsob->hide();
    m_ui.levaPolovina->setEnabled(true);
}

// ----------------------------------------------------------------------------
// Approval, filing, rejection

void SchvalovaciPanel::bezOvereni() {
    if (!m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z || !potvrzeno(u"Opravdu pokračovat bez ověření?"_s, u"pokračuj"_s, u"zpět"_s))
        return;
    bool schvaleno = false;
    akceZaznamu([&] {
        bez_overeni(m_db, otevreny());
        schvaleno = true;
    });
    if (!schvaleno)
        return;
    if (rezim_zarazeni(m_start.rezim))
        m_stav.zarazeni_ceka = true;
    m_ui.overuje->setEnabled(false);
    m_ui.bezOvereni->setEnabled(false);
}

void SchvalovaciPanel::zarad() {
    if (!m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z)
        return;
    // The payment's liability (an unreliable VAT payer, an account not published) is asked about
    // before anything is filed; what the register said is known already, filing never waits for it.
    bool zrusit = false;
    akceZaznamu([&] {
        const QString upozorneni = upozorneni_pred_zarazenim(m_db, otevreny().porsken);
        zrusit = !upozorneni.isEmpty() &&
                 !potvrzeno(upozorneni + u"\r\rPřesto zařadit?"_s, u"zařadit"_s, u"zpět"_s);
    });
    if (zrusit)
        return;
    akceZaznamu([&] {
        if (vorna::zarad(m_db, otevreny(), pracovni_pdf_zaznamu()) == Zarazeni::NeniOsoba) {
            show_error(u"Není přiřazená osoba\rpro schválení faktury!"_s, titulekVorna);
            return;
        }
        // The record is filed: leaving it has nothing left to withdraw.
        m_stav.zarazeni_ceka = false;
        show_info(u"Zařazeno pro přenos do\revidence přijatých faktur!"_s, titulekVorna);
        dalsiZaznam();
    });
}

void SchvalovaciPanel::odmitni() {
    if (!m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z)
        return;
    // A record filed, rejected or cancelled elsewhere since it was opened is refused before the
    // operator types a reason for nothing.
    bool lzeOdmitnout = false;
    akceZaznamu([&] {
        over_odmitnuti(m_db, otevreny());
        lzeOdmitnout = true;
    });
    if (!lzeOdmitnout)
        return;
    const std::optional<QString> duvod = zeptej_duvod();
    if (!duvod)
        return;
    akceZaznamu([&] {
        vorna::odmitni(m_db, otevreny(), *duvod);
        // The rejection has withdrawn the assignments itself.
        m_stav.zarazeni_ceka = false;
        dalsiZaznam();
    });
}

void SchvalovaciPanel::dalsiZaznam() {
    m_prehled.otevri();
    emit zaznamUzavren();
    m_prehled.otevriPoNacteni();
}

// ----------------------------------------------------------------------------
// The overview: cancelling a record, leaving a record whose filing is pending

void SchvalovaciPanel::zrusZaznam() {
    const ZaneprazdneniOkna z = m_zaneprazdni();
    if (!z)
        return;
    m_stav.rusi = true;
    // The overview keeps its place: the row of the record (or the one now in its place).
    const int radek = m_prehled.aktualniRadek();
    const auto konec = qScopeGuard([this] {
        m_stav.aktualni_pdf.clear();
        m_stav.rusi = false;
        m_stav.jen_cteni = false;
        emit zaznamUzavren();
    });
    m_prehled.otevriZaznam(z);
    if (!m_stav.zaznamOtevren())
        return;
    if (!potvrzeno(u"Opravdu označit záznam jako zrušený?"_s, u"označit"_s, u"zpět"_s))
        return;
    const qint64 cislo = otevrenyPorsken();
    // Once the reopened overview is in (without holding the window meanwhile).
    const auto naMisto = [this, radek, cislo] {
        const PrehledModel& m = m_prehled.model();
        int kam = -1;
        for (int i = 0; i < m.rowCount() && kam < 0; ++i)
            if (m.radek(i).cele(u"porsken"_s) == cislo)
                kam = i;
        if (kam < 0)
            kam = qMin(radek, m.rowCount() - 1);
        if (kam >= 0)
            m_prehled.nastavAktualniRadek(kam);
    };
    try {
        zrus_zaznam(m_db, otevreny());
    } catch (const ZaznamZmenen& e) {
        poNovemPrehledu(naMisto);
        m_prehled.otevri();
        show_error(e.zprava() + obnovenPrehled, titulek);
        return;
    }
    poNovemPrehledu(naMisto);
    m_prehled.otevri();
}

void SchvalovaciPanel::poNovemPrehledu(std::function<void()> akce) {
    auto spojeni = std::make_shared<QMetaObject::Connection>();
    *spojeni = connect(&m_prehled, &PrehledZaznamu::nacteno, this, [spojeni, akce](bool uspech) {
        QObject::disconnect(*spojeni);
        if (uspech)
            akce();
    });
}

bool SchvalovaciPanel::hlidaRadek() const {
    return rezim_zarazeni(m_start.rezim) && m_stav.zarazeni_ceka;
}

bool SchvalovaciPanel::smiOpustitRadek() {
    if (!hlidaRadek())
        return true;
    if (!potvrzeno(u"Načtený doklad, zrušit zařazení?"_s, u"zrušit"_s, u"zpět"_s))
        return false;
    // A failed withdrawal keeps the row (and the mark): nothing was changed.
    bool stazeno = false, bezPoznamky = false;
    if (!hlidej([&] {
            try {
                bezPoznamky = zrus_zarazeni(m_db, otevreny());
                stazeno = true;
            } catch (const ZaznamZmenen& e) {
                // Filed, rejected or cancelled elsewhere: nothing of this run is left to withdraw,
                // and the row may be left. The overview is refreshed once the move is done.
                show_error(e.zprava() + obnovenPrehled, titulek);
                QTimer::singleShot(0, this, [this] { hlidej([this] { m_prehled.otevri(); }); });
            }
        }))
        return false;
    m_stav.zarazeni_ceka = false;
    if (stazeno) {
        // The shown record is unfiled and new again, without persons: its buttons say so (the
        // overview keeps it as its current row, see StrazRadku).
        m_ui.osoby->clear();
        m_ui.overuje->setEnabled(true);
        m_ui.bezOvereni->setEnabled(true);
        if (bezPoznamky)
            emit poznamkaStazena();
    }
    return true;
}

} // namespace vorna
