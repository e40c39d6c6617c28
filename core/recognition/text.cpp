#include "core/recognition/text.h"
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/common/nastaveni.h"
#include "core/recognition/beh_nastroje.h"
#include "core/tools/nastroje.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorna {

VlastniFirma vlastni_firma_z_nastaveni() {
    const IniSoubor ini(soubor_nastaveni());
    const auto seznam = [&ini](const QString& klic) {
        QStringList v;
        for (const QString& s : ini.readString(u"Kancelar"_s, klic).split(QRegularExpression(u"[,;]"_s)))
            if (!s.trimmed().isEmpty())
                v << normalizuj_dic(s);
        return v;
    };
    return {seznam(u"ICO"_s), seznam(u"DIC"_s)};
}

QByteArray vystup_programu(const QString& program, const QStringList& argumenty, int casMs, const QString& co,
                           const QList<int>& dobreKody) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, argumenty);
    if (!p.waitForStarted(10000))
        throw Chyba(u"%1 se nepodařilo: program %2 nelze spustit."_s.arg(co, QDir::toNativeSeparators(program)));
    if (!p.waitForFinished(casMs)) {
        p.kill();
        p.waitForFinished(5000);
        throw Chyba(u"%1 trvalo déle než %2 s a bylo ukončeno."_s.arg(co, QString::number(casMs / 1000)));
    }
    if (p.exitStatus() != QProcess::NormalExit || !dobreKody.contains(p.exitCode()))
        throw Chyba(u"%1 se nepodařilo: %2"_s.arg(co, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
    return p.readAllStandardOutput();
}

QList<RadekTextu> text_pdf(const QString& pdf, int casMs) {
    QString mutool = cesta_nastroje(Nastroj::Extraktor);
    if (mutool.isEmpty())
        mutool = u"mutool"_s;
    // The structured text is read as it comes, piece by piece, and only up to k_nejvicZnakuTextu
    // characters: a text layer of millions of characters ends the tool there instead of passing
    // gigabytes of XML through memory.
    QList<RadekTextu> radky;
    QXmlStreamReader r;
    int strana = 0;
    qsizetype znaku = 0;
    RadekTextu radek;
    bool vRadku = false;
    const auto zpracuj = [&](const QByteArray& kus) {
        r.addData(kus);
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::Invalid)
                break; // the rest of an element comes with the next piece (or a broken end: kept so far)
            if (t == QXmlStreamReader::StartElement) {
                if (r.name() == u"page"_s) {
                    ++strana;
                } else if (r.name() == u"line"_s) {
                    const QStringList b = r.attributes().value(u"bbox"_s).toString().split(u' ', Qt::SkipEmptyParts);
                    radek = RadekTextu{};
                    radek.strana = strana;
                    if (b.size() == 4) {
                        radek.x0 = b[0].toDouble();
                        radek.y0 = b[1].toDouble();
                        radek.x1 = b[2].toDouble();
                        radek.y1 = b[3].toDouble();
                    }
                    vRadku = true;
                } else if (r.name() == u"char"_s && vRadku) {
                    radek.text += r.attributes().value(u"c"_s).toString();
                    ++znaku;
                }
            } else if (t == QXmlStreamReader::EndElement && r.name() == u"line"_s) {
                vRadku = false;
                radek.text = radek.text.simplified();
                if (!radek.text.isEmpty())
                    radky << radek;
                if (znaku >= k_nejvicZnakuTextu)
                    return false;
            }
        }
        return true;
    };
    BehNastroje b;
    b.program = mutool;
    b.argumenty = {u"draw"_s, u"-q"_s, u"-F"_s, u"stext"_s, u"-o"_s, u"-"_s, pdf};
    b.casMs = casMs;
    b.co = u"Čtení textu PDF %1"_s.arg(QDir::toNativeSeparators(pdf));
    b.prubezne = zpracuj;
    spust_nastroj(b);
    std::stable_sort(radky.begin(), radky.end(), [](const RadekTextu& a, const RadekTextu& b) {
        if (a.strana != b.strana)
            return a.strana < b.strana;
        if (std::abs(a.y0 - b.y0) > 3)
            return a.y0 < b.y0;
        return a.x0 < b.x0;
    });
    return radky;
}

namespace {

using RE = QRegularExpression;
constexpr auto CI = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

const RE& re_dodavatel() {
    // A speck or a bullet before the label (a scan) does not hide it.
    static const RE r(u"^[^\\p{L}\\d]{0,3}(dodavatel|prodávající|poskytovatel|zhotovitel|vystavil|prodejce)\\b"_s, CI);
    return r;
}
const RE& re_odberatel() {
    static const RE r(
        u"^[^\\p{L}\\d]{0,3}(odběratel|kupující|příjemce|objednatel|zákazník|fakturační adresa|adresát)\\b"_s, CI);
    return r;
}

enum class Strana { Nevime, Dodavatel, Odberatel };

struct Stitek {
    int radek;
    Strana strana;
};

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
    Strana strana(int i) const {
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
        return nej ? nej->strana : Strana::Nevime;
    }

    // Texts after the label `stitek` in reading order: the rest of its line, the line to its right,
    // the line below it.
    QStringList za_stitkem(const RE& stitek, QList<int>* radkyHodnot = nullptr) const {
        QStringList v;
        for (int i = 0; i < m_r.size(); ++i) {
            const QRegularExpressionMatch m = stitek.match(m_r[i].text);
            if (!m.hasMatch())
                continue;
            const QString zbytek = m_r[i].text.mid(m.capturedEnd()).trimmed();
            const auto pridej = [&](const QString& t, int radek) {
                v << t;
                if (radkyHodnot)
                    *radkyHodnot << radek;
            };
            if (!zbytek.isEmpty() && zbytek != u":"_s)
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

    // The line just below line `i`, overlapping it.
    int soused_pod(int i) const {
        const RadekTextu& l = m_r[i];
        int nej = -1;
        double vzdalenost = std::numeric_limits<double>::max();
        const double vyska = std::max(4.0, l.y1 - l.y0);
        for (int j = 0; j < m_r.size(); ++j) {
            const RadekTextu& o = m_r[j];
            if (j == i || o.strana != l.strana)
                continue;
            if (o.y0 < l.y1 - 1 || o.y0 - l.y1 > vyska * 1.5 || o.x1 < l.x0 || o.x0 > l.x1)
                continue;
            if (o.y0 - l.y1 < vzdalenost) {
                vzdalenost = o.y0 - l.y1;
                nej = j;
            }
        }
        return nej;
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

QDate datum_z_textu(const QStringList& texty) {
    static const RE vzor(u"(?<!\\d)(\\d{1,2})\\.\\s*(\\d{1,2})\\.\\s*(\\d{4})(?!\\d)"_s);
    for (const QString& t : texty) {
        const QRegularExpressionMatch m = vzor.match(t);
        if (m.hasMatch()) {
            const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
            return d.isValid() ? d : QDate();
        }
    }
    return {};
}

// Amounts in a text: "1 210,00", "12.345,50", "1,210.00", "480.50"; always with two decimals. A
// semicolon stands for the decimal comma, as OCR reads a comma with a speck beside it: the checks
// of the recapitulation decide whether such an amount is taken.
QList<qint64> castky(const QString& vstup) {
    const QString t = QString(vstup).replace(u';', u',');
    static const RE vzor(
        u"(?<![\\d.,])-?(?:\\d{1,3}(?:[ \u00A0\u202F.,']\\d{3})+|\\d+)[.,]\\d{2}(?![\\d])"_s);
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

QString mena_v(const QString& t) {
    if (t.contains(u"EUR"_s) || t.contains(u"€"_s))
        return u"EUR"_s;
    if (t.contains(u"Kč"_s) || t.contains(u"CZK"_s))
        return u"CZK"_s;
    return {};
}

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

    // ---- IČ and DIČ of the supplier
    static const RE reIco(u"(?<![\\p{L}])I[ČC]O?\\s*[:.]?\\s*((?:\\d\\s?){7}\\d)(?!\\d)"_s, CI);
    static const RE reDic(u"(?<![\\p{L}])DI[ČC]\\s*[:.]?\\s*([A-Z]{2}[A-Z]?\\s?(?:[0-9]\\s?){8,10})(?![0-9])"_s,
                          QRegularExpression::UseUnicodePropertiesOption);
    QStringList icaDod, icaNevime, dicDod, dicNevime;
    for (int i = 0; i < radky.size(); ++i) {
        const Strana s = h.strana(i);
        if (s == Strana::Odberatel)
            continue;
        auto it = reIco.globalMatch(radky[i].text);
        while (it.hasNext()) {
            const QString ico = QString(it.next().captured(1)).remove(u' ');
            if (ico_platne(ico) && !vlastniIca.contains(ico))
                (s == Strana::Dodavatel ? icaDod : icaNevime) << ico;
        }
        auto jt = reDic.globalMatch(radky[i].text);
        while (jt.hasNext()) {
            const QString dic = normalizuj_dic(jt.next().captured(1));
            if (!vlastniDic.contains(dic))
                (s == Strana::Dodavatel ? dicDod : dicNevime) << dic;
        }
    }
    const auto jediny = [](const QStringList& a, const QStringList& b) {
        const QStringList z = a.isEmpty() ? b : a;
        const QSet<QString> ruzne(z.cbegin(), z.cend());
        return ruzne.size() == 1 ? *ruzne.cbegin() : QString();
    };
    QString ico = jediny(icaDod, icaNevime);
    QString dic = jediny(dicDod, dicNevime);
    if (ico.isEmpty())
        ico = ico_z_dic(dic);
    // A company's DIČ is "CZ" + its IČ: an 8-digit Czech DIČ with other digits is someone else's.
    if (!dic.isEmpty() && dic.startsWith(u"CZ"_s) && dic.size() == 10 && !ico.isEmpty() && dic.mid(2) != ico)
        dic.clear();
    v.nastav(Pole::Ico, ico, zdroj);
    v.nastav(Pole::Dic, dic, zdroj);

    // ---- the supplier's name: the first line of its block, when it names a company
    static const RE reFirma(u"\\b(s\\.\\s?r\\.\\s?o\\.|a\\.\\s?s\\.|spol\\.|v\\.\\s?o\\.\\s?s\\.|k\\.\\s?s\\.|z\\.\\s?s\\.|GmbH|Ltd)"_s,
                            CI);
    for (int i = 0; i < radky.size() && !ico.isEmpty(); ++i) {
        if (h.strana(i) != Strana::Dodavatel)
            continue;
        QString t = radky[i].text;
        const QRegularExpressionMatch st = re_dodavatel().match(t);
        if (st.hasMatch())
            t = t.mid(st.capturedEnd()).remove(QRegularExpression(u"^[\\s:]+"_s));
        // What holds no letter (the label's colon, specks of a scan) is no name.
        if (!t.contains(QRegularExpression(u"\\p{L}{2}"_s)))
            continue;
        if (reFirma.match(t).hasMatch() && !t.contains(u"IČ"_s))
            v.nastav(Pole::Firma, t, zdroj);
        break;
    }

    // ---- number, variable symbol
    static const RE stVs(u"(?<![\\p{L}])(variabilní\\s+symbol|var\\.\\s*symbol|var\\.\\s*symb\\.|VS)\\s*[:.]?"_s, CI);
    // A mark or two that a scan adds before a value (quotes, dashes) does not hide it.
    static const RE hodVs(u"^[^\\p{L}\\d]{0,3}(\\d{1,10})(?!\\d)"_s);
    const QString vs = prvni(h.za_stitkem(stVs), hodVs);
    v.nastav(Pole::Varsymbol, vs, zdroj);
    static const RE stCislo(
        u"(číslo\\s+faktury|faktura\\s*[-–]?\\s*daňový\\s+doklad\\s*(?:č\\.|číslo)?|faktura\\s+(?:č\\.|číslo)|číslo\\s+dokladu|doklad\\s+č\\.)\\s*[:.]?"_s,
        CI);
    static const RE hodCislo(u"^[^\\p{L}\\d]{0,3}([A-Z0-9][A-Z0-9/\\-]*\\d[A-Z0-9/\\-]*)\\b"_s, CI);
    v.nastav(Pole::Evcislo, prvni(h.za_stitkem(stCislo), hodCislo), zdroj);

    // ---- dates
    static const RE stVyst(u"(datum\\s+vystavení|vystaveno|dne\\s+vystavení)\\s*[:.]?"_s, CI);
    static const RE stDuzp(
        u"(DUZP|datum\\s+(?:uskutečnění\\s+)?(?:zdanitelného\\s+)?plnění|datum\\s+zdan\\.\\s*plnění|DUZP)\\s*[:.]?"_s,
        CI);
    static const RE stSplat(u"(datum\\s+splatnosti|splatnost|splatno\\s+dne)\\s*[:.]?"_s, CI);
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
    static const RE reSazba(u"(?<![\\d,.])(0|10|12|15|21)\\s*%"_s);
    static const RE reZakladRadek(u"^\\s*základ"_s, CI);
    static const RE reDphRadek(u"^\\s*(DPH|daň)\\b"_s, CI);
    QMap<int, qint64> zaklady, dane;
    for (const QString& radek : radky_tabulky(radky)) {
        const QRegularExpressionMatch m = reSazba.match(radek);
        if (!m.hasMatch())
            continue;
        const int sazba = m.captured(1).toInt();
        const QList<qint64> c = castky(radek.mid(m.capturedEnd()));
        if (c.size() >= 2) {
            // A row of the recapitulation: base, VAT[, total].
            const qint64 zaklad = c[0], dan = c[1];
            const bool danSedi = std::llabs(zaklad * sazba / 100 - dan) <= 100;
            const bool soucetSedi = c.size() < 3 || c[2] == zaklad + dan;
            if (danSedi && soucetSedi && !zaklady.contains(sazba)) {
                zaklady[sazba] = zaklad;
                dane[sazba] = dan;
            }
        } else if (c.size() == 1) {
            // Two lines per rate: "Základ 21 %: …" and "DPH 21 %: …".
            if (reZakladRadek.match(radek).hasMatch() && !zaklady.contains(sazba))
                zaklady[sazba] = c[0];
            else if (reDphRadek.match(radek).hasMatch() && !dane.contains(sazba))
                dane[sazba] = c[0];
        }
    }
    qint64 zaklad = 0, dph = 0;
    bool rekapitulace = !zaklady.isEmpty();
    for (auto it = zaklady.cbegin(); it != zaklady.cend(); ++it) {
        if (!dane.contains(it.key()) || std::llabs(it.value() * it.key() / 100 - dane.value(it.key())) > 100)
            rekapitulace = false;
        zaklad += it.value();
        dph += dane.value(it.key());
    }
    static const RE stCelkem(
        u"(celkem\\s+k\\s+úhradě|k\\s+úhradě|částka\\s+k\\s+úhradě|celkem\\s+s\\s+DPH|celková\\s+částka|celkem\\s+k\\s+zaplacení)\\s*[:.]?"_s,
        CI);
    QList<int> radkyCelkem;
    const QStringList zaCelkem = h.za_stitkem(stCelkem, &radkyCelkem);
    std::optional<qint64> celkem;
    QString mena;
    for (int i = 0; i < zaCelkem.size() && !celkem; ++i) {
        const QList<qint64> c = castky(zaCelkem[i]);
        if (!c.isEmpty()) {
            celkem = c.last();
            mena = mena_v(radky[radkyCelkem[i]].text);
        }
    }
    // The total may be rounded to whole crowns; anything further off means a misread.
    if (rekapitulace && celkem && std::llabs(*celkem - (zaklad + dph)) > 100)
        rekapitulace = false;
    if (rekapitulace) {
        v.nastav(Pole::Zaklad, castka_formulare(zaklad), zdroj);
        v.nastav(Pole::Dph, castka_formulare(dph), zdroj);
        if (!celkem)
            celkem = zaklad + dph;
    }
    if (celkem)
        v.nastav(Pole::Celkem, castka_formulare(*celkem), zdroj);
    if (mena.isEmpty())
        for (const RadekTextu& l : radky)
            if (!(mena = mena_v(l.text)).isEmpty())
                break;
    v.nastav(Pole::Mena, mena, zdroj);

    v.faktura = !ico.isEmpty() && !vs.isEmpty() && celkem.has_value();
    return v;
}

} // namespace vorna
