/*
 * Learns where a supplier's invoices print the values that were entered by hand and reads those
 * places on the supplier's later invoices. For learning, pamet_z_dokladu chooses the supplier's
 * key and has najdi_mista turn values into labels and positions, which uloz_pamet writes to the
 * database. For reading, klice_dodavatele gathers company numbers from the text, nacti_pamet loads
 * the first remembered supplier among them, cti_z_pameti turns its places into checked values, and
 * doplneni_z_pameti decides which of them may replace the document's own. Both directions share
 * the neighbour search and the normal form of labels, so a change to either affects what is learnt
 * and what is found again.
 */
#include "core/recognition/pamet.h"
#include "core/database/db.h"
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

using RE = QRegularExpression;
constexpr auto UNI = QRegularExpression::UseUnicodePropertiesOption;

// Used only for the existence queries and the error message; the create, select and insert
// statements spell the name out, so a rename has to reach them too.
const QString k_tabulka = u"vornafpdf_pamet"_s;
// The rows of fixed facts have these names in the column `pole` beside the fields' columns.
const QString k_neplatce = u"neplatce"_s;
// Both names share the primary key (klic, pole) with the field names, so neither may equal a
// field's name or exceed the column's 12 characters.
const QString k_ucet = u"ucet"_s;

// The inverse of nazev_pole, found by trying the enum values from Ico to Mena in turn; the fields
// that can be stored must therefore lie between these two. An unknown name gives nullopt, and
// nacti_pamet skips its row.
std::optional<Pole> pole_z_nazvu(const QString& nazev) {
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i)
        if (nazev_pole(Pole(i)) == nazev)
            return Pole(i);
    return std::nullopt;
}

bool je_castka(Pole p) {
    return p == Pole::Zaklad || p == Pole::Dph || p == Pole::Celkem;
}

// Where in `t` the value `hodnota` of field `p` stands (its start), -1 when not there.
qsizetype misto_hodnoty(const QString& t, Pole p, const QString& hodnota) {
    // Dates are compared as dates, not as text, so the document may print them otherwise than the
    // dd.MM.yyyy of the form.
    if (je_datum(p)) {
        const QDate cil = QDate::fromString(hodnota, u"dd.MM.yyyy"_s);
        if (!cil.isValid())
            return -1;
        for (const DatumVTextu& d : data_v_textu(t))
            if (d.datum == cil)
                return d.od;
        return -1;
    }
    // Amounts are compared in haléře, so grouping of digits or a currency beside the number makes
    // no difference.
    if (je_castka(p)) {
        const auto cil = cti_castku(hodnota);
        if (!cil)
            return -1;
        for (const CastkaVTextu& c : castky_v_textu(t))
            if (c.halere == *cil)
                return c.od;
        return -1;
    }
    if (p == Pole::Ico || p == Pole::Dic || p == Pole::Varsymbol) {
        // Digits may be printed in groups ("45 27 46 49", "CZ 452 74 649").
        QString vzor;
        for (const QChar c : hodnota)
            if (!c.isSpace())
                vzor += QRegularExpression::escape(QString(c)) + u"\\s?"_s;
        if (vzor.isEmpty())
            return -1;
        // Takes off the three characters of the last \s?, so that the pattern ends with the
        // value's own last character.
        vzor.chop(3);
        // The guards on both sides keep the value from being found inside a longer one: 1234 is
        // not found in 12345, nor 45274649 in CZ45274649.
        const QRegularExpressionMatch m =
            RE(u"(?<![\\p{L}\\d])"_s + vzor + u"(?![\\d])"_s, UNI | QRegularExpression::CaseInsensitiveOption).match(t);
        return m.hasMatch() ? m.capturedStart() : -1;
    }
    const qsizetype i = t.indexOf(hodnota, 0, Qt::CaseInsensitive);
    return i;
}

// The label of a text: what stands before the value, without the colon.
QString ocisti_stitek(QString s) {
    // Of a long text the last 80 characters are kept, the ones nearest to the value; this is also
    // the width of the column stitek.
    s = s.simplified();
    static const RE konec(u"[\\s:.\\-–]+$"_s);
    s.remove(konec);
    if (s.size() > 80)
        s = s.right(80).trimmed();
    return s;
}

bool ma_pismena(const QString& s) {
    static const RE r(u"\\p{L}{2}"_s, UNI);
    return r.match(s).hasMatch();
}

// A text that may be a label: letters, and no value of its own (a date, an amount, a long number:
// the neighbour in a row of values).
bool je_stitek(const QString& t) {
    static const RE cislo(u"\\d{4,}"_s);
    return ma_pismena(t) && data_v_textu(t).isEmpty() && castky_v_textu(t).isEmpty() && !cislo.match(t).hasMatch();
}

// The line left of line `i` on its row, nearest first; -1 when none.
int vlevo_na_radku(const QList<RadekTextu>& r, int i) {
    const RadekTextu& l = r[i];
    int nej = -1;
    double vzd = std::numeric_limits<double>::max();
    for (int j = 0; j < r.size(); ++j) {
        const RadekTextu& o = r[j];
        if (j == i || o.strana != l.strana || o.x1 > l.x0 + 1 || l.x0 - o.x1 > 300)
            continue;
        const double vyska = std::max({4.0, l.y1 - l.y0, o.y1 - o.y0});
        if (std::abs((o.y0 + o.y1) / 2 - (l.y0 + l.y1) / 2) > 0.6 * vyska)
            continue;
        if (l.x0 - o.x1 < vzd) {
            vzd = l.x0 - o.x1;
            nej = j;
        }
    }
    return nej;
}

// The line right of line `i` on its row, nearest first; -1 when none.
int vpravo_na_radku(const QList<RadekTextu>& r, int i) {
    // The mirror of vlevo_na_radku with the same limits. A label found left of its value when
    // learning is followed to the right when reading, so the limits of the two have to change
    // together.
    const RadekTextu& l = r[i];
    int nej = -1;
    double vzd = std::numeric_limits<double>::max();
    for (int j = 0; j < r.size(); ++j) {
        const RadekTextu& o = r[j];
        if (j == i || o.strana != l.strana || o.x0 < l.x1 - 1 || o.x0 - l.x1 > 300)
            continue;
        const double vyska = std::max({4.0, l.y1 - l.y0, o.y1 - o.y0});
        if (std::abs((o.y0 + o.y1) / 2 - (l.y0 + l.y1) / 2) > 0.6 * vyska)
            continue;
        if (o.x0 - l.x1 < vzd) {
            vzd = o.x0 - l.x1;
            nej = j;
        }
    }
    return nej;
}

// The line just above (`nahoru`) or below line `i`, overlapping it the most; -1 when none.
int soused_svisle(const QList<RadekTextu>& r, int i, bool nahoru) {
    const RadekTextu& l = r[i];
    const double vyska = std::max(4.0, l.y1 - l.y0);
    int nej = -1;
    double vzd = std::numeric_limits<double>::max(), prekryv = 0;
    for (int j = 0; j < r.size(); ++j) {
        const RadekTextu& o = r[j];
        if (j == i || o.strana != l.strana || o.x1 < l.x0 || o.x0 > l.x1)
            continue;
        const double d = nahoru ? l.y0 - o.y1 : o.y0 - l.y1;
        if (d < -1 || d > vyska * 1.5)
            continue;
        const double p = std::min(o.x1, l.x1) - std::max(o.x0, l.x0);
        // A line nearer by more than a point wins; among lines about equally near, such as the
        // cells of one table row, the one with the wider overlap does.
        if (d < vzd - 1 || (std::abs(d - vzd) <= 1 && p > prekryv)) {
            vzd = d;
            prekryv = p;
            nej = j;
        }
    }
    return nej;
}

// Labels are compared in this form both when najdi_mista counts them and when cti_z_pameti looks
// for them, so letter case and runs of blanks do not matter.
QString normalni(const QString& s) {
    return s.simplified().toLower();
}

// The value of field `p` at the beginning of a text, checked; empty when it holds none.
QString hodnota_pole(Pole p, const QString& t, const VlastniFirma& vlastni) {
    // The value has to stand at the very beginning, since the candidates are whole lines or their
    // rests: a date may start at offset 3 at the latest, an amount at offset 4. A sentence that
    // mentions a date further on thus gives nothing.
    const QString s = t.trimmed();
    if (je_datum(p)) {
        const QList<DatumVTextu> d = data_v_textu(s);
        return d.isEmpty() || d.first().od > 3 ? QString() : datum_formulare(d.first().datum);
    }
    if (je_castka(p)) {
        const QList<CastkaVTextu> c = castky_v_textu(s);
        return c.isEmpty() || c.first().od > 4 ? QString() : castka_formulare(c.first().halere);
    }
    switch (p) {
    // At most three signs may precede the eight digits, which may be spaced: ": 452 74 649" gives
    // 45274649. A ninth digit refuses the match, and the user's own number is never a supplier's.
    case Pole::Ico: {
        static const RE r(u"^[^\\p{L}\\d]{0,3}((?:\\d\\s?){7}\\d)(?!\\d)"_s, UNI);
        const QString ico = QString(r.match(s).captured(1)).remove(u' ');
        return ico_platne(ico) && !vlastni.ica.contains(ico) ? ico : QString();
    }
    // Two or three capital letters and 8 to 12 digits. The own company is recognised by its DIČ
    // and also by its IČ behind the two-letter prefix.
    case Pole::Dic: {
        static const RE r(u"^[^\\p{L}\\d]{0,3}([A-Z]{2}[A-Z]?\\s?(?:\\d\\s?){7,11}\\d)(?!\\d)"_s, UNI);
        const QString dic = normalizuj_dic(r.match(s).captured(1));
        if (dic.isEmpty() || vlastni.dic.contains(dic) || vlastni.ica.contains(dic.mid(2)))
            return {};
        return dic;
    }
    // One to ten digits with no digit, slash, dot, comma or dash after them, so 2024/001, a date
    // or 1200,50 does not yield its first part as a symbol.
    case Pole::Varsymbol: {
        static const RE r(u"^[^\\p{L}\\d]{0,3}(\\d{1,10})(?![\\d/.,\\-])"_s, UNI);
        return r.match(s).captured(1);
    }
    // A document number needs at least one digit and is taken whole: FV-2024/001 passes with its
    // dash and slash, while a plain word such as Faktura is refused.
    case Pole::Evcislo: {
        static const RE r(u"^[^\\p{L}\\d]{0,3}([A-Z0-9][A-Z0-9/\\-]*\\d[A-Z0-9/\\-]*)(?![\\p{L}\\d/\\-])"_s,
                          UNI | QRegularExpression::CaseInsensitiveOption);
        return r.match(s).captured(1);
    }
    // "Alfa s.r.o., Dlouhá 5, Praha" gives "Alfa s.r.o.". When the very first part holds a digit
    // nothing is left, and the result is empty.
    case Pole::Firma: {
        // A name: letters, up to the first part that holds a digit (its address).
        QStringList casti;
        for (const QString& c : s.split(u','))
            if (c.contains(QRegularExpression(u"\\d"_s)))
                break;
            else
                casti << c.trimmed();
        const QString n = casti.join(u", "_s).trimmed();
        return ma_pismena(n) && n.size() <= 100 ? n : QString();
    }
    // The currency ends here as well: it is remembered as a fixed value, not looked for in the
    // text.
    default:
        return {};
    }
}

} // namespace

// Only the fields in `hodnoty` get a place; `ostatni` serves just to recognise dates that
// coincide. Fields are taken in the order of their enum values, so an earlier one claims a shared
// place first.
QList<ZapamatovanePole> najdi_mista(const QList<RadekTextu>& radky, const QMap<Pole, QString>& hodnoty,
                                    const QMap<Pole, QString>& ostatni) {
    QList<ZapamatovanePole> v;
    // Two dates of one value (issued and supplied the same day) cannot tell their places apart: the
    // next invoice may have them differ, and a date read at the other's place would be wrong.
    QSet<Pole> nejiste;
    QMap<Pole, QString> vsechny = ostatni;
    for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it)
        vsechny[it.key()] = it.value();
    for (auto a = vsechny.cbegin(); a != vsechny.cend(); ++a)
        for (auto b = std::next(a); b != vsechny.cend(); ++b)
            if (je_datum(a.key()) && je_datum(b.key()) && !a.value().trimmed().isEmpty() &&
                a.value().trimmed() == b.value().trimmed())
                nejiste << a.key() << b.key();
    // A place taken by one field is another's only when the value stands nowhere else (a VS printed
    // once as the number too).
    QSet<std::pair<int, qsizetype>> obsazena;
    for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it) {
        const QString hodnota = it.value().trimmed();
        if (hodnota.isEmpty() || nejiste.contains(it.key()))
            continue;
        // Of several places of the value the one with a label the page holds once (a table's
        // heading or an item's rate repeats); then an amount in the larger type (the total to pay
        // after the rows that add up to it), else the first.
        std::optional<ZapamatovanePole> nejlepsi;
        std::pair<int, qsizetype> nejlepsiMisto;
        // Lower than any score a place can get (the worst is -10), so the first place found is
        // always accepted.
        int nejlepsiSkore = -100;
        double nejlepsiVyska = 0;
        for (int i = 0; i < radky.size(); ++i) {
            const qsizetype od = misto_hodnoty(radky[i].text, it.key(), hodnota);
            if (od < 0)
                continue;
            ZapamatovanePole z;
            z.pole = it.key();
            z.strana = radky[i].strana;
            // The position is the start of the whole line even when the value stands in its
            // middle, because cti_z_pameti compares it with the starts of lines.
            z.x = radky[i].x0;
            z.y = radky[i].y0;
            // The label: before the value on its line, else the text left of it, else above it.
            const QString pred = ocisti_stitek(radky[i].text.left(od));
            // The value's own line comes first, then the left neighbour, then the one above,
            // matching the places searched when reading: the rest of the line, the right
            // neighbour, the line below. When none qualifies the label stays empty and only the
            // position is remembered.
            if (ma_pismena(pred)) {
                z.stitek = pred;
            } else if (const int l = vlevo_na_radku(radky, i); l >= 0 && je_stitek(radky[l].text)) {
                z.stitek = ocisti_stitek(radky[l].text);
            } else if (const int n = soused_svisle(radky, i, true); n >= 0 && je_stitek(radky[n].text)) {
                z.stitek = ocisti_stitek(radky[n].text);
            }
            // A free place scores 0 to 2 and a taken one -10 to -8, so even an unlabelled free
            // place beats a taken one with a unique label.
            int skore = obsazena.contains({i, od}) ? -10 : 0;
            if (!z.stitek.isEmpty()) {
                ++skore;
                const QString st = normalni(z.stitek);
                int kolikrat = 0;
                // Counts the lines that contain the label, its own included. "Celkem" on one line
                // and "Celkem k úhradě" on another make two, so the shorter label gets no second
                // point.
                for (const RadekTextu& l : radky)
                    kolikrat += normalni(l.text).contains(st);
                if (kolikrat == 1)
                    ++skore;
            }
            const double vyska = radky[i].y1 - radky[i].y0;
            if (skore > nejlepsiSkore || (skore == nejlepsiSkore && je_castka(it.key()) && vyska > nejlepsiVyska + 0.5)) {
                nejlepsi = z;
                nejlepsiMisto = {i, od};
                nejlepsiSkore = skore;
                nejlepsiVyska = vyska;
            }
        }
        if (nejlepsi)
            obsazena << nejlepsiMisto;
        if (nejlepsi)
            v << *nejlepsi;
    }
    return v;
}

// The keys keep the order in which the text prints them, without duplicates, and that order is the
// priority in nacti_pamet. The user's own numbers are left out, since they stand on all the
// invoices the company receives.
QStringList klice_dodavatele(const QList<RadekTextu>& radky, const VlastniFirma& vlastni) {
    // Only a digit is barred before the number, so the IČ is also picked out of CZ45274649;
    // ico_platne then drops eight-digit runs that are not an IČ.
    static const RE reIco(u"(?<![\\d])((?:\\d\\s?){7}\\d)(?![\\d])"_s);
    static const RE reDic(u"(?<![\\p{L}])([A-Z]{2}\\s?(?:\\d\\s?){7,11}\\d)(?![\\d])"_s, UNI);
    QStringList v;
    QSet<QString> vlastni_(vlastni.ica.cbegin(), vlastni.ica.cend());
    for (const QString& d : vlastni.dic)
        vlastni_ << normalizuj_dic(d);
    for (const RadekTextu& l : radky) {
        for (auto it = reIco.globalMatch(l.text); it.hasNext();) {
            const QString ico = QString(it.next().captured(1)).remove(u' ');
            if (ico_platne(ico) && !vlastni_.contains(ico) && !v.contains(ico))
                v << ico;
        }
        for (auto it = reDic.globalMatch(l.text); it.hasNext();) {
            const QString dic = normalizuj_dic(it.next().captured(1));
            if (!vlastni_.contains(dic) && !vlastni_.contains(dic.mid(2)) && !v.contains(dic))
                v << dic;
        }
    }
    return v;
}

Nalez cti_z_pameti(const QList<RadekTextu>& radky, const PametDodavatele& p, const VlastniFirma& vlastni) {
    Nalez v;
    for (const ZapamatovanePole& z : p.pole) {
        if (!z.pevna.isEmpty()) {
            // A fixed value is never searched for in the text. Only a currency is accepted, as
            // three capital letters or Kč; any other fixed value is passed over.
            static const RE mena(u"^(?:[A-Z]{3}|Kč)$"_s);
            if (z.pole == Pole::Mena && mena.match(z.pevna).hasMatch())
                v.nastav(z.pole, z.pevna, Zdroj::Pamet);
            continue;
        }
        // The order of the candidates is their priority: the places around each occurrence of the
        // label come before the remembered position, and the first text that hodnota_pole accepts
        // wins.
        QStringList kandidati;
        // After the label: the rest of its line, the line right of it, the line below it.
        if (!z.stitek.isEmpty()) {
            const QString stitek = normalni(z.stitek);
            for (int i = 0; i < radky.size(); ++i) {
                const QString t = normalni(radky[i].text);
                const qsizetype od = t.indexOf(stitek);
                if (od < 0)
                    continue;
                // The label's end in the original text: the same number of characters after
                // simplifying, which keeps single blanks.
                const QString puvodni = radky[i].text.simplified();
                // With the label "Datum splatnosti" (16 characters) at offset 0, "Datum
                // splatnosti: 14.02.2024" leaves ": 14.02.2024", and the next step strips the
                // colon and blank.
                QString zbytek = puvodni.mid(od + stitek.size());
                zbytek.remove(QRegularExpression(u"^[\\s:.\\-–]+"_s));
                if (!zbytek.isEmpty())
                    kandidati << zbytek;
                if (const int r = vpravo_na_radku(radky, i); r >= 0)
                    kandidati << radky[r].text;
                if (const int d = soused_svisle(radky, i, false); d >= 0)
                    kandidati << radky[d].text;
            }
        }
        // At its place: the line that begins there (a few points off).
        for (const RadekTextu& l : radky)
            if (l.strana == z.strana && std::abs(l.x0 - z.x) <= 6 && std::abs(l.y0 - z.y) <= 4)
                kandidati << l.text;
        for (const QString& k : kandidati) {
            const QString h = hodnota_pole(z.pole, k, vlastni);
            if (!h.isEmpty()) {
                v.nastav(z.pole, h, Zdroj::Pamet);
                break;
            }
        }
    }
    // The checks the values of the text share: dates in order, a company's DIČ with its IČ, the
    // amounts adding up.
    const auto datum = [&v](Pole p) { return QDate::fromString(v.pole.value(p).text, u"dd.MM.yyyy"_s); };
    // A field that was not found gives an invalid date, and the checks below then let the others
    // stand.
    const QDate vyst = datum(Pole::Vystaveno), plneni = datum(Pole::Plneni), splat = datum(Pole::Splatnost);
    if (vyst.isValid() && splat.isValid() && splat < vyst)
        v.pole.remove(Pole::Splatnost);
    if (vyst.isValid() && plneni.isValid() && (plneni > vyst.addDays(31) || plneni < vyst.addYears(-1)))
        v.pole.remove(Pole::Plneni);
    const QString ico = v.pole.value(Pole::Ico).text, dic = v.pole.value(Pole::Dic).text;
    // Only CZ with eight digits can be compared, as such a DIČ repeats the company's IČ. On a
    // mismatch the IČ is kept and the DIČ dropped.
    if (!ico.isEmpty() && dic.startsWith(u"CZ"_s) && dic.size() == 10 && dic.mid(2) != ico)
        v.pole.remove(Pole::Dic);
    const auto castka = [&v](Pole p) { return cti_castku(v.pole.value(p).text); };
    // Up to 100 haléřů, one crown, passes as rounding: 1000,00 + 210,00 against 1210,50 is kept.
    // Beyond that the total stays and its two parts go.
    if (castka(Pole::Zaklad) && castka(Pole::Dph) && castka(Pole::Celkem) &&
        std::llabs(*castka(Pole::Zaklad) + *castka(Pole::Dph) - *castka(Pole::Celkem)) > 100) {
        v.pole.remove(Pole::Zaklad);
        v.pole.remove(Pole::Dph);
    }
    // None of the checks above removes these three fields, so the mark depends only on whether
    // they were read.
    v.faktura = v.pole.contains(Pole::Ico) && v.pole.contains(Pole::Varsymbol) && v.pole.contains(Pole::Celkem);
    return v;
}

// Returns only the fields to change. Each remembered value whose source may be replaced is
// proposed first; the checks then look at the document with the proposals in place and withdraw
// those that do not fit.
QMap<Pole, QString> doplneni_z_pameti(const QMap<Pole, QString>& hodnoty_, const QMap<Pole, Zdroj>& zdroje,
                                      const Nalez& pamet) {
    QMap<Pole, QString> hodnoty;
    for (auto it = hodnoty_.cbegin(); it != hodnoty_.cend(); ++it)
        hodnoty[it.key()] = it.value().trimmed();
    QMap<Pole, QString> nove;
    for (auto it = pamet.pole.cbegin(); it != pamet.pole.cend(); ++it)
        // The currency the supplier always had only where the document names none.
        if (smi_nahradit_zdroj(zdroje.value(it.key(), Zdroj::Zadny), Zdroj::Pamet) && hodnoty.value(it.key()) != it->text &&
            (it.key() != Pole::Mena || zdroje.value(Pole::Mena, Zdroj::Zadny) == Zdroj::Zadny))
            nove[it.key()] = it->text;
    // Reads `nove` anew at each call: once a proposal is removed, the same call returns the
    // document's own value. The repeated checks below rely on this.
    const auto hodnota = [&](Pole p) { return nove.contains(p) ? nove.value(p) : hodnoty.value(p); };
    const auto datum = [&](Pole p) { return QDate::fromString(hodnota(p), u"dd.MM.yyyy"_s); };
    const QDate vyst = datum(Pole::Vystaveno), plneni = datum(Pole::Plneni), splat = datum(Pole::Splatnost);
    if (vyst.isValid() && splat.isValid() && splat < vyst) {
        // The remembered due date goes first; if the document's own due date does not fit either,
        // the remembered issue date is withdrawn too.
        nove.remove(Pole::Splatnost);
        if (datum(Pole::Splatnost) < vyst)
            nove.remove(Pole::Vystaveno);
    }
    if (vyst.isValid() && plneni.isValid() && (plneni > vyst.addDays(31) || plneni < vyst.addYears(-1)))
        nove.remove(Pole::Plneni);
    const auto castka = [&](Pole p) { return cti_castku(hodnota(p)); };
    // Exact to the haléř, unlike the check in cti_z_pameti, and false as long as one of the three
    // amounts is missing.
    const auto nesedi = [&] {
        return castka(Pole::Zaklad) && castka(Pole::Dph) && castka(Pole::Celkem) &&
               *castka(Pole::Zaklad) + *castka(Pole::Dph) != *castka(Pole::Celkem);
    };
    // Amounts that do not add up: a remembered base or VAT goes first (it may stand where the total
    // does: a base equal to the total), then a rounding to whole crowns goes to the base.
    if (nesedi() && (nove.contains(Pole::Zaklad) || nove.contains(Pole::Dph))) {
        nove.remove(Pole::Zaklad);
        nove.remove(Pole::Dph);
    }
    if (nesedi() && nove.contains(Pole::Celkem) && smi_nahradit_zdroj(zdroje.value(Pole::Zaklad, Zdroj::Zadny), Zdroj::Pamet)) {
        // With a base of 1000,00, VAT of 210,00 and a remembered total of 1210,50 the difference
        // is 50 haléřů, and the base becomes 1000,50 so that the sum holds.
        const qint64 rozdil = *castka(Pole::Celkem) - *castka(Pole::Zaklad) - *castka(Pole::Dph);
        if (std::llabs(rozdil) < 100)
            nove[Pole::Zaklad] = castka_formulare(*castka(Pole::Zaklad) + rozdil);
    }
    // By now the total is the only remembered amount that can still be here, so removing it leaves
    // the document's amounts as they were.
    if (nesedi())
        nove.remove(Pole::Celkem);
    const QString ico = hodnota(Pole::Ico), dic = hodnota(Pole::Dic);
    // The pair may mix a remembered number with the document's own, so whatever memory proposed
    // for either is withdrawn.
    if (!ico.isEmpty() && dic.startsWith(u"CZ"_s) && dic.size() == 10 && dic.mid(2) != ico) {
        nove.remove(Pole::Dic);
        nove.remove(Pole::Ico);
    }
    return nove;
}

// ---- the table

void zajisti_tabulku_pameti(DbSpojeni& db) {
    // Asking first spares a database user without the right to create tables a needless error when
    // the table is already there.
    if (!db.dotaz(u"select 1 from information_schema.tables where table_schema = database() and table_name = ?"_s,
                  {DbHodnota::text(k_tabulka)})
             .prazdny())
        return;
    try {
        // The same definition as in core/register/schema.sql.
        db.prikaz(u"create table if not exists vornafpdf_pamet ("
                  "klic VARCHAR(14) NOT NULL, "
                  "pole VARCHAR(12) NOT NULL, "
                  "stitek VARCHAR(80) NOT NULL DEFAULT '', "
                  "strana SMALLINT NOT NULL DEFAULT 0, "
                  "x DECIMAL(7,1) NOT NULL DEFAULT 0, "
                  "y DECIMAL(7,1) NOT NULL DEFAULT 0, "
                  "hodnota VARCHAR(60) NOT NULL DEFAULT '', "
                  "zmeneno DATETIME NOT NULL, "
                  "PRIMARY KEY (klic, pole)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"_s);
    } catch (const DbChyba& e) {
        // A lost connection passes on unchanged, since advice about the schema or rights would
        // mislead; other errors get that advice and keep their code.
        if (e.jeZtrataSpojeni())
            throw;
        throw DbChyba(u"Tabulka paměti dodavatelů %1 v databázi %2 chybí a nelze ji vytvořit (%3). Vytvořte ji podle "
                      "core/register/schema.sql nebo dejte uživateli databáze právo vytvářet tabulky."_s
                          .arg(k_tabulka, db.nastaveni().database, e.zprava()),
                      e.kod());
    }
}

std::optional<PametDodavatele> nacti_pamet(DbSpojeni& db, const QStringList& klice) {
    // Without keys the condition would read "in ()", which is not valid SQL.
    if (klice.isEmpty())
        return std::nullopt;
    // A missing table just means that nothing has been remembered yet; reading does not create it.
    if (db.dotaz(u"select 1 from information_schema.tables where table_schema = database() and table_name = ?"_s,
                 {DbHodnota::text(k_tabulka)})
            .prazdny())
        return std::nullopt;
    // A few keys at most: the IČ and DIČ printed on one invoice.
    const QStringList hledane = klice.mid(0, 20);
    // One question mark per key goes into the statement and the keys themselves are bound as
    // parameters, in the same order.
    QStringList otazniky;
    QVector<DbHodnota> parametry;
    for (const QString& k : hledane) {
        otazniky << u"?"_s;
        parametry << DbHodnota::text(k);
    }
    const DbVysledek r = db.dotaz(u"select klic, pole, stitek, strana, x, y, hodnota from vornafpdf_pamet where klic in ("_s +
                                      otazniky.join(u", "_s) + u")"_s,
                                  parametry);
    // The select has no order, so the rows are first gathered by key; the priority of the keys is
    // applied at the end.
    QMap<QString, PametDodavatele> podleKlice;
    for (int i = 0; i < r.pocet(); ++i) {
        const DbRadek& radek = r[i];
        PametDodavatele& p = podleKlice[radek.text(u"klic"_s)];
        p.klic = radek.text(u"klic"_s);
        const QString nazev = radek.text(u"pole"_s);
        if (nazev == k_neplatce) {
            p.neplatce = radek.text(u"hodnota"_s) == u"A"_s;
            continue;
        }
        if (nazev == k_ucet) {
            p.ucet = radek.text(u"hodnota"_s);
            continue;
        }
        // A row whose name matches no field is skipped, and the rest of the supplier's memory
        // still loads.
        const std::optional<Pole> pole = pole_z_nazvu(nazev);
        if (!pole)
            continue;
        ZapamatovanePole z;
        z.pole = *pole;
        z.stitek = radek.text(u"stitek"_s);
        z.strana = int(radek.text(u"strana"_s).toInt());
        z.x = radek.text(u"x"_s).toDouble();
        z.y = radek.text(u"y"_s).toDouble();
        z.pevna = radek.text(u"hodnota"_s);
        p.pole << z;
    }
    // The first key in the caller's order with a memory that is not empty wins; memories under
    // different keys are not merged.
    for (const QString& k : hledane)
        if (podleKlice.contains(k) && !podleKlice[k].prazdna())
            return podleKlice[k];
    return std::nullopt;
}

void uloz_pamet(DbSpojeni& db, const PametDodavatele& p) {
    // A key longer than the column klic would not fit, so nothing is saved, and the caller is not
    // told.
    if (p.klic.isEmpty() || p.klic.size() > 14)
        return;
    // Before the transaction below, because creating a table in MySQL commits an open transaction
    // by itself.
    zajisti_tabulku_pameti(db);
    // One row per key and field: a field learnt again overwrites its row, while fields absent from
    // `p` keep what was stored earlier.
    const QString sql =
        u"insert into vornafpdf_pamet (klic, pole, stitek, strana, x, y, hodnota, zmeneno) values (?, ?, ?, ?, ?, ?, ?, utc_timestamp()) "
        "on duplicate key update stitek = values(stitek), strana = values(strana), x = values(x), y = values(y), "
        "hodnota = values(hodnota), zmeneno = values(zmeneno)"_s;
    const auto radek = [&](const QString& pole, const QString& stitek, int strana, double x, double y,
                           const QString& hodnota) {
        // Texts are cut and numbers clamped to fit the columns: 80 and 60 characters, and one
        // decimal place for the coordinates.
        db.prikaz(sql, {DbHodnota::text(p.klic), DbHodnota::text(pole), DbHodnota::text(stitek.left(80)),
                        DbHodnota::cele(std::clamp(strana, 0, 9999)),
                        DbHodnota::desetinne(QString::number(std::clamp(x, 0.0, 99999.0), 'f', 1)),
                        DbHodnota::desetinne(QString::number(std::clamp(y, 0.0, 99999.0), 'f', 1)),
                        DbHodnota::text(hodnota.left(60))});
    };
    // potvrd comes after the last row, so an exception on any row skips it and the supplier's rows
    // are not confirmed in part.
    proved_zmenu(db, [&] {
        DbTransakce t(db);
        for (const ZapamatovanePole& z : p.pole)
            radek(nazev_pole(z.pole), z.stitek, z.strana, z.x, z.y, z.pevna);
        // Written every time, as N too, so that an earlier A is overwritten; an empty account
        // below leaves the stored one untouched.
        radek(k_neplatce, {}, 0, 0, 0, p.neplatce ? u"A"_s : u"N"_s);
        if (!p.ucet.isEmpty())
            radek(k_ucet, {}, 0, 0, 0, p.ucet);
        t.potvrd();
    });
}

} // namespace vorna

namespace vorna {

std::optional<PametDodavatele> pamet_z_dokladu(const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje,
                                               const QList<RadekTextu>& radky, const QString& ucet) {
    PametDodavatele p;
    const QString ico = hodnoty.value(Pole::Ico).trimmed();
    const QString dic = normalizuj_dic(hodnoty.value(Pole::Dic));
    // A valid IČ is preferred and the normalised DIČ is the fallback; with neither there is
    // nothing to file the memory under.
    p.klic = ico_platne(ico) ? ico : dic;
    if (p.klic.isEmpty())
        return std::nullopt;
    QMap<Pole, QString> napsane;
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
        const Pole pole = Pole(i);
        // Only values entered by hand teach a place. The currency is left out because it is added
        // below as a fixed value.
        if (pole != Pole::Mena && zdroje.value(pole) == Zdroj::Rucne && !hodnoty.value(pole).trimmed().isEmpty())
            napsane[pole] = hodnoty.value(pole);
    }
    // All values go along as the third argument, so that a date entered by hand is recognised as
    // ambiguous even when the equal date came from elsewhere.
    p.pole = najdi_mista(radky, napsane, hodnoty);
    const QString mena = hodnoty.value(Pole::Mena).trimmed();
    // A currency with no source is not remembered, so a mere default does not become the
    // supplier's fixed fact.
    if (!mena.isEmpty() && zdroje.value(Pole::Mena, Zdroj::Zadny) != Zdroj::Zadny) {
        ZapamatovanePole z;
        z.pole = Pole::Mena;
        z.pevna = mena;
        p.pole << z;
    }
    // Taken as a non-payer when there is a total but no base, VAT or DIČ; without a total the
    // missing amounts prove nothing, and the result is false.
    p.neplatce = hodnoty.value(Pole::Zaklad).trimmed().isEmpty() && hodnoty.value(Pole::Dph).trimmed().isEmpty() &&
                 dic.isEmpty() && !hodnoty.value(Pole::Celkem).trimmed().isEmpty();
    p.ucet = ucet.trimmed();
    return p;
}

} // namespace vorna
