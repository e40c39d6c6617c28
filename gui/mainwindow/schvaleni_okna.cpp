// Verification and approval in the main window: the person panel "Osoby k ověření faktury",
// "bez ověření", "zařadit", "odmítnout", the overview's cancel entry and the question before the
// overview's current row moves while a filing is pending. The work is done by inbox/schvaleni.h.
//
// The actions work on the opened record (its porsken and id as record opening read them): the
// overview's current row may have moved since the record was opened, while the form, the persons
// line and "_opravaf.pdf" still belong to the opened record.
#include "gui/mainwindow/jvcaptionpanel.h"
#include "gui/mainwindow/obsluha.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/mainwindow/straz_radku.h"
#include "core/common/dialogy.h"
#include "core/register/blob.h"
#include "core/register/prehled_model.h"
#include "core/register/schvaleni.h"
#include "core/register/uklid.h"
#include "ui_pripoj.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vorna;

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

void TForm1::pripravStrazRadku() {
    new StrazRadku(
        ui->DBGrid1, [this] { return hlidaRadek(); }, [this] { return ZQuery2BeforeScroll(); });
}

void TForm1::propojSchvaleni() {
    connect(ui->Button7, &QPushButton::clicked, this, obsluha([this] { Button7Click(); }));
    connect(ui->Button5, &QPushButton::clicked, this, obsluha([this] { Button5Click(); }));
    connect(ui->Button6, &QPushButton::clicked, this, obsluha([this] { Button6Click(); }));
    connect(ui->Button15, &QPushButton::clicked, this, obsluha([this] { Button15Click(); }));
    connect(ui->Button13, &QPushButton::clicked, this, obsluha([this] { Button13Click(); }));
    connect(ui->Button16, &QPushButton::clicked, this, obsluha([this] { Button16Click(); }));
    connect(ui->zruitzznam1, &QAction::triggered, this, obsluha([this] { zruitzznam1Click(); }));
}

qint64 TForm1::otevrenyPorsken() const {
    return m_stav.otevreny_zaznam.toLongLong();
}

OtevrenyZaznam TForm1::otevreny() const {
    OtevrenyZaznam z;
    z.porsken = otevrenyPorsken();
    z.id = m_zaznam.cele(u"id"_s);
    if (!m_zaznam.jeNull(u"porcis"_s))
        z.porcis = m_zaznam.cele(u"porcis"_s);
    z.odmitnuta = m_zaznam.text(u"odmitnuta"_s);
    if (m_beh)
        z.beh = m_beh->id();
    return z;
}

void TForm1::akceZaznamu(const ZaneprazdneniOkna& z, const std::function<void()>& akce) {
    try {
        akce();
    } catch (const ZaznamZmenen& e) {
        // Whatever this run had pending on the record is moot now; the overview shows what is.
        m_stav.zarazeni_ceka = false;
        dalsiZaznam(z);
        show_error(e.zprava() + obnovenPrehled, titulek);
    }
}

void TForm1::zapisBehZarazeni() {
    if (!rezim_zarazeni(m_start.rezim) || m_beh)
        return;
    // A run that cannot be recorded still works; it only withdraws nothing when it ends.
    hlidej([this] { m_beh = std::make_unique<BehZarazeni>(*m_db, m_start.rada); });
}

// ----------------------------------------------------------------------------
// The person panel

void TForm1::Button7Click() {
    const QString rada = ui->Edit10->currentText();
    if (rada.isEmpty() || !m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    ui->Panel3->setEnabled(false);
    // The panel is shown even when the list could not be read.
    const auto ukaz = qScopeGuard([this] {
        ui->Button7->setEnabled(true);
        if (m_zaznam.jeNull(u"porcis"_s)) {
            ui->Button13->setEnabled(true);
            ui->Button16->setEnabled(true);
        }
        ui->JvCaptionPanel1->move(376, 87);
        ui->JvCaptionPanel1->show();
        ui->JvCaptionPanel1->raise();
    });
    ui->CheckListBox1->clear();
    for (const OsobaSeznamu& o : seznam_osob(*m_db, rada, otevrenyPorsken())) {
        auto* polozka = new QListWidgetItem(u"   "_s + o.jmeno, ui->CheckListBox1);
        polozka->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        polozka->setCheckState(o.prirazena ? Qt::Checked : Qt::Unchecked);
    }
}

void TForm1::Button5Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    QVector<bool> zaskrtnute;
    for (int i = 0; i < ui->CheckListBox1->count(); ++i)
        zaskrtnute << (ui->CheckListBox1->item(i)->checkState() == Qt::Checked);
    UlozeneOsoby u;
    bool ulozeno = false;
    akceZaznamu(z, [&] {
        u = uloz_osoby(*m_db, otevreny(), zaskrtnute);
        ulozeno = true;
    });
    if (!ulozeno) {
        Button6Click();
        return;
    }
    ui->Label15->setText(u.radek);
    if (u.pocet > 0 && rezim_zarazeni(m_start.rezim))
        m_stav.zarazeni_ceka = true;
    Button6Click();
    ui->Button7->setEnabled(true);
    ui->Button15->setEnabled(u.pocet == 0);
}

void TForm1::Button6Click() {
    ui->JvCaptionPanel1->hide();
    ui->Panel3->setEnabled(true);
}

// ----------------------------------------------------------------------------
// Approval, filing, rejection

void TForm1::Button15Click() {
    if (!m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z || !potvrzeno(u"Opravdu pokračovat bez ověření?"_s, u"pokračuj"_s, u"zpět"_s))
        return;
    bool schvaleno = false;
    akceZaznamu(z, [&] {
        bez_overeni(*m_db, otevreny());
        schvaleno = true;
    });
    if (!schvaleno)
        return;
    if (rezim_zarazeni(m_start.rezim))
        m_stav.zarazeni_ceka = true;
    ui->Button7->setEnabled(false);
    ui->Button15->setEnabled(false);
}

void TForm1::Button13Click() {
    if (!m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    akceZaznamu(z, [&] {
        if (zarad(*m_db, otevreny(), pracovni_pdf_zaznamu()) == Zarazeni::NeniOsoba) {
            show_error(u"Není přiřazená osoba\rpro schválení faktury!"_s, titulekVorna);
            return;
        }
        // The record is filed: leaving it has nothing left to withdraw.
        m_stav.zarazeni_ceka = false;
        show_info(u"Zařazeno pro přenos do\revidence přijatých faktur!"_s, titulekVorna);
        dalsiZaznam(z);
    });
}

void TForm1::Button16Click() {
    if (!m_stav.zaznamOtevren())
        return;
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    const std::optional<QString> duvod = zeptej_duvod();
    if (!duvod)
        return;
    akceZaznamu(z, [&] {
        odmitni(*m_db, otevreny(), *duvod);
        // The rejection has withdrawn the assignments itself.
        m_stav.zarazeni_ceka = false;
        dalsiZaznam(z);
    });
}

void TForm1::dalsiZaznam(const ZaneprazdneniOkna&) {
    otevriPrehled();
    Button3Click();
    poNacteniPrehledu([this](const ZaneprazdneniOkna& z) {
        if (m_model->rowCount() > 0)
            otevriZaznam(z);
    });
}

// ----------------------------------------------------------------------------
// The overview: cancelling a record, leaving a record whose filing is pending

void TForm1::zruitzznam1Click() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    m_stav.rusi = true;
    const auto konec = qScopeGuard([this] {
        zamkniPole(false);
        m_stav.aktualni_pdf.clear();
        m_stav.rusi = false;
        m_stav.jen_cteni = false;
        Button3Click();
    });
    otevriZaznam(z);
    if (!m_stav.zaznamOtevren())
        return;
    if (!potvrzeno(u"Opravdu označit záznam jako zrušený?"_s, u"označit"_s, u"zpět"_s))
        return;
    try {
        zrus_zaznam(*m_db, otevreny());
    } catch (const ZaznamZmenen& e) {
        otevriPrehled();
        show_error(e.zprava() + obnovenPrehled, titulek);
        return;
    }
    otevriPrehled();
}

bool TForm1::hlidaRadek() const {
    return rezim_zarazeni(m_start.rezim) && m_stav.zarazeni_ceka;
}

bool TForm1::ZQuery2BeforeScroll() {
    if (!hlidaRadek())
        return true;
    if (!potvrzeno(u"Načtený doklad, zrušit zařazení?"_s, u"zrušit"_s, u"zpět"_s))
        return false;
    // A failed withdrawal keeps the row (and the mark): nothing was changed.
    if (!hlidej([this] {
            try {
                zrus_zarazeni(*m_db, otevreny());
            } catch (const ZaznamZmenen& e) {
                // Filed, rejected or cancelled elsewhere: nothing of this run is left to withdraw,
                // and the row may be left. The overview is refreshed once the move is done.
                show_error(e.zprava() + obnovenPrehled, titulek);
                QTimer::singleShot(0, this, [this] { hlidej([this] { otevriPrehled(); }); });
            }
        }))
        return false;
    m_stav.zarazeni_ceka = false;
    return true;
}
