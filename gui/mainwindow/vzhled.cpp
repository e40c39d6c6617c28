/*
 * Switches the whole application between built-in palettes on the Fusion style and the platform's
 * own look, and computes readable text colours. pouzij_styl first goes through stav(), which saves
 * the platform's style name and palette once, so the way back to "Windows" survives later
 * switches. paleta() expands a theme's few base colours into the palette roles. The contrast
 * functions keep no state: jas feeds kontrast, and citelna_barva searches with it.
 */
#include "gui/mainwindow/vzhled.h"
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <array>
#include <cmath>

namespace vorna {

namespace {

struct Motiv {
    const char16_t* nazev;
    QRgb okno;     // window and panel faces
    QRgb tlacitko; // button faces (also the memos)
    QRgb zaklad;   // edit fields
    QRgb text;
    QRgb zvyrazneni; // selection and focused button
};

// The six themes of the program; "Windows" (index 6) is the system's look.
constexpr std::array<Motiv, 6> motivy{{
    {u"Coral", 0xfff3ebe6, 0xffeedcd3, 0xfffffbf8, 0xff3a2a24, 0xffe8734f},
    {u"Emerald", 0xffe6f1ec, 0xffd5e8de, 0xfff9fdfb, 0xff1f3229, 0xff1e9a64},
    {u"Iceberg classico", 0xffe9eff5, 0xffd9e3ee, 0xfffbfdff, 0xff1f2a36, 0xff4a86c5},
    {u"Smokey Quartz Kamri", 0xffe4e1de, 0xffd3cfcb, 0xfff6f5f4, 0xff2b2826, 0xff7d6e63},
    {u"Copper", 0xfff1e7df, 0xffe3d2c4, 0xfffcf8f5, 0xff35261b, 0xffb5652b},
    {u"Amethyst Kamri", 0xffece6f1, 0xffdcd2e6, 0xfffbf9fd, 0xff2c2336, 0xff8756b0},
}};

const QString windows = QStringLiteral("Windows");

struct Stav {
    QString aktivni;
    QString systemovyStyl; // key of the platform's own style, taken before the first switch
    QPalette systemovaPaleta;
    bool zachyceno = false;
};

// Before the application object exists nothing is saved and a later call tries again. The saving
// call must come before any style switch, otherwise a theme would be kept as the system's look.
Stav& stav() {
    static Stav s;
    if (!s.zachyceno && qApp) {
        s.systemovyStyl = QApplication::style()->name();
        s.systemovaPaleta = QApplication::style()->standardPalette();
        s.zachyceno = true;
    }
    return s;
}

QPalette paleta(const Motiv& m) {
    const QColor okno(m.okno), tlacitko(m.tlacitko), zaklad(m.zaklad), text(m.text), zvyr(m.zvyrazneni);
    QPalette p;
    p.setColor(QPalette::Window, okno);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, zaklad);
    p.setColor(QPalette::AlternateBase, okno);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, tlacitko);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, zvyr);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, zaklad);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, tlacitko.darker(170));
    p.setColor(QPalette::Light, tlacitko.lighter(130));
    p.setColor(QPalette::Midlight, tlacitko.lighter(110));
    p.setColor(QPalette::Mid, tlacitko.darker(130));
    p.setColor(QPalette::Dark, tlacitko.darker(160));
    p.setColor(QPalette::Shadow, tlacitko.darker(300));
    p.setColor(QPalette::Link, zvyr.darker(120));
    // Tripling the HSV value turns the dark text into a mid tone, for Coral from 58 to 174. The
    // Disabled entries come last because setColor without a group sets all groups and would
    // overwrite them.
    const QColor sedy = text.lighter(300);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, sedy);
    p.setColor(QPalette::Disabled, QPalette::Base, okno);
    p.setColor(QPalette::Disabled, QPalette::Highlight, zvyr.lighter(140));
    return p;
}

} // namespace

QString nazev_stylu(int index) {
    if (index >= 0 && index < int(motivy.size()))
        return QString::fromUtf16(motivy[index].nazev);
    if (index == 6)
        return windows;
    return {};
}

bool pouzij_styl(const QString& nazev) {
    Stav& s = stav();
    if (nazev == windows) {
        // Made anew from its name, because QApplication owns the style it is given and deletes it
        // on the next switch.
        QApplication::setStyle(QStyleFactory::create(s.systemovyStyl));
        QApplication::setPalette(s.systemovaPaleta);
        s.aktivni = nazev;
        return true;
    }
    for (const Motiv& m : motivy) {
        if (nazev == QString::fromUtf16(m.nazev)) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            // Set after the style so that the theme's palette has the last word.
            QApplication::setPalette(paleta(m));
            s.aktivni = nazev;
            return true;
        }
    }
    return false;
}

QString aktivni_styl() {
    return stav().aktivni;
}

QColor barva_zamereni() {
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor barva_titulku_systemu() {
    // Read from the saved palette, so it stays the system's colour while a theme is in force.
    return stav().systemovaPaleta.color(QPalette::Active, QPalette::Highlight);
}

namespace {

// Relative luminance, from 0 for black to 1 for white; the sRGB channels are made linear before
// they are weighted.
double jas(const QColor& c) {
    auto slozka = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * slozka(c.redF()) + 0.7152 * slozka(c.greenF()) + 0.0722 * slozka(c.blueF());
}

} // namespace

double kontrast(const QColor& a, const QColor& b) {
    const double ja = jas(a), jb = jas(b);
    // The 0.05 keeps the divisor above zero: black on white gives 1.05 / 0.05 = 21, equal colours
    // give 1.
    return (std::max(ja, jb) + 0.05) / (std::min(ja, jb) + 0.05);
}

QColor citelna_barva(const QColor& barva, const QColor& pozadi, double nejmene) {
    if (kontrast(barva, pozadi) >= nejmene)
        return barva;
    // Black or white reaches at least 4.58 on any background.
    const QColor cil =
        kontrast(Qt::black, pozadi) >= kontrast(Qt::white, pozadi) ? QColor(Qt::black) : QColor(Qt::white);
    // Goes 5 % of the way per step. Black on black with 4.5 aims at white: step 9 reaches about
    // 4.4, step 10 about 5.3, so a mid grey is returned.
    for (int krok = 1; krok <= 20; ++krok) {
        const double t = krok / 20.0;
        const QColor c = QColor::fromRgbF(float(barva.redF() + (cil.redF() - barva.redF()) * t),
                                          float(barva.greenF() + (cil.greenF() - barva.greenF()) * t),
                                          float(barva.blueF() + (cil.blueF() - barva.blueF()) * t));
        if (kontrast(c, pozadi) >= nejmene)
            return c;
    }
    // Reached when nejmene is more than even pure black or white can give on this background.
    return cil;
}

} // namespace vorna
