/*
 * Turns the text of a scanned payment code into a fixed table of keys and values, and carries the
 * values into a form and a text file. nacti_qrkod fills the table, ukaz_dataqr maps keys to form
 * fields and sums tax bases and taxes, and text_qdata lays the entries out as lines. tlfok_akce
 * runs the whole path from a database row. Parsing overwrites just the keys it finds, so a caller
 * that wants no values of an earlier code must call vyprazdni first.
 */
#include "recognition/dataqr.h"
#include "common/chyba.h"
#include "common/db.h"
#include "common/dialogy.h"
#include "common/kodovani.h"
#include "common/texty.h"
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Keys and descriptions in table order. Several keys occur twice: the first block is the
// payment code, the second the invoice data nested in it.
struct KlicPopis {
    const char16_t* klic;
    const char16_t* popis;
};

constexpr KlicPopis tabulka[DataQr::pocet] = {
    {u"ACC", u"Účet"},
    {u"AM", u"Celkem"},
    {u"CC", u"Měna"},
    {u"RF", u"Ident platby"},
    {u"RN", u"Příjemce"},
    {u"DT", u"Splatnost"},
    {u"PT", u"Typ platby = IP hned"},
    {u"MSG", u"Zpráva pro příjemce"},
    {u"NT", u"Notifikace P/E sms/email"},
    {u"NTA", u"Telefon"},
    {u"X-PER", u"Dny opak.neúsp.platby"},
    {u"X-VS", u"Var.symbol"},
    {u"X-SS", u"Spec.symbol"},
    {u"X-KS", u"Kons.symbol"},
    {u"X-ID", u"ID platby"},
    {u"X-URL", u"URL pro vl.potřebu"},
    {u"ID", u"Označení dokladu"},
    {u"DD", u"Datum vyst.dokladu"},
    {u"TP", u"Plněn 0/1/2 běž./PDP/smíš."},
    {u"TD", u"Ident.typu dokladu 0-9"},
    {u"SA", u"Je zúčt.zálohy = 1"},
    {u"ON", u"Číslo objednávky"},
    {u"VS", u"Var.symbol"},
    {u"VII", u"DIČ výstavce"},
    {u"INI", u"IČO výstavce"},
    {u"VIR", u"DIČ příjemce"},
    {u"INR", u"IČO příjemce"},
    {u"DUZP", u"Datum usk.zd.plnění"},
    {u"DPPD", u"Datum povinn.přizn.daň"},
    {u"DT", u"Datum splatnosti"},
    {u"TB0", u"Základ zákl.sazba"},
    {u"T0", u"Daň zákl.sazba"},
    {u"TB1", u"Základ prv.sníž.sazba"},
    {u"T1", u"Daň prv.sníž.sazba"},
    {u"TB2", u"Základ druhá sníž.sazba"},
    {u"T2", u"Daň druhá sníž.sazba"},
    {u"NTB", u"Bez daně"},
    {u"FX", u"Směnný kurz"},
    {u"FXA", u"Celk.v cizí měně"},
    {u"ACC", u"Účet výstavce"},
    {u"X-SW", u"Zdroj.software"},
    {u"X-URL", u"URL další údaje fa"},
};

// "yyyymmdd" -> "dd.mm.yyyy", cut by position.
QString text_data(const QString& v) {
    return right_n(v, 2) + u'.' + v.mid(4, 2) + u'.' + left_n(v, 4);
}

// An amount with a decimal comma ("397,11"); throws ChybaPrevodu when it is no number.
double cislo(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double v = 0;
    // With two commas ok stays false and the text is refused. "1.234,5" fails as well, because it
    // becomes "1.234.5".
    if (t.count(u',') <= 1) {
        QString s = t;
        s.replace(u',', u'.');
        v = QLocale::c().toDouble(s, &ok);
    }
    // The finite check keeps infinity and NaN out of the sums even where the parser accepts them.
    if (!ok || !std::isfinite(v))
        throw ChybaPrevodu(u"\"%1\" není platné číslo."_s.arg(text));
    return v;
}

// A sum of amounts. The amounts are decimal numbers, so the sum is rounded to the most decimal
// places of its addends: binary rounding noise (100.10 - 100.00 - 0.10) never shows.
struct Soucet {
    double hodnota = 0;
    int mist = 0;

    void pricti(const QString& text) {
        // cislo throws before anything is added, so a refused text leaves the sum as it was.
        hodnota += cislo(text);
        const QString t = text.trimmed();
        const qsizetype carka = t.indexOf(u',');
        // "397,11" has its comma at 3 and 6 characters, so 6 - 3 - 1 = 2 places. With an exponent
        // the digits after the comma do not tell the places, so such a text is not counted.
        if (carka >= 0 && !t.contains(u'e', Qt::CaseInsensitive))
            mist = std::max(mist, int(std::min<qsizetype>(15, t.size() - carka - 1)));
    }
    double vysledek() const {
        const double nasobek = std::pow(10.0, mist);
        const double r = std::round(hodnota * nasobek) / nasobek;
        // A huge sum can overflow when multiplied; it is then returned unrounded.
        return std::isfinite(r) ? r : hodnota;
    }
};

// A plain decimal number with a decimal comma: no thousands separator, no exponent,
// no trailing zeros, at most 15 significant digits.
QString text_cisla(double v) {
    // Negative zero equals zero too, so a tiny negative remainder rounded away prints as "0" and
    // not "-0".
    if (v == 0)
        return u"0"_s;
    QString s = QString::number(v, 'g', 15);
    // The 'g' format turns to an exponent for very small or very large values. 0.00001234 gives
    // "1.234e-05", so rad is -5, 19 decimals are printed, and cutting the zeros leaves
    // "0.00001234".
    if (s.contains(u'e')) {
        const double zaokrouhleno = s.toDouble();
        const int rad = int(std::floor(std::log10(std::fabs(zaokrouhleno))));
        s = QString::number(zaokrouhleno, 'f', std::max(0, 14 - rad));
        // A whole number such as 1e15 has no point here and must keep its zeros.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
    }
    s.replace(u'.', u',');
    return s;
}

} // namespace

DataQr::DataQr() {
    for (int i = 0; i < pocet; ++i) {
        m_polozky[i].klic = QString::fromUtf16(tabulka[i].klic);
        m_polozky[i].popis = QString::fromUtf16(tabulka[i].popis);
    }
}

// Clears the values only; the keys and descriptions set by the constructor stay.
void DataQr::vyprazdni() {
    for (auto& p : m_polozky)
        p.hodnota.clear();
}

// Compares whole keys with regard to case and returns the first match, so "DT" gives 5, the
// payment entry, and not 29. Returns -1 for an unknown key.
int DataQr::najdi(const QString& klic) const {
    for (int i = 0; i < pocet; ++i)
        if (m_polozky[i].klic == klic)
            return i;
    return -1;
}

// Without the header it returns false and leaves data untouched. Otherwise it returns true once at
// least one field matched a key, and repeated calls merge their finds.
bool nacti_qrkod(DataQr& data, const QStringList& retez) {
    QString text = retez.join(u'\n');
    if (!text.contains(u"SPD*1.0*"_s, Qt::CaseSensitive))
        return false;
    // A nested invoice block joins its own fields by "%2A": they become fields of the payment code.
    text = replace_all(text, u"%2A"_s, u"*"_s);
    const QString radek = split_lines(text).value(0);

    QStringList pole = radek.split(u'*');
    if (radek.endsWith(u'*'))
        pole.removeLast();

    bool nalezeno = false;
    for (const QString& p : pole) {
        for (int i = 0; i < DataQr::pocet; ++i) {
            // The key is looked for anywhere in the field and the first table entry wins. "ACC:"
            // also contains "CC:", and "X-VS:" contains "VS:", so the longer key has to stand
            // earlier in the table.
            if (p.contains(data[i].klic + u':', Qt::CaseSensitive)) {
                // Cut at the first colon only: "MSG:a:b" keeps "a:b".
                data[i].hodnota = p.mid(p.indexOf(u':') + 1);
                nalezeno = true;
                break;
            }
        }
    }
    return nalezeno;
}

std::optional<QString> dodavatel_z_hla(DbSpojeni& db, const QString& ico) {
    const DbVysledek v = db.dotaz(u"select dodavatel from vorna_hla where ico = ? order by id limit 1"_s,
                                  {DbHodnota::text(ico)});
    if (v.prazdny())
        return std::nullopt;
    return v[0].text(u"dodavatel"_s);
}

// Empty entries are skipped, so their form fields keep what they held. Later entries overwrite
// earlier ones: VS replaces X-VS. An amount that is no number throws ChybaPrevodu after the fields
// before it were already set.
void ukaz_dataqr(const DataQr& data, Formular& form, const HledaniDodavatele& dodavatel) {
    Soucet zaklad;
    Soucet dan;
    for (int i = 0; i < DataQr::pocet; ++i) {
        const QString& k = data[i].klic;
        const QString& v = data[i].hodnota;
        if (v.isEmpty())
            continue;
        if (k == u"INI") {
            form.setText(Pole::Ico, v);
            if (dodavatel) {
                if (const auto nazev = dodavatel(form.text(Pole::Ico)))
                    form.setText(Pole::Firma, *nazev);
            }
        } else if (k == u"ID") {
            form.setText(Pole::Evcislo, v);
        } else if (k == u"VII") {
            form.setText(Pole::Dic, v);
        } else if (k == u"X-VS" || k == u"VS") {
            form.setText(Pole::Varsymbol, v);
        } else if (k == u"CC") {
            form.setText(Pole::Mena, v);
        } else if (k == u"DUZP") {
            form.setText(Pole::Plneni, text_data(v));
        } else if (k == u"DD") {
            form.setText(Pole::Vystaveno, text_data(v));
        } else if (k == u"DT") {
            form.setText(Pole::Splatnost, text_data(v));
        } else if (k == u"AM") {
            form.setText(Pole::Celkem, QString(v).replace(u'.', u','));
        } else if (k == u"TB0" || k == u"TB1" || k == u"TB2" || k == u"NTB") {
            // Soucet counts decimal places after a comma, so the point has to be replaced before
            // adding.
            zaklad.pricti(QString(v).replace(u'.', u','));
        } else if (k == u"T0" || k == u"T1" || k == u"T2") {
            dan.pricti(QString(v).replace(u'.', u','));
        }
    }
    // Written even when no amount was found; both totals then read "0".
    form.setText(Pole::Zaklad, text_cisla(zaklad.vysledek()));
    form.setText(Pole::Dph, text_cisla(dan.vysledek()));
}

QStringList text_qdata(const DataQr& data) {
    QStringList radky;
    radky.reserve(DataQr::pocet);
    for (int i = 0; i < DataQr::pocet; ++i) {
        // One line per entry: a value that holds a line break keeps it as a blank.
        QString hodnota = data[i].hodnota;
        // The pair goes first, so a Windows line break becomes one blank instead of two.
        hodnota.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        // Padding does not cut: a value over 70 characters stays whole and pushes its description
        // to the right.
        radky << QString(data[i].klic + u':').leftJustified(8, u' ') + hodnota.leftJustified(70, u' ') +
                     data[i].popis;
    }
    return radky;
}

void uloz_qdata(const DataQr& data, const QString& dosouboru) {
    write_text_file(dosouboru, text_qdata(data));
}

void tlfok_akce(DbSpojeni& db, DataQr& data, Formular& form, const QString& aktualni_pdf,
                const HledaniDodavatele& dodavatel) {
    const DbVysledek v = db.dotaz(u"select android from _nmess"_s);
    const QString kod = v.prazdny() ? QString() : v[0].text(u"android"_s);
    // Cleared before the check for an empty code, so a message without a code leaves no values of
    // the previous one.
    data.vyprazdni();
    if (kod.isEmpty()) {
        show_error(u"Žádný QR kod načtený.\rpomocí aplikace QRtoma!"_s, u"Vorna - zasobnik PDF"_s);
        return;
    }
    nacti_qrkod(data, split_lines(kod));
    ukaz_dataqr(data, form, dodavatel);
    // Without a loaded document there is no file to keep the QR data with.
    if (!aktualni_pdf.isEmpty())
        uloz_qdata(data, companion_path(aktualni_pdf, u".txq"_s));
}

} // namespace vorna
