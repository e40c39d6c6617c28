/*
 * Turns plain values such as the start mode, the record's state and flags into the window's
 * layout, menu, icon and control decisions, and reads and writes the style index. The rules keep
 * no state between calls: each builds its result from its arguments, and ovladani_zaznamu reuses
 * the start mode tests defined above it. Only StavOkna holds flags, and only the style functions
 * touch a file.
 */
#include "core/register/stav_okna.h"
#include "core/common/ini.h"

using namespace Qt::StringLiterals;

namespace vorna {

namespace {
const QString sekceOkna = u"TForm1"_s;
const QString klicStylu = u"Aktivni_skin"_s;
} // namespace

void StavOkna::vynuluj() {
    vycisti();
    davka_zpet = false;
}

void StavOkna::vycisti() {
    jen_cteni = false;
    rusi = false;
}

QString stav_nahrady_pdf(const QString& porsken) {
    return u"Náhrada PDF záznamu %1: vyberte nový doklad"_s.arg(porsken);
}

QString stav_nahrazeno(const QString& porsken, const QString& soubor) {
    return u"PDF záznamu %1 je nahrazeno dokladem %2."_s.arg(porsken, soubor);
}

Rozvrzeni rozvrzeni(const QString& rezimStartu, const QString& porcisStartu) {
    // Without a start mode the record number is ignored, even when it is given.
    if (rezimStartu.isEmpty())
        return Rozvrzeni::Samostatny;
    return porcisStartu.isEmpty() ? Rozvrzeni::Schvalovani : Rozvrzeni::Zaznam;
}

bool zakazane_schvalovani(const QString& rezimStartu) {
    return rezimStartu == RezimStartu::overovani || rezimStartu == RezimStartu::schvalene;
}

bool rezim_zarazeni(const QString& rezimStartu) {
    return rezimStartu == RezimStartu::zarazeni;
}

MenuPrehledu menu_prehledu(bool samostatny, bool nacten, bool jinyDokladZaskrtnut, const QString& odmitnuta) {
    MenuPrehledu m;
    if (!samostatny)
        return m;
    if (nacten) {
        // With a document loaded, `odmitnuta` is not looked at and `vse` stays false.
        m.otevrit = jinyDokladZaskrtnut;
        m.jenPripojit = jinyDokladZaskrtnut;
        return m;
    }
    m.otevrit = true;
    m.vse = true;
    m.zruseny = odmitnuta == Odmitnuta::zrusena;
    return m;
}

QString popis_zobrazeni(bool zruseny) {
    return zruseny ? u"zobrazit záznam"_s : u"zobrazit, nebo opravit záznam"_s;
}

Telefon akt_tel_pravidlo(bool samostatny, bool aktivni, const QString& ico) {
    if (!samostatny)
        return Telefon::Nechat;
    if (!aktivni)
        return Telefon::Skryt;
    // An ICO of blanks alone counts as empty; a filled one leaves the icon as it is.
    return ico.trimmed().isEmpty() ? Telefon::Ukazat : Telefon::Nechat;
}

bool lze_otevrit_zaznam(bool zpracovaniEmailu, bool nacten) {
    return !zpracovaniEmailu && !nacten;
}

OvladaniZaznamu ovladani_zaznamu(const PodkladOvladani& p) {
    OvladaniZaznamu o;
    if (p.jenCteni) {
        o.zamknoutPole = true;
        return o;
    }
    o.ulozit = true;
    if (p.sParametry) {
        // W gives "ověřuje" only, N gives both buttons, K gives neither.
        o.overuje = p.komplet != Komplet::schvaleno;
        o.bezOvereni = p.komplet == Komplet::zadne;
    }
    o.zaradit = p.porcisNull && rezim_zarazeni(p.rezimStartu);
    o.zakazatVstup = true;
    // Modes W and K: "ověřuje" follows the record (the verifying persons of a waiting record can be
    // changed there); approving, filing and rejecting belong to mode N.
    if (zakazane_schvalovani(p.rezimStartu))
        o.bezOvereni = o.zaradit = false;
    // Must come after the rules above, since it takes back the `ulozit` set there; `overuje` and
    // `zaradit` keep their values.
    if (p.zaznamovyPohled) {
        o.bezOvereni = false;
        o.ulozit = false;
        o.bezUlozeni = true;
    }
    return o;
}

int dalsi_styl(int index) {
    // The index runs through 0 to 6: 5 gives 6, and 6 gives 0.
    return index > 5 ? 0 : index + 1;
}

int cti_styl(const QString& ini) {
    return IniSoubor(ini).readInteger(sekceOkna, klicStylu, 0);
}

void zapis_styl(const QString& ini, int index) {
    IniSoubor(ini).writeInteger(sekceOkna, klicStylu, index);
}

} // namespace vorna
