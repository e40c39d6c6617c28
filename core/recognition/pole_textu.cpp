// The fields of an invoice found in its lines of text (the text layer or OCR): by their labels in
// Czech, Slovak, English and German, beside or below their values, in the supplier's block and not
// the customer's; each value checked before it is taken, and a doubtful one left out.
#include "core/recognition/text.h"
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

using RE = QRegularExpression;
constexpr auto CI = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

const RE& re_dodavatel() {
    // A speck or a bullet before the label (a scan) does not hide it.
    static const RE r(u"^[^\\p{L}\\d]{0,3}(dodavatel|dodávateľ|prodávající|predávajúci|poskytovatel|zhotovitel|"
                      u"prodejce|supplier|seller|lieferant|verkäufer)\\b"_s,
                      CI);
    return r;
}
const RE& re_odberatel() {
    static const RE r(u"^[^\\p{L}\\d]{0,3}(odběratel|odberateľ|kupující|kupujúci|příjemce|objednatel|objednávateľ|"
                      u"zákazník|fakturační adresa|adresát|customer|buyer|bill\\s+to|kunde|käufer|"
                      u"rechnungsempfänger)\\b"_s,
                      CI);
    return r;
}

enum class Strana { Nevime, Dodavatel, Odberatel };

struct Stitek {
    int radek;
    Strana strana;
};

// After a Czech label, its translation ("Datum vystavení / Issue date: …") is no part of the value.
QString bez_prekladu(QString zbytek) {
    zbytek = zbytek.trimmed();
    if (zbytek.startsWith(u'/')) {
        const qsizetype dvojtecka = zbytek.indexOf(u':');
        if (dvojtecka >= 0)
            zbytek = zbytek.mid(dvojtecka + 1);
        else if (!zbytek.contains(QRegularExpression(u"\\d"_s)))
            zbytek.clear();
        else
            zbytek.remove(QRegularExpression(u"^/[^\\d]*?(?=\\s\\S*\\d)"_s));
    }
    static const RE uvod(u"^[\\s:.]+"_s);
    zbytek.remove(uvod);
    return zbytek.trimmed();
}

// A text's value that stands after its label: on the same line, else in the line to the right on
// the same row, else in the line just below.
class Hledac {
  public:
    Hledac(const QList<RadekTextu>& radky) : m_r(radky) {
        for (int i = 0; i < m_r.size(); ++i) {
            const QString& t = m_r[i].text;
            if (re_dodavatel().match(t).hasMatch())
                m_stitky << Stitek{i, Strana::Dodavatel};
            else if (re_odberatel().match(t).hasMatch())
                m_stitky << Stitek{i, Strana::Odberatel};
        }
    }

    // The party whose block holds line `i`: the nearest party label above it (or on it) whose
    // column it lies in. A column ends where another label stands to the right on the same row.
    Strana strana(int i) const { return stitek_bloku(i) ? stitek_bloku(i)->strana : Strana::Nevime; }

    const Stitek* stitek_bloku(int i) const {
        const RadekTextu& l = m_r[i];
        const Stitek* nej = nullptr;
        for (const Stitek& s : m_stitky) {
            const RadekTextu& st = m_r[s.radek];
            if (st.strana != l.strana || st.y0 > l.y0 + 2 || l.y0 - st.y0 > 300)
                continue;
            // The label's column: from a little left of it to a quarter of the way before the next
            // label on its row (a scan's lines start a few points off their column).
            double leva = st.x0 - 10, prava = std::numeric_limits<double>::max();
            for (const Stitek& o : m_stitky) {
                const RadekTextu& ot = m_r[o.radek];
                if (o.radek == s.radek || ot.strana != st.strana || std::abs(ot.y0 - st.y0) >= 8)
                    continue;
                if (ot.x0 > st.x0)
                    prava = std::min(prava, ot.x0 - (ot.x0 - st.x0) / 4);
                else
                    leva = std::max(leva, st.x0 - (st.x0 - ot.x0) / 4);
            }
            if (l.x0 < leva || l.x0 >= prava)
                continue;
            if (!nej || st.y0 > m_r[nej->radek].y0 + 0.5 ||
                (std::abs(st.y0 - m_r[nej->radek].y0) <= 0.5 && st.x0 > m_r[nej->radek].x0))
                nej = &s;
        }
        return nej;
    }

    // Texts after the label `stitek` in reading order: the rest of its line, the line to its right,
    // the line below it. A label after which `vylouceni` matches what stands before it is none.
    QStringList za_stitkem(const RE& stitek, QList<int>* radkyHodnot = nullptr, const RE* vylouceni = nullptr) const {
        QStringList v;
        for (int i = 0; i < m_r.size(); ++i) {
            const QRegularExpressionMatch m = stitek.match(m_r[i].text);
            if (!m.hasMatch())
                continue;
            if (vylouceni && vylouceni->match(m_r[i].text.left(m.capturedStart())).hasMatch())
                continue;
            const QString zbytek = bez_prekladu(m_r[i].text.mid(m.capturedEnd()));
            const auto pridej = [&](const QString& t, int radek) {
                v << t;
                if (radkyHodnot)
                    *radkyHodnot << radek;
            };
            if (!zbytek.isEmpty())
                pridej(zbytek, i);
            // A speck on the row (a scan) may stand between the label and its value.
            for (const int vpravo : vpravo_na_radku(i, 3))
                pridej(m_r[vpravo].text, vpravo);
            const int pod = soused_pod(i);
            if (pod >= 0)
                pridej(m_r[pod].text, pod);
        }
        return v;
    }

    // The line just below line `i`, overlapping it; of two at the same distance the one that
    // overlaps it more.
    int soused_pod(int i) const {
        const RadekTextu& l = m_r[i];
        int nej = -1;
        double vzdalenost = std::numeric_limits<double>::max(), prekryv = 0;
        const double vyska = std::max(4.0, l.y1 - l.y0);
        for (int j = 0; j < m_r.size(); ++j) {
            const RadekTextu& o = m_r[j];
            if (j == i || o.strana != l.strana)
                continue;
            if (o.y0 < l.y1 - 1 || o.y0 - l.y1 > vyska * 1.5 || o.x1 < l.x0 || o.x0 > l.x1)
                continue;
            const double d = o.y0 - l.y1;
            const double p = std::min(o.x1, l.x1) - std::max(o.x0, l.x0);
            if (d < vzdalenost - 1 || (std::abs(d - vzdalenost) <= 1 && p > prekryv)) {
                vzdalenost = d;
                prekryv = p;
                nej = j;
            }
        }
        return nej;
    }

    const QList<RadekTextu>& radky() const { return m_r; }

  private:
    // Up to `kolik` lines to the right of line `i` on its row, the nearest first.
    QList<int> vpravo_na_radku(int i, int kolik) const {
        const RadekTextu& l = m_r[i];
        QList<std::pair<double, int>> v;
        for (int j = 0; j < m_r.size(); ++j) {
            const RadekTextu& o = m_r[j];
            if (j == i || o.strana != l.strana || o.x0 < l.x1 - 1 || o.x0 - l.x1 > 300)
                continue;
            const double vyska = std::max({4.0, l.y1 - l.y0, o.y1 - o.y0});
            if (std::abs((o.y0 + o.y1) / 2 - (l.y0 + l.y1) / 2) > 0.6 * vyska)
                continue;
            v.append({o.x0 - l.x1, j});
        }
        std::sort(v.begin(), v.end());
        QList<int> r;
        for (int k = 0; k < v.size() && k < kolik; ++k)
            r << v[k].second;
        return r;
    }

    const QList<RadekTextu>& m_r;
    QList<Stitek> m_stitky;
};

// The first match of `vzor` (its first group) in the texts.
QString prvni(const QStringList& texty, const RE& vzor) {
    for (const QString& t : texty) {
        const QRegularExpressionMatch m = vzor.match(t);
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

// The month of a Czech or Slovak month name in any case ("prosince", "prosinec", "decembra"), 0
// for another word.
int mesic_z_nazvu(const QString& slovo) {
    static const QList<QStringList> nazvy = {
        {u"led"_s, u"január"_s, u"január"_s},      {u"únor"_s, u"úno"_s, u"február"_s, u"február"_s},
        {u"břez"_s, u"marec"_s, u"marca"_s},        {u"dub"_s, u"apríl"_s},
        {u"květ"_s, u"máj"_s},                      {u"červen"_s, u"června"_s, u"jún"_s},
        {u"červenec"_s, u"července"_s, u"júl"_s},   {u"srp"_s, u"august"_s},
        {u"září"_s, u"septemb"_s},                  {u"říj"_s, u"října"_s, u"októb"_s},
        {u"listopad"_s, u"novemb"_s},               {u"prosin"_s, u"decemb"_s}};
    const QString s = slovo.toLower();
    // "červenec"/"července" (July) before "červen"/"června" (June), which they begin with.
    for (int m : {7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12})
        for (const QString& n : nazvy[m - 1])
            if (s.startsWith(n))
                return m;
    return 0;
}

// The first date in a text: "5.3.2024", "05. 03. 2024", "5.3.24", "5. března 2024", "2024-03-05".
// No date when the first one found does not exist.
QDate datum_v_textu(const QString& t) {
    static const RE cisla(u"(?<![\\d.])(\\d{1,2})\\.\\s*(\\d{1,2})\\.\\s*(\\d{4}|\\d{2})(?![\\d])"_s);
    static const RE slovem(u"(?<![\\d.])(\\d{1,2})\\.\\s*(\\p{L}{3,})\\s+(\\d{4})(?!\\d)"_s, CI);
    static const RE iso(u"(?<![\\d.])(\\d{4})-(\\d{2})-(\\d{2})(?![\\d])"_s);
    struct Kandidat {
        qsizetype pozice;
        QDate datum;
    };
    std::optional<Kandidat> nej;
    const auto zvaz = [&nej](qsizetype pozice, const QDate& d) {
        if (!nej || pozice < nej->pozice)
            nej = Kandidat{pozice, d};
    };
    if (const auto m = cisla.match(t); m.hasMatch()) {
        int rok = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            rok += 2000;
        zvaz(m.capturedStart(), QDate(rok, m.captured(2).toInt(), m.captured(1).toInt()));
    }
    if (const auto m = slovem.match(t); m.hasMatch()) {
        const int mesic = mesic_z_nazvu(m.captured(2));
        if (mesic > 0)
            zvaz(m.capturedStart(), QDate(m.captured(3).toInt(), mesic, m.captured(1).toInt()));
    }
    if (const auto m = iso.match(t); m.hasMatch())
        zvaz(m.capturedStart(), QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
    if (!nej || !nej->datum.isValid() || nej->datum.year() < 1990 || nej->datum.year() > 2099)
        return {};
    return nej->datum;
}

QDate datum_z_textu(const QStringList& texty) {
    for (const QString& t : texty) {
        const QDate d = datum_v_textu(t);
        if (d.isValid())
            return d;
    }
    return {};
}

// Amounts in a text: "1 210,00", "12.345,50", "1,210.00", "480.50", "1 210,-"; always with two
// decimals or ",-". A semicolon stands for the decimal comma, as OCR reads a comma with a speck
// beside it: the checks of the recapitulation decide whether such an amount is taken.
QList<qint64> castky(const QString& vstup) {
    const QString t = QString(vstup).replace(u';', u',');
    static const RE vzor(
        u"(?<![\\d.,])-?(?:\\d{1,3}(?:[ \u00A0\u202F.,']\\d{3})+|\\d+)(?:[.,]\\d{2}(?![\\d])|,-)"_s);
    QList<qint64> v;
    auto it = vzor.globalMatch(t);
    while (it.hasNext()) {
        const auto c = cti_castku(it.next().captured(0));
        if (c)
            v << *c;
    }
    return v;
}

// The lines that stand on one row of a page (a table row drawn as separate texts), joined from
// left to right by two spaces, which no amount holds.
QStringList radky_tabulky(const QList<RadekTextu>& radky) {
    QList<QList<const RadekTextu*>> rady;
    for (const RadekTextu& l : radky) {
        const double stred = (l.y0 + l.y1) / 2;
        bool pridano = false;
        for (auto& r : rady) {
            const RadekTextu& a = *r.front();
            if (a.strana == l.strana &&
                std::abs((a.y0 + a.y1) / 2 - stred) < 0.6 * std::max({2.0, a.y1 - a.y0, l.y1 - l.y0})) {
                r << &l;
                pridano = true;
                break;
            }
        }
        if (!pridano)
            rady.append({&l});
    }
    QStringList v;
    for (auto& r : rady) {
        std::stable_sort(r.begin(), r.end(), [](const RadekTextu* a, const RadekTextu* b) { return a->x0 < b->x0; });
        QStringList casti;
        for (const RadekTextu* l : r)
            casti << l->text;
        v << casti.join(u"  "_s);
    }
    return v;
}

// The currency written beside an amount ("1 210,00 Kč", "EUR 12,50", "€ 5,00"); empty when none
// is. A word such as "Paleta EUR" in an item's name is no currency.
QString mena_u_castky(const QString& t) {
    static const RE vzor(u"(?:\\d[.,](?:\\d{2}|-)\\s*(Kč|CZK|EUR|€)(?!\\p{L}))|"
                         u"(?:(?<!\\p{L})(Kč|CZK|EUR|€)\\s*-?\\d[\\d \u00A0.,']*[.,](?:\\d{2}(?!\\d)|-))"_s,
                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = vzor.match(t);
    if (!m.hasMatch())
        return {};
    const QString z = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return z == u"EUR"_s || z == u"€"_s ? u"EUR"_s : u"CZK"_s;
}

// The supplier's name from the line that begins its block: up to the first part that holds a
// digit (its address) or its company ID; a company by its legal form, a person by two to four
// capitalised words.
QString nazev_firmy(QString t) {
    static const RE stop(u"\\s*(?:\\b(?:IČO?|DIČ|IČ\\s*DPH)\\b.*)$"_s, CI);
    t.remove(stop);
    QStringList casti;
    for (const QString& c : t.split(u',')) {
        if (c.contains(QRegularExpression(u"\\d"_s)))
            break;
        casti << c.trimmed();
    }
    while (!casti.isEmpty() && casti.last().isEmpty())
        casti.removeLast();
    const QString nazev = casti.join(u", "_s).trimmed();
    static const RE forma(u"(?<!\\p{L})(s\\.\\s?r\\.\\s?o\\.|a\\.\\s?s\\.|spol\\.|v\\.\\s?o\\.\\s?s\\.|k\\.\\s?s\\.|"
                          u"z\\.\\s?s\\.|o\\.\\s?p\\.\\s?s\\.|s\\.\\s?p\\.|GmbH|AG|Ltd\\.?|Inc\\.|SE)(?!\\p{L})"_s,
                          QRegularExpression::UseUnicodePropertiesOption);
    if (forma.match(nazev).hasMatch())
        return nazev;
    static const RE osoba(u"^(?:(?:Ing|Mgr|Bc|JUDr|MUDr|PhDr|RNDr|Ph\\.D)\\.\\s+)*\\p{Lu}\\p{Ll}+(?:\\s+\\p{Lu}\\p{Ll}+){1,3}$"_s,
                          QRegularExpression::UseUnicodePropertiesOption);
    if (osoba.match(nazev).hasMatch())
        return nazev;
    return {};
}

// A line that names a label of its own (the document's data, a heading), not a name.
bool je_stitek(const QString& t) {
    static const RE r(u"^(?:IČO?|DIČ|tel|e-?mail|www|bankovní|účet|datum|dátum|číslo|faktura|faktúra|doklad|zapsáno?|"
                      u"zapísan|spisová)(?!\\p{L})"_s,
                      CI);
    return r.match(t).hasMatch();
}

// One candidate of the VAT recapitulation for a rate.
struct Sazba {
    qint64 zaklad = 0, dan = 0;
};

} // namespace

Nalez najdi_pole_v_textu(const QList<RadekTextu>& radky, const VlastniFirma& vlastni, Zdroj zdroj) {
    Nalez v;
    const Hledac h(radky);

    QSet<QString> vlastniIca(vlastni.ica.cbegin(), vlastni.ica.cend());
    QSet<QString> vlastniDic;
    for (const QString& d : vlastni.dic) {
        vlastniDic << normalizuj_dic(d);
        if (!ico_z_dic(d).isEmpty())
            vlastniIca << ico_z_dic(d);
    }
    for (const QString& i : vlastni.ica)
        vlastniDic << u"CZ"_s + i;

    // ---- IČ and DIČ of the supplier (a translation after the label: "IČ / Reg. No.:")
    static const RE reIco(
        u"(?<![\\p{L}])I[ČC]O?(?:\\s*/\\s*[\\p{L}][\\p{L}.\\- ]{0,14}?)?\\s*[:.]?\\s*((?:\\d\\s?){7}\\d)(?!\\d)"_s, CI);
    static const RE reDic(u"(?<![\\p{L}])DI[ČC](?:\\s*/\\s*[\\p{L}][\\p{L}.\\- ]{0,14}?)?\\s*[:.]?\\s*"
                          u"([A-Z]{2}[A-Z]?\\s?(?:[0-9]\\s?){8,10})(?![0-9])"_s,
                          QRegularExpression::UseUnicodePropertiesOption);
    // The Slovak VAT ID: "IČ DPH: SK2020123456".
    static const RE reIcDph(u"(?<![\\p{L}])I[ČC]\\s*DPH\\s*[:.]?\\s*(SK\\s?(?:\\d\\s?){9}\\d)(?!\\d)"_s, CI);
    QStringList icaDod, icaNevime, dicDod, dicNevime;
    QList<int> radkyIcaDod, radkyIcaNevime;
    for (int i = 0; i < radky.size(); ++i) {
        const Strana s = h.strana(i);
        if (s == Strana::Odberatel)
            continue;
        auto it = reIco.globalMatch(radky[i].text);
        while (it.hasNext()) {
            const QString ico = QString(it.next().captured(1)).remove(u' ');
            if (ico_platne(ico) && !vlastniIca.contains(ico)) {
                (s == Strana::Dodavatel ? icaDod : icaNevime) << ico;
                (s == Strana::Dodavatel ? radkyIcaDod : radkyIcaNevime) << i;
            }
        }
        for (const RE* re : {&reIcDph, &reDic}) {
            auto jt = re->globalMatch(radky[i].text);
            while (jt.hasNext()) {
                const QString dic = normalizuj_dic(jt.next().captured(1));
                if (!vlastniDic.contains(dic))
                    (s == Strana::Dodavatel ? dicDod : dicNevime) << dic;
            }
        }
    }
    const auto jediny = [](const QStringList& a, const QStringList& b) {
        const QStringList z = a.isEmpty() ? b : a;
        const QSet<QString> ruzne(z.cbegin(), z.cend());
        return ruzne.size() == 1 ? *ruzne.cbegin() : QString();
    };
    QString ico = jediny(icaDod, icaNevime);
    QString dic = jediny(dicDod, dicNevime);
    if (ico.isEmpty() && icaDod.isEmpty() && icaNevime.isEmpty())
        ico = ico_z_dic(dic);
    // A company's DIČ is "CZ" + its IČ: an 8-digit Czech DIČ with other digits is someone else's.
    if (!dic.isEmpty() && dic.startsWith(u"CZ"_s) && dic.size() == 10 && !ico.isEmpty() && dic.mid(2) != ico)
        dic.clear();
    v.nastav(Pole::Ico, ico, zdroj);
    v.nastav(Pole::Dic, dic, zdroj);

    // ---- the supplier's name: the first line of its block (its label's rest, or the line below),
    // else the line that holds its IČ when no block is marked (a header line)
    QString firma;
    if (!ico.isEmpty()) {
        // The block's first lines in the label's column (a column of the document's data may
        // stand beside it).
        for (int i = 0; i < radky.size() && firma.isEmpty(); ++i) {
            const Stitek* st = h.stitek_bloku(i);
            if (!st || st->strana != Strana::Dodavatel)
                continue;
            const RadekTextu& s = radky[st->radek];
            const double vyska = std::max(4.0, s.y1 - s.y0);
            if (radky[i].strana != s.strana || std::abs(radky[i].x0 - s.x0) > 15 || radky[i].y0 - s.y0 > vyska * 3.5)
                continue;
            QString t = radky[i].text;
            if (i == st->radek) {
                const QRegularExpressionMatch m = re_dodavatel().match(t);
                t = bez_prekladu(t.mid(m.capturedEnd()));
            }
            if (!t.contains(QRegularExpression(u"\\p{L}{2}"_s)))
                continue; // the label alone, or specks of a scan
            if (!je_stitek(t))
                firma = nazev_firmy(t);
            break;
        }
        if (firma.isEmpty() && icaDod.isEmpty())
            for (const int i : radkyIcaNevime)
                if (QString(radky[i].text).remove(u' ').contains(ico)) {
                    firma = nazev_firmy(radky[i].text);
                    break;
                }
    }
    v.nastav(Pole::Firma, firma, zdroj);

    // ---- number, variable symbol
    static const RE stVs(u"(?<![\\p{L}])(variabilní\\s+symbol|variabilný\\s+symbol|var\\.\\s*symbol|var\\.\\s*symb\\.|"
                         u"variable\\s+symbol|variables\\s+symbol|VS)(?![\\p{L}])\\s*[:.]?"_s,
                         CI);
    // A mark or two that a scan adds before a value (quotes, dashes) does not hide it.
    static const RE hodVs(u"^[^\\p{L}\\d]{0,3}(\\d{1,10})(?![\\d/.,\\-])"_s);
    const QString vs = prvni(h.za_stitkem(stVs), hodVs);
    v.nastav(Pole::Varsymbol, vs, zdroj);

    static const RE stCislo(
        u"(?<![\\p{L}])(číslo\\s+(?:faktury|faktúry|dokladu|dobropisu|opravného\\s+(?:daňového\\s+)?dokladu|"
        u"zálohové\\s+faktury|zálohovej\\s+faktúry)|evidenční\\s+číslo|ev\\.\\s*č\\.|"
        u"faktura\\s*[-–]?\\s*daňový\\s+doklad\\s*(?:č\\.|číslo)|"
        u"(?:faktura|faktúra|dobropis|doklad|daňový\\s+doklad|opravný\\s+daňový\\s+doklad|zálohová\\s+faktura)\\s+"
        u"(?:č\\.|číslo)|invoice\\s+(?:no\\.?|number)|rechnungsnummer|rechnung\\s+nr\\.?|^číslo(?!\\s+\\p{L})|^č\\.)"
        u"\\s*[:.]?"_s,
        CI);
    static const RE hodCislo(u"^[^\\p{L}\\d]{0,3}([A-Z0-9][A-Z0-9/\\-]*\\d[A-Z0-9/\\-]*)(?![\\p{L}\\d/\\-])"_s, CI);
    QString cislo = prvni(h.za_stitkem(stCislo), hodCislo);
    if (cislo.isEmpty()) {
        // The number on the title line: "Faktura – daňový doklad č. 2024001", "FAKTURA 2024001".
        static const RE nadpis(
            u"^[^\\p{L}\\d]{0,3}(?:faktura|faktúra|daňový\\s+doklad|opravný\\s+daňový\\s+doklad|dobropis|"
            u"zálohová\\s+faktura|výzva\\s+k\\s+platbě|proforma|invoice|rechnung)(?![\\p{L}])[\\p{L}\\s/–\\-()]*?"
            u"(?:\\s(?:č\\.|číslo|no\\.|nr\\.))?\\s*([A-Z]{0,4}[\\-/]?\\d[A-Z0-9/\\-]*)\\s*$"_s,
            CI);
        for (const RadekTextu& l : radky) {
            if (l.strana != radky.first().strana || l.y0 > 300)
                break;
            const QRegularExpressionMatch m = nadpis.match(l.text);
            if (m.hasMatch() && m.captured(1).contains(QRegularExpression(u"\\d{2}"_s))) {
                cislo = m.captured(1);
                break;
            }
        }
    }
    v.nastav(Pole::Evcislo, cislo, zdroj);

    // ---- dates
    static const RE stVyst(u"(?<![\\p{L}])(datum\\s+vystavení(?:\\s+dokladu)?|vystaveno(?:\\s+dne)?|dne\\s+vystavení|"
                           u"datum\\s+vyhotovení|dátum\\s+vyhotovenia|dátum\\s+vystavenia|issue\\s+date|"
                           u"date\\s+of\\s+issue|invoice\\s+date|rechnungsdatum|ausstellungsdatum)\\s*[:.]?"_s,
                           CI);
    static const RE stDuzp(
        u"(?<![\\p{L}])(DUZP|datum\\s+(?:uskutečnění\\s+)?(?:zdanitelného\\s+)?plnění|datum\\s+zdan\\.\\s*plnění|"
        u"den\\s+uskutečnění\\s+(?:zdanitelného\\s+)?plnění|datum\\s+přijetí\\s+platby|dátum\\s+dodania|"
        u"dátum\\s+zdaniteľného\\s+plnenia|tax\\s+point|date\\s+of\\s+supply|leistungsdatum|lieferdatum)\\s*[:.]?"_s,
        CI);
    static const RE stSplat(u"(?<![\\p{L}])(datum\\s+splatnosti|dátum\\s+splatnosti|splatnost|splatnosť|splatno\\s+dne|"
                            u"splatná\\s+dne|due\\s+date|fälligkeitsdatum|fällig\\s+am|zahlbar\\s+bis)\\s*[:.]?"_s,
                            CI);
    const QDate vystaveno = datum_z_textu(h.za_stitkem(stVyst));
    QDate plneni = datum_z_textu(h.za_stitkem(stDuzp));
    QDate splatnost = datum_z_textu(h.za_stitkem(stSplat));
    if (vystaveno.isValid() && splatnost.isValid() && splatnost < vystaveno)
        splatnost = QDate();
    if (vystaveno.isValid() && plneni.isValid() && (plneni > vystaveno.addDays(31) || plneni < vystaveno.addYears(-1)))
        plneni = QDate();
    v.nastav(Pole::Vystaveno, datum_formulare(vystaveno), zdroj);
    v.nastav(Pole::Plneni, datum_formulare(plneni), zdroj);
    v.nastav(Pole::Splatnost, datum_formulare(splatnost), zdroj);

    // ---- amounts: the recapitulation per rate, and the total to pay that must agree with it
    static const RE rePreneseni(u"daň\\s+odvede\\s+(?:zákazník|odběratel|příjemce)|přenesen\\p{L}*\\s+daňov|"
                                u"prenesen\\p{L}*\\s+daňov|reverse\\s+charge|steuerschuldnerschaft"_s,
                                CI);
    bool preneseni = false;
    for (const RadekTextu& l : radky)
        if (rePreneseni.match(l.text).hasMatch()) {
            preneseni = true;
            break;
        }
    const auto danSedi = [preneseni](qint64 zaklad, int sazba, qint64 dan) {
        if (preneseni && dan == 0)
            return true;
        return std::llabs(zaklad * sazba / 100 - dan) <= 100;
    };
    static const RE reSazba(u"(?<![\\d,.])(0|5|10|12|15|19|20|21|23)\\s*%"_s);
    static const RE reZakladRadek(u"^\\s*(?:základ|bez\\s+DPH|netto|base)"_s, CI);
    static const RE reDphRadek(u"^\\s*(?:výše\\s+)?(?:DPH|daň|VAT|MwSt)(?![\\p{L}])"_s, CI);
    // Per rate the candidates in the order of the page (a row of items may look like a row of the
    // recapitulation; the recapitulation stands after the items).
    QMap<int, QList<Sazba>> kandidati;
    QMap<int, qint64> samotneZaklady, samotneDane;
    for (const QString& radek : radky_tabulky(radky)) {
        const QRegularExpressionMatch m = reSazba.match(radek);
        if (!m.hasMatch())
            continue;
        const int sazba = m.captured(1).toInt();
        const QList<qint64> c = castky(radek.mid(m.capturedEnd()));
        if (c.size() >= 2) {
            // A row of the recapitulation: base, VAT[, total].
            const qint64 zaklad = c[0], dan = c[1];
            const bool soucetSedi = c.size() < 3 || c[2] == zaklad + dan;
            if (danSedi(zaklad, sazba, dan) && soucetSedi)
                kandidati[sazba] << Sazba{zaklad, dan};
        } else if (c.size() == 1) {
            // Two lines per rate: "Základ 21 %: …" and "DPH 21 %: …" (the line of the row that
            // holds the rate: another text may stand on its row).
            const qsizetype od = radek.lastIndexOf(u"  "_s, m.capturedStart());
            const QString cast = od < 0 ? radek : radek.mid(od + 2);
            if (reZakladRadek.match(cast).hasMatch() && !samotneZaklady.contains(sazba))
                samotneZaklady[sazba] = c[0];
            else if (reDphRadek.match(cast).hasMatch() && !samotneDane.contains(sazba))
                samotneDane[sazba] = c[0];
        }
    }
    for (auto it = samotneZaklady.cbegin(); it != samotneZaklady.cend(); ++it)
        if (samotneDane.contains(it.key()) && danSedi(it.value(), it.key(), samotneDane.value(it.key())))
            kandidati[it.key()] << Sazba{it.value(), samotneDane.value(it.key())};

    // The total to pay: strong labels first; a weaker one ("celkem s DPH", a table's heading too)
    // only when no strong one gives an amount. What is left to pay after a payment is no total.
    static const RE stCelkem(
        u"(?<![\\p{L}])(celkem\\s+k\\s+úhradě|k\\s+úhradě\\s+celkem|částka\\s+k\\s+úhradě|záloha\\s+k\\s+úhradě|"
        u"k\\s+úhradě|celkem\\s+k\\s+zaplacení|k\\s+zaplacení|spolu\\s+na\\s+úhradu|suma\\s+na\\s+úhradu|"
        u"celkom\\s+na\\s+úhradu|k\\s+úhrade|na\\s+úhradu|přijatá\\s+platba|celkem\\s+přijato|uhrazeno(?!\\s+zálo)|"
        u"total\\s+due|amount\\s+due|total\\s+amount|gesamtbetrag|zu\\s+zahlen|zahlbetrag)\\s*[:.]?"_s,
        CI);
    static const RE stCelkemSlabe(
        u"(?<![\\p{L}])(celkem\\s+s\\s+DPH|celkem\\s+vč\\.\\s*DPH|celková\\s+částka|spolu\\s+s\\s+DPH|celkom\\s+s\\s+DPH)"
        u"\\s*[:.]?"_s,
        CI);
    static const RE zbyva(u"(zbývá|zostáva|zbýva|již\\s+uhrazeno|uhrazeno\\s+zálohou|zaplaceno\\s+zálohou)[\\s:]*$"_s, CI);
    struct Celkem {
        qint64 castka;
        int radek;
    };
    const auto kandidatiCelkem = [&](const RE& stitek) {
        QList<int> radkyCelkem;
        const QStringList za = h.za_stitkem(stitek, &radkyCelkem, &zbyva);
        QList<Celkem> c;
        for (int i = 0; i < za.size(); ++i) {
            const QList<qint64> a = castky(za[i]);
            if (!a.isEmpty())
                c << Celkem{a.first(), radkyCelkem[i]};
        }
        return c;
    };
    const QList<Celkem> celkemSilne = kandidatiCelkem(stCelkem);
    const QList<Celkem> celkemSlabe = kandidatiCelkem(stCelkemSlabe);

    // The recapitulation: per rate one candidate, the last one first; a combination that agrees with
    // a total to pay wins (the total may be rounded to whole crowns), else the last rows.
    const QList<int> sazby = kandidati.keys();
    std::optional<std::pair<qint64, qint64>> rekap; // base, VAT
    std::optional<qint64> celkem;
    const auto souhlasi = [](qint64 a, qint64 b) { return std::llabs(a - b) <= 100; };
    if (!sazby.isEmpty()) {
        QList<int> index(sazby.size(), 0);
        int kombinaci = 1;
        for (const int s : sazby)
            kombinaci *= int(std::min<qsizetype>(kandidati[s].size(), 6));
        kombinaci = std::min(kombinaci, 500);
        for (int k = 0; k < kombinaci && !celkem; ++k) {
            qint64 z = 0, d = 0;
            int zbytek = k;
            for (int i = 0; i < sazby.size(); ++i) {
                const QList<Sazba>& ks = kandidati[sazby[i]];
                const int n = int(std::min<qsizetype>(ks.size(), 6));
                const Sazba& s = ks[ks.size() - 1 - zbytek % n];
                zbytek /= n;
                z += s.zaklad;
                d += s.dan;
            }
            if (k == 0)
                rekap = std::pair{z, d};
            for (const QList<Celkem>* seznam : {&celkemSilne, &celkemSlabe})
                for (const Celkem& c : *seznam)
                    if (!celkem && c.castka != 0 && souhlasi(c.castka, z + d)) {
                        celkem = c.castka;
                        rekap = std::pair{z, d};
                    }
        }
        // A total that disagrees with every recapitulation: one of them is misread.
        if (!celkem) {
            const bool jinyCelkem = std::any_of(celkemSilne.cbegin(), celkemSilne.cend(),
                                                [](const Celkem& c) { return c.castka != 0; });
            if (jinyCelkem)
                rekap.reset();
            else
                celkem = rekap->first + rekap->second;
        }
    }
    if (!celkem) {
        for (const QList<Celkem>* seznam : {&celkemSilne, &celkemSlabe}) {
            for (const Celkem& c : *seznam)
                if (c.castka != 0 || seznam->size() == 1) {
                    celkem = c.castka;
                    break;
                }
            if (celkem)
                break;
        }
    }
    if (rekap) {
        v.nastav(Pole::Zaklad, castka_formulare(rekap->first), zdroj);
        v.nastav(Pole::Dph, castka_formulare(rekap->second), zdroj);
    }
    if (celkem)
        v.nastav(Pole::Celkem, castka_formulare(*celkem), zdroj);

    // ---- the currency: beside the total to pay, else beside the amounts of the page when they all
    // name one
    QString mena;
    for (const QList<Celkem>* seznam : {&celkemSilne, &celkemSlabe})
        for (const Celkem& c : *seznam)
            if (mena.isEmpty() && celkem && c.castka == *celkem)
                mena = mena_u_castky(radky[c.radek].text);
    if (mena.isEmpty()) {
        QSet<QString> meny;
        for (const RadekTextu& l : radky) {
            const QString m = mena_u_castky(l.text);
            if (!m.isEmpty())
                meny << m;
        }
        static const RE stMena(u"(?<![\\p{L}])(měna|mena|currency|währung)\\s*[:.]?\\s*(CZK|Kč|EUR|€)(?![\\p{L}])"_s, CI);
        for (const RadekTextu& l : radky)
            if (const auto m = stMena.match(l.text); m.hasMatch())
                meny << (m.captured(2).toUpper() == u"EUR"_s || m.captured(2) == u"€"_s ? u"EUR"_s : u"CZK"_s);
        if (meny.size() == 1)
            mena = *meny.cbegin();
    }
    v.nastav(Pole::Mena, mena, zdroj);

    v.faktura = !ico.isEmpty() && !vs.isEmpty() && celkem.has_value();
    return v;
}

} // namespace vorna
