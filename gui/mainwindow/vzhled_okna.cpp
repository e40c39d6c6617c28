// The visual style of the main window: the style switch ("přepnutí vzhledu aplikace") and the
// colours of the layout that follow the style.
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/prvky/prvky.h"
#include "gui/mainwindow/vzhled.h"
#include "core/common/dialogy.h"
#include "gui/davka/panel_davky.h"
#include "gui/formular/formular_dokladu.h"
#include "ui_pripoj.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// The colour the layout gives a caption's text, kept on the panel before a style first changes it.
const char* const barvaNavrhu = "vornaBarvaTextuNavrhu";

QColor navrzena_barva(QWidget* w, const QColor& soucasna) {
    const QVariant v = w->property(barvaNavrhu);
    if (v.isValid())
        return v.value<QColor>();
    w->setProperty(barvaNavrhu, soucasna);
    return soucasna;
}

} // namespace

void TForm1::zmnaskinu1Click(bool pri_startu) {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    Priznak prepina(m_stav.styl_prepina);
    int index = cti_styl(soubor_nastaveni());
    if (!pri_startu)
        index = dalsi_styl(index);
    m_stav.styl = index;
    const QString nazev = nazev_stylu(index);
    // The new style reaches the widgets through their own events, after this handler.
    if (!nazev.isEmpty())
        pouzij_styl(nazev);
    // A settings file that cannot be written is reported; the style is in force all the same.
    hlidej([&] { zapis_styl(soubor_nastaveni(), index); });
    barvyStylu(index);
}

void TForm1::barvyStylu(int index) {
    const QColor akcent = index > 5 ? barva_titulku_systemu() : barva_zamereni();
    JvCaptionPanel* davka = m_panelDavky.get();
    for (JvCaptionPanel* p : {m_schvaleni->panelOsob(), ui->JvCaptionPanel2, ui->JvCaptionPanel3, ui->JvCaptionPanel4,
                              ui->JvCaptionPanel5, ui->JvCaptionPanel6, davka, ui->JvCaptionPanel8,
                              ui->JvCaptionPanel9, ui->JvCaptionPanel10})
        barvaTitulku(p, p == ui->JvCaptionPanel10 ? m_schvaleni->panelOsob()->captionColor() : akcent);
    m_formularDokladu->nastavAkcent(akcent);
}

void TForm1::barvaTitulku(JvCaptionPanel* p, const QColor& pruh) {
    p->setCaptionColor(pruh);
    p->setCaptionFontColor(citelna_barva(navrzena_barva(p, p->captionFontColor()), pruh));
}

void TForm1::pripravBarvy() {
    // Colours of the layout: the filter boxes (the form colours its own labels).
    barva_textu(ui->CheckBox1, Qt::red);
    barva_textu(ui->CheckBox2, QColor(0, 128, 0));
    for (QWidget* m : {static_cast<QWidget*>(ui->Memo1), static_cast<QWidget*>(ui->Memo2),
                       static_cast<QWidget*>(ui->Memo3)})
        barvaMemo(m, QPalette::Button);
    barvaPorcis();
    barvaTitulku(ui->JvCaptionPanel10, m_schvaleni->panelOsob()->captionColor());
}

void TForm1::barvaMemo(QWidget* memo, QPalette::ColorRole role) {
    auto* m = static_cast<QPlainTextEdit*>(memo);
    m->viewport()->setBackgroundRole(role);
    m->viewport()->setAutoFillBackground(true);
}

void TForm1::barvaPorcis() {
    m_formularDokladu->barvaPorcis();
}
