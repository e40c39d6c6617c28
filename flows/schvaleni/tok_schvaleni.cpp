#include "flows/schvaleni/tok_schvaleni.h"
#include "core/common/dialogy.h"
#include "core/common/formular.h"
#include "core/document/doklad.h"
#include "core/register/blob.h"
#include "core/register/stav_okna.h"
#include "core/register/uklid.h"
#include "flows/otevreni/otevreni_zaznamu.h"
#include "core/registry/overeni.h"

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

TokSchvaleni::TokSchvaleni(Doklad& d, DbSpojeni& db, const OtevreniZaznamu& otevreni,
                           const StartParametry& start, QObject* parent)
    : QObject(parent), m_d(d), m_db(db), m_otevreni(otevreni), m_start(start) {}

TokSchvaleni::~TokSchvaleni() = default;

bool TokSchvaleni::zaznamOtevren() const {
    return !m_d.zaznam().isEmpty();
}

OtevrenyZaznam TokSchvaleni::otevreny() const {
    return otevreny_zaznam(m_d.zaznam().toLongLong(), m_otevreni.zaznam(), idBehu());
}

bool TokSchvaleni::akceZaznamu(const std::function<void()>& akce) {
    try {
        akce();
        return true;
    } catch (const ZaznamZmenen& e) {
        // Whatever this run had pending on the record is moot now; the overview shows what is.
        m_ceka = false;
        emit dalsiZaznam();
        show_error(e.zprava() + obnovenPrehled, titulek);
        return false;
    }
}

// ----------------------------------------------------------------------------
// The person list

bool TokSchvaleni::lzeVybratOsoby() const {
    return !m_d.text(Pole::Rada).isEmpty() && zaznamOtevren();
}

bool TokSchvaleni::lzeZaradit() const {
    return zaznamOtevren() && !otevreny().porcis;
}

QVector<OsobaSeznamu> TokSchvaleni::osoby() {
    if (!lzeVybratOsoby())
        return {};
    return seznam_osob(m_db, m_d.text(Pole::Rada), otevreny().porsken);
}

std::optional<UlozeneOsoby> TokSchvaleni::ulozOsoby(const QVector<bool>& zaskrtnute) {
    UlozeneOsoby u;
    if (!akceZaznamu([&] { u = uloz_osoby(m_db, otevreny(), zaskrtnute); }))
        return std::nullopt;
    if (u.pocet > 0 && rezim_zarazeni(m_start.rezim))
        m_ceka = true;
    emit radekOsob(u.radek);
    return u;
}

// ----------------------------------------------------------------------------
// Approval, filing, rejection, cancelling

bool TokSchvaleni::bezOvereni() {
    if (!potvrzeno(u"Opravdu pokračovat bez ověření?"_s, u"pokračuj"_s, u"zpět"_s))
        return false;
    if (!akceZaznamu([&] { bez_overeni(m_db, otevreny()); }))
        return false;
    if (rezim_zarazeni(m_start.rezim))
        m_ceka = true;
    return true;
}

bool TokSchvaleni::zarad() {
    // The payment's liability (an unreliable VAT payer, an account not published) is asked about
    // before anything is filed; what the register said is known already, filing never waits for it.
    bool zpet = false;
    if (!akceZaznamu([&] {
            const QString upozorneni = upozorneni_pred_zarazenim(m_db, otevreny().porsken);
            zpet = !upozorneni.isEmpty() &&
                   !potvrzeno(upozorneni + u"\r\rPřesto zařadit?"_s, u"zařadit"_s, u"zpět"_s);
        }) ||
        zpet)
        return false;
    Zarazeni vysledek = Zarazeni::NeniOsoba;
    if (!akceZaznamu([&] { vysledek = vorna::zarad(m_db, otevreny(), pracovni_pdf_zaznamu()); }))
        return false;
    if (vysledek == Zarazeni::NeniOsoba) {
        show_error(u"Není přiřazená osoba\rpro schválení faktury!"_s, titulekVorna);
        return false;
    }
    // The record is filed: leaving it has nothing left to withdraw.
    m_ceka = false;
    show_info(u"Zařazeno pro přenos do\revidence přijatých faktur!"_s, titulekVorna);
    emit dalsiZaznam();
    return true;
}

bool TokSchvaleni::odmitni() {
    // A record filed, rejected or cancelled elsewhere since it was opened is refused before the
    // operator types a reason for nothing.
    if (!akceZaznamu([&] { over_odmitnuti(m_db, otevreny()); }))
        return false;
    const std::optional<QString> duvod = zeptej_duvod();
    if (!duvod || !akceZaznamu([&] { vorna::odmitni(m_db, otevreny(), *duvod); }))
        return false;
    // The rejection has withdrawn the assignments itself.
    m_ceka = false;
    emit dalsiZaznam();
    return true;
}

bool TokSchvaleni::zrusZaznam(const std::function<void()>& obnovPrehled) {
    if (!potvrzeno(u"Opravdu označit záznam jako zrušený?"_s, u"označit"_s, u"zpět"_s))
        return false;
    try {
        zrus_zaznam(m_db, otevreny());
    } catch (const ZaznamZmenen& e) {
        obnovPrehled();
        show_error(e.zprava() + obnovenPrehled, titulek);
        return false;
    }
    obnovPrehled();
    return true;
}

// ----------------------------------------------------------------------------
// Leaving the record

bool TokSchvaleni::hlidaRadek() const {
    return rezim_zarazeni(m_start.rezim) && m_ceka;
}

bool TokSchvaleni::smiOpustitRadek() {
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
                // and the row may be left.
                show_error(e.zprava() + obnovenPrehled, titulek);
                emit prehledZastaral();
            }
        }))
        return false;
    m_ceka = false;
    if (stazeno) {
        // The shown record is unfiled and new again, without persons.
        emit radekOsob(QString());
        emit zarazeniStazeno(bezPoznamky);
    }
    return true;
}

// ----------------------------------------------------------------------------
// The approval run

void TokSchvaleni::zapisBeh() {
    if (!rezim_zarazeni(m_start.rezim) || m_beh)
        return;
    // A run that cannot be recorded still works; it only withdraws nothing when it ends.
    hlidej([this] { m_beh = std::make_unique<BehZarazeni>(m_db, m_start.rada); });
}

void TokSchvaleni::ukonciBeh() {
    if (m_beh)
        m_beh->ukonci();
}

QString TokSchvaleni::idBehu() const {
    return m_beh ? m_beh->id() : QString();
}

} // namespace vorna
