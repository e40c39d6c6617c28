/*
 * Lets the user pick resolution, colour mode and source for a page from the choices held in the
 * settings passed in. The constructor fills one box per setting through napln, and nastaveni()
 * reads the boxes back through precti into a copy of the original settings. Translated texts are
 * for display only: the device's own value travels along as item data.
 */
#include "gui/dialogs/sken/nastaveni_skenu.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using vorna::VolbaSkeneru;

namespace {

// Fills the box with the allowed values (their Czech texts, the value as item data) and
// selects the current one. A setting the device does not have or lets not be set stays shown
// with its value, disabled.
void napln(QComboBox* box, const VolbaSkeneru& v, bool prekladat) {
    // A current value missing from the choices is put in front: choices 150 and 300 with the value
    // 200 give 200, 150, 300, with 200 selected.
    QStringList hodnoty = v.moznosti;
    if (!v.hodnota.isEmpty() && !hodnoty.contains(v.hodnota))
        hodnoty.prepend(v.hodnota);
    for (const QString& h : hodnoty)
        box->addItem(prekladat ? TNastaveniSkenu::cesky(h) : h, h);
    // findData gives -1 when nothing matches, for instance for an empty value; qMax then selects
    // the first item.
    box->setCurrentIndex(qMax(0, box->findData(v.hodnota)));
    box->setEnabled(v.dostupna && box->count() > 0);
}

// Takes the item data, not the shown text, so the device gets back "Color" and not "barevně". A
// setting that is not available keeps its value.
void precti(const QComboBox* box, VolbaSkeneru& v) {
    if (v.dostupna && box->currentIndex() >= 0)
        v.hodnota = box->currentData().toString();
}

} // namespace

QString TNastaveniSkenu::cesky(const QString& hodnota) {
    static const QHash<QString, QString> texty{
        {u"Color"_s, u"barevně"_s},
        {u"Gray"_s, u"odstíny šedi"_s},
        {u"Lineart"_s, u"černobíle"_s},
        {u"Halftone"_s, u"polotóny"_s},
        {u"Flatbed"_s, u"skleněná deska"_s},
        {u"Automatic Document Feeder"_s, u"podavač předloh"_s},
        {u"ADF"_s, u"podavač předloh"_s},
        {u"ADF Front"_s, u"podavač předloh"_s},
        {u"ADF Duplex"_s, u"podavač předloh, oboustranně"_s},
        {u"Duplex"_s, u"oboustranně"_s},
        {u"Transparency Adapter"_s, u"nástavec na průhledné předlohy"_s},
    };
    // The second argument is the fallback: a value not in the table is shown as the device names
    // it.
    return texty.value(hodnota, hodnota);
}

TNastaveniSkenu::TNastaveniSkenu(const vorna::NastaveniSkeneru& n, QWidget* parent)
    : QDialog(parent), m_n(n), m_rozliseni(new QComboBox(this)), m_rezim(new QComboBox(this)),
      m_zdroj(new QComboBox(this)) {
    setObjectName(u"TNastaveniSkenu"_s);
    setWindowTitle(u"Nastavení skenování"_s);
    setModal(true);
    m_rozliseni->setObjectName(u"ComboBox1"_s);
    m_rezim->setObjectName(u"ComboBox2"_s);
    m_zdroj->setObjectName(u"ComboBox3"_s);
    napln(m_rozliseni, n.rozliseni, false);
    napln(m_rezim, n.rezim, true);
    napln(m_zdroj, n.zdroj, true);

    auto* formular = new QFormLayout;
    formular->addRow(u"Rozlišení (dpi):"_s, m_rozliseni);
    formular->addRow(u"Barevný režim:"_s, m_rezim);
    formular->addRow(u"Zdroj předloh:"_s, m_zdroj);

    auto* tlacitka = new QDialogButtonBox(this);
    QPushButton* skenovat = tlacitka->addButton(u"skenovat"_s, QDialogButtonBox::AcceptRole);
    skenovat->setObjectName(u"Button1"_s);
    skenovat->setDefault(true);
    tlacitka->addButton(u"zpět"_s, QDialogButtonBox::RejectRole)->setObjectName(u"Button2"_s);
    connect(tlacitka, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(tlacitka, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addLayout(formular);
    l->addWidget(tlacitka);
}

vorna::NastaveniSkeneru TNastaveniSkenu::nastaveni() const {
    // Starting from the stored copy keeps whatever the boxes do not change, such as the lists of
    // choices.
    vorna::NastaveniSkeneru n = m_n;
    precti(m_rozliseni, n.rozliseni);
    precti(m_rezim, n.rezim);
    precti(m_zdroj, n.zdroj);
    return n;
}
