/*
 * Turns plain values into the window's decisions and into the texts shown for a record. Apart from
 * vynuluj, which changes the StavOkna it is called on, the functions keep no state and depend on
 * their arguments alone. The result structs start with every flag false and a function sets just
 * what its case allows, so an early return leaves the rest off.
 */
#include "app/pripoj/stav.h"

namespace vorna {

void StavOkna::vynuluj() {
    // Emptying this makes nacten() false. The flags cisti, jiny_doklad and zarazeni_ceka keep
    // their values, as the style does.
    aktualni_pdf.clear();
    otevreny_zaznam.clear();
    davka_zpet = false;
    rusi = false;
    jen_cteni = false;
    nahrada_pdf = false;
}

Rozvrzeni rozvrzeni(const StartParametry& p) {
    // Tested first, so a porcis without a rezim still gives the standalone layout.
    if (p.rezim.isEmpty())
        return Rozvrzeni::Samostatny;
    return p.porcis.isEmpty() ? Rozvrzeni::Schvalovani : Rozvrzeni::Zaznam;
}

bool zakazane_schvalovani(const QString& rezim) {
    return rezim == QStringLiteral("W") || rezim == QStringLiteral("K");
}

MenuPrehledu menu_prehledu(bool samostatny, bool nacten, bool jinyDokladZaskrtnut, const QString& odmitnuta) {
    MenuPrehledu m;
    if (!samostatny)
        return m;
    if (nacten) {
        m.otevrit = jinyDokladZaskrtnut;
        m.jenPripojit = jinyDokladZaskrtnut;
        return m;
    }
    m.otevrit = true;
    m.vse = true;
    m.zruseny = odmitnuta == QStringLiteral("Z");
    return m;
}

QString popis_zobrazeni(bool zruseny) {
    return zruseny ? QStringLiteral("zobrazit záznam") : QStringLiteral("zobrazit, nebo opravit záznam");
}

Telefon akt_tel_pravidlo(bool samostatny, bool aktivni, const QString& ico) {
    if (!samostatny)
        return Telefon::Nechat;
    if (!aktivni)
        return Telefon::Skryt;
    return ico.trimmed().isEmpty() ? Telefon::Ukazat : Telefon::Nechat;
}

int dalsi_styl(int index) {
    // The cycle has seven values: 5 gives 6, and 6 gives 0.
    return index > 5 ? 0 : index + 1;
}

QDate datum_zaznamu(const QDate& d) {
    if (!d.isValid() || d == QDate(1899, 12, 30))
        return {};
    return d;
}

QString castka_zaznamu(const QString& hodnota) {
    QString t = hodnota.trimmed();
    const qsizetype tecka = t.indexOf(u'.');
    // Zeros are cut only after a decimal point, else "100" would shrink to "1". "100.00" becomes
    // "100." and then "100".
    if (tecka >= 0) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

QString stav_nacteni(const QString& varsymbol, const QString& firma, const QDateTime& vlozeno) {
    return QStringLiteral("Načtena fa: ") + varsymbol + u' ' + firma + QStringLiteral(" - vložena: ") +
           vlozeno.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

OvladaniZaznamu ovladani_zaznamu(bool rusiNeboJenCteni, bool sParametry, const QString& rezim,
                                 const QString& komplet, bool porcisNull) {
    OvladaniZaznamu o;
    if (rusiNeboJenCteni) {
        o.zamknoutPole = true;
        return o;
    }
    o.ulozit = true;
    if (sParametry) {
        // With parameters, "N" enables both, "K" neither, any other value only overuje.
        o.overuje = komplet != QStringLiteral("K");
        o.bezOvereni = komplet == QStringLiteral("N");
    }
    o.zaradit = porcisNull && rezim == QStringLiteral("N");
    o.zakazatVstup = true;
    return o;
}

} // namespace vorna
