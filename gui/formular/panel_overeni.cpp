/*
 * Builds one line of coloured fragments from the registry answers kept in the Doklad. ukaz starts
 * from empty lists each time, lets popis_dph and popis_ares add fragments and tooltip lines, and
 * then decides whether the button and the whole panel are visible. It runs at construction, when
 * the check changes and when the supplier's name or VAT ID changes. The button writes into the
 * Doklad, whose zmenaPole signal leads back to ukaz.
 */
#include "gui/formular/panel_overeni.h"
#include "core/document/doklad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Red marks an unreliable payer or an unpublished account, orange a supplier not found or ceased,
// grey a missing or pending answer or a date with a reservation, green a check without one.
const QString k_cervena = u"#b00020"_s;
const QString k_oranzova = u"#b35900"_s;
const QString k_seda = u"#6b6b6b"_s;
const QString k_zelena = u"#2e7d32"_s;

// The label shows rich text, so the text is escaped and an ampersand or angle bracket in it
// appears as itself. The three-argument arg fills all places in one pass, so a "%1" inside the
// text is not replaced.
QString barevne(const QString& text, const QString& barva, bool tucne = false) {
    return u"<span style=\"color:%1;%2\">%3</span>"_s.arg(barva, tucne ? u"font-weight:bold;"_s : QString(),
                                                           text.toHtmlEscaped());
}

QString datum(const QDateTime& t) {
    return t.toLocalTime().toString(u"dd.MM.yyyy"_s);
}

} // namespace

PanelOvereni::PanelOvereni(Doklad& d, QWidget* parent) : QWidget(parent), m_d(d) {
    setObjectName(u"panelOvereni"_s);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_text = new QLabel(this);
    m_text->setObjectName(u"overeniText"_s);
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(false);
    m_ares = new QPushButton(u"doplnit z ARES"_s, this);
    m_ares->setObjectName(u"doplnitZAres"_s);
    m_ares->setToolTip(u"Doplní dodavatele a DIČ z registru ekonomických subjektů ARES"_s);
    l->addWidget(m_text, 1);
    l->addWidget(m_ares);
    connect(m_ares, &QPushButton::clicked, this, &PanelOvereni::doplnZAres);
    connect(&m_d, &Doklad::zmenaOvereni, this, &PanelOvereni::ukaz);
    // Of the fields, only these two decide whether the button is offered.
    connect(&m_d, &Doklad::zmenaPole, this, [this](Pole p) {
        if (p == Pole::Firma || p == Pole::Dic)
            ukaz();
    });
    ukaz();
}

// Passing the HTML through a document drops the colour spans and turns escaped characters back.
QString PanelOvereni::text() const {
    QTextDocument d;
    d.setHtml(m_text->text());
    return d.toPlainText();
}

bool PanelOvereni::nabiziAres() const {
    // isHidden reports the button's own state, so the answer holds even while the window itself is
    // not shown. isVisible would be false then.
    return !m_ares->isHidden();
}

// Fills blanks only and tests each field by itself. With a name present and the VAT ID empty, just
// the VAT ID is written, provided ARES returned one.
void PanelOvereni::doplnZAres() {
    const auto& a = m_d.overeni().ares;
    if (!a || a->stav != StavAres::Nalezen)
        return;
    if (m_d.text(Pole::Firma).trimmed().isEmpty())
        m_d.nastav(Pole::Firma, a->subjekt.nazev, Zdroj::Ares);
    if (m_d.text(Pole::Dic).trimmed().isEmpty() && !a->subjekt.dic.isEmpty())
        m_d.nastav(Pole::Dic, a->subjekt.dic, Zdroj::Ares);
}

namespace {

// What the line says of the VAT register's check, and the details for its tooltip.
void popis_dph(const OvereniDph& d, QStringList& casti, QStringList& tip) {
    switch (d.stav) {
    case StavDph::Nespolehlivy:
        casti << barevne(u"nespolehlivý plátce"_s, k_cervena, true);
        break;
    case StavDph::Nenalezen:
        casti << barevne(u"DIČ není v registru plátců DPH"_s, k_oranzova);
        break;
    case StavDph::Nedostupny:
        casti << barevne(u"registr DPH nedostupný"_s, k_seda);
        tip << d.zprava;
        break;
    case StavDph::Spolehlivy:
        break;
    }
    // This stands outside the switch because an unpublished account is reported next to any state
    // of the payer.
    if (d.ucetZverejnen == false)
        casti << barevne(u"účet %1 není zveřejněn"_s.arg(d.ucet), k_cervena, true);
    // The date appears only when the register gave a verdict on the payer. It is green for a
    // reliable payer whose account is not reported as unpublished; a reliable payer with such an
    // account gets grey.
    if (d.stav == StavDph::Spolehlivy || d.stav == StavDph::Nespolehlivy) {
        const bool vporadku = d.stav == StavDph::Spolehlivy && d.ucetZverejnen != false;
        casti << barevne(u"ověřeno %1"_s.arg(datum(d.overeno)), vporadku ? k_zelena : k_seda);
        // The notice separates its lines with a carriage return; splitting it gives each its own
        // tooltip line.
        const QString u = upozorneni_overeni(d);
        if (!u.isEmpty())
            tip << u.split(u'\r');
    }
}

// What the line says of ARES's answer, and the details for its tooltip.
void popis_ares(const OdpovedAres& a, QStringList& casti, QStringList& tip) {
    switch (a.stav) {
    case StavAres::Nenalezen:
        casti << barevne(u"IČ %1 není v registru ARES"_s.arg(a.ico), k_oranzova);
        break;
    case StavAres::Zanikl:
        casti << barevne(u"firma zanikla %1 (ARES)"_s.arg(a.subjekt.zanik.toString(u"dd.MM.yyyy"_s)), k_oranzova, true);
        break;
    case StavAres::Nedostupny:
        casti << barevne(u"ARES nedostupný"_s, k_seda);
        tip << a.zprava;
        break;
    // A supplier that was found adds no fragment, only the tooltip, so by itself it does not make
    // the panel appear.
    case StavAres::Nalezen:
        tip << u"ARES: %1, %2"_s.arg(a.subjekt.nazev, a.subjekt.adresa);
        break;
    }
}

} // namespace

void PanelOvereni::ukaz() {
    QStringList casti;
    QStringList tip;
    const OvereniDokladu& o = m_d.overeni();
    if (o.dph)
        popis_dph(*o.dph, casti, tip);
    if (o.ares)
        popis_ares(*o.ares, casti, tip);
    if (m_d.overeniBezi())
        casti << barevne(u"ověřuji v registrech…"_s, k_seda);
    m_text->setText(casti.join(u" · "_s));
    m_text->setToolTip(tip.join(u"\n"_s));
    // These conditions match doplnZAres, so the button is not offered when a click would have
    // nothing to fill. Example: the name is filled, the VAT ID is empty and ARES has none either,
    // so there is no offer. A true result also means o.ares holds a value, which the tooltip below
    // relies on.
    const bool nabidka = o.ares && o.ares->stav == StavAres::Nalezen &&
                         (m_d.text(Pole::Firma).trimmed().isEmpty() ||
                          (m_d.text(Pole::Dic).trimmed().isEmpty() && !o.ares->subjekt.dic.isEmpty()));
    m_ares->setVisible(nabidka);
    if (nabidka)
        m_ares->setToolTip(u"Doplní z ARES: %1, DIČ %2, %3"_s.arg(o.ares->subjekt.nazev, o.ares->subjekt.dic,
                                                               o.ares->subjekt.adresa));
    // With no fragment and no offer the whole panel disappears; an offer alone keeps it visible.
    setVisible(!casti.isEmpty() || nabidka);
}

} // namespace vorna
