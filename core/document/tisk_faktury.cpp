/*
 * Turns the data of an e-invoice into a paginated A4 PDF. vykresli_fakturu opens the target and
 * the PDF writer, wraps them in a Stranka and hands that to kresli, which draws from top to
 * bottom: heading, parties, dates and payment, lines, VAT and totals, note. Stranka holds the
 * shared state, a vertical cursor and the page number. Its text() draws at the cursor without
 * moving it, so kresli moves it with posun() and asks misto() for room before the parts that may
 * need a new page. The small functions before the class turn raw XML values into printed text.
 */
#include "core/document/tisk_faktury.h"
#include "core/common/chyba.h"
#include "core/common/soubory.h"
#include "core/recognition/vysledek.h"
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// An amount of the XML as a Czech invoice prints it: "1 210,00"; a text that is no amount as it is.
QString castka(const QString& xml) {
    // An empty result means that the text is no amount; the raw text is then printed, so nothing
    // of the invoice is lost.
    const QString c = castka_z_xml(xml);
    if (c.isEmpty())
        return xml;
    const qsizetype carka = c.indexOf(u',');
    QString cele = c.left(carka);
    // The sign is taken off before grouping, since it would count as a digit: "-123" has four
    // characters and would get a space after the minus.
    const bool minus = cele.startsWith(u'-');
    if (minus)
        cele.remove(0, 1);
    // Groups are cut from the right, so an insertion does not shift the places still to come:
    // "1234567" becomes "1234 567" at i = 4, then "1 234 567" at i = 1. The space is a
    // non-breaking one, so wrapping does not split an amount.
    for (qsizetype i = cele.size() - 3; i > 0; i -= 3)
        cele.insert(i, u'\u00A0');
    return (minus ? u"-"_s : QString()) + cele + c.mid(carka);
}

// Also used for VAT rates. Trailing zeros go only after a decimal point: "2.500" gives "2,5" and
// "21.00" gives "21", while "100" stays as it is.
QString mnozstvi(const QString& xml) {
    QString m = xml.trimmed();
    if (m.contains(u'.')) {
        while (m.endsWith(u'0'))
            m.chop(1);
        if (m.endsWith(u'.'))
            m.chop(1);
    }
    return m.replace(u'.', u',');
}

// An invalid date gives an empty text, which the two-column block of kresli takes as a row to
// leave out.
QString datum(const QDate& d) {
    return d.isValid() ? d.toString(u"d. M. yyyy"_s) : QString();
}

// Units of the common code list (UN/ECE Recommendation 20) as a Czech invoice writes them.
QString jednotka(const QString& kod) {
    static const QMap<QString, QString> k{{u"C62"_s, u"ks"_s}, {u"H87"_s, u"ks"_s}, {u"EA"_s, u"ks"_s},
                                          {u"XPP"_s, u"ks"_s}, {u"HUR"_s, u"hod"_s}, {u"DAY"_s, u"den"_s},
                                          {u"KGM"_s, u"kg"_s}, {u"MTR"_s, u"m"_s}, {u"LTR"_s, u"l"_s},
                                          {u"MTK"_s, u"m²"_s}, {u"MON"_s, u"měs"_s}, {u"KMT"_s, u"km"_s}};
    // A code outside the table is printed as it came.
    return k.value(kod, kod);
}

// One page at a time with a cursor m_y that runs down from the top margin. Lengths are points,
// because vykresli_fakturu sets the writer to 72 dpi; x is counted from the left margin, y from
// the page's top edge.
class Stranka {
  public:
    // The page size is read once here, so the writer must have its format, resolution and margins
    // set before. The writer and the painter are held by reference and must outlive this object.
    Stranka(QPdfWriter& w, QPainter& p, const QString& pata) : m_w(w), m_p(p), m_pata(pata) {
        m_sirka = w.width();
        m_vyska = w.height();
    }
    static constexpr double okraj = 40;

    QFont pismo(double body, bool tucne = false) const {
        QFont f(u"DejaVu Sans"_s);
        f.setPointSizeF(body);
        f.setBold(tucne);
        return f;
    }
    double sirka() const { return m_sirka - 2 * okraj; }
    double y() const { return m_y; }
    void posun(double o) { m_y += o; }

    // Room for `vyska` more points, else the next page.
    void misto(double vyska) {
        // Keeps 14 points free above the footer. On an A4 page 842 points high the limit is 842 -
        // 40 - 14 = 788: at y = 780 a block of 8 still fits, one of 9 goes to the next page.
        if (m_y + vyska <= m_vyska - okraj - 14)
            return;
        // The footer comes before newPage(), as the painter cannot return to a finished page, and
        // before the page number is raised.
        paticka();
        m_w.newPage();
        ++m_strana;
        m_y = okraj;
    }

    // A text in a box from x of the width w; wrapped, returns the height used. `vpravo`: aligned right.
    // Each text is cut to a length no invoice field needs, so an XML of megabytes in one element
    // costs no more to draw than a real invoice.
    double text(double x, double w, const QString& celyText, const QFont& f, bool vpravo = false, bool kresli = true) {
        constexpr qsizetype k_nejdelsi = 600;
        const QString t = celyText.size() > k_nejdelsi ? celyText.left(k_nejdelsi) + u'…' : celyText;
        m_p.setFont(f);
        // The height of 10000 is no limit of the page but room for any wrapping; the real height
        // comes from boundingRect.
        const QRectF r(okraj + x, m_y, w, 10000);
        const int zarovnani = (vpravo ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
        const QRectF b = m_p.boundingRect(r, zarovnani, t);
        // With `kresli` false the text is only measured, which lets a caller ask misto() for the
        // height before anything lands on the page.
        if (kresli)
            m_p.drawText(r, zarovnani, t);
        return b.height();
    }
    // Draws at the cursor without moving it. The pen goes back to black because text() draws with
    // whatever pen is set.
    void cara() {
        m_p.setPen(QPen(Qt::gray, 0.5));
        m_p.drawLine(QPointF(okraj, m_y), QPointF(m_sirka - okraj, m_y));
        m_p.setPen(Qt::black);
    }
    // Stands at a fixed place in the bottom margin, whatever the cursor says, and leaves the
    // cursor alone.
    void paticka() {
        m_p.setFont(pismo(7));
        m_p.setPen(Qt::darkGray);
        m_p.drawText(QRectF(okraj, m_vyska - okraj, sirka(), 12), Qt::AlignLeft,
                     m_pata + u" — strana "_s + QString::number(m_strana));
        m_p.setPen(Qt::black);
    }

  private:
    QPdfWriter& m_w;
    QPainter& m_p;
    QString m_pata;
    double m_sirka = 0, m_vyska = 0, m_y = okraj;
    int m_strana = 1;
};

// The address block of one party, a line per item. The name is always the first line, even when
// empty; other empty items are left out.
QStringList radky_strany(const StranaFaktury& s) {
    QStringList r;
    r << s.nazev;
    if (!s.ulice.isEmpty())
        r << s.ulice;
    // The trim removes the space that join leaves when the postcode or the town is missing.
    const QString mesto = QStringList{s.psc, s.mesto}.join(u' ').trimmed();
    // The comma is used only when both parts are there: "110 00 Praha" and "CZ" give "110 00
    // Praha, CZ", a country alone gives "CZ".
    if (!mesto.isEmpty() || !s.zeme.isEmpty())
        r << QStringList{mesto, s.zeme}.join(mesto.isEmpty() || s.zeme.isEmpty() ? u""_s : u", "_s);
    if (!s.ico.isEmpty())
        r << u"IČ: "_s + s.ico;
    if (!s.dic.isEmpty())
        r << u"DIČ: "_s + s.dic;
    return r;
}

void kresli(Stranka& s, const EFakturaDoklad& f) {
    const QFont normalni = s.pismo(9), tucne = s.pismo(9, true), male = s.pismo(7.5), nadpis = s.pismo(15, true);
    const QString druh = f.dobropis ? u"Opravný daňový doklad (dobropis)"_s : u"Faktura – daňový doklad"_s;
    s.posun(s.text(0, s.sirka(), druh + (f.cislo.isEmpty() ? QString() : u" č. "_s + f.cislo), nadpis) + 4);
    s.posun(s.text(0, s.sirka(), u"Elektronická faktura %1 bez PDF; tato stránka je vytvořena z jejích dat."_s.arg(f.syntaxe),
                   male) + 10);

    // The two parties side by side.
    const double pul = s.sirka() / 2;
    // Both headings are drawn at the same y; the cursor moves once, after the second.
    s.text(0, pul, u"Dodavatel"_s, tucne);
    s.text(pul + 10, pul - 10, u"Odběratel"_s, tucne);
    s.posun(14);
    const double a = s.text(0, pul - 10, radky_strany(f.prodavajici).join(u'\n'), normalni);
    const double b = s.text(pul + 10, pul - 10, radky_strany(f.kupujici).join(u'\n'), normalni);
    // The taller of the two addresses decides where the rule goes, so neither runs into it.
    s.posun(std::max(a, b) + 10);
    s.cara();
    s.posun(6);

    // Dates and payment, as label: value lines in two columns.
    QList<std::pair<QString, QString>> vlevo{
        {u"Datum vystavení"_s, datum(f.vystaveno)},
        {u"Datum zdanitelného plnění"_s, datum(f.plneni)},
        {u"Datum splatnosti"_s, datum(f.splatnost)},
        {u"Měna"_s, mena_dokladu(f.mena).isEmpty() ? f.mena : mena_dokladu(f.mena)},
    };
    QList<std::pair<QString, QString>> vpravo{
        {u"Variabilní symbol"_s, f.vs},
        {u"Bankovní účet"_s, f.ucet.isEmpty() ? QString() : f.ucet + (f.kodBanky.isEmpty() ? QString() : u"/"_s + f.kodBanky)},
        {u"IBAN"_s, f.iban},
        {u"BIC"_s, f.bic},
    };
    // Draws one column and returns its height. The cursor goes down by `v` for a row and back up
    // by the same `v` before it grows, so on return it is where it was and the other column starts
    // level.
    const auto sloupec = [&](double x, double popisek, const QList<std::pair<QString, QString>>& radky) {
        double v = 0;
        for (const auto& [popis, hodnota] : radky) {
            if (hodnota.isEmpty())
                continue;
            s.posun(v);
            s.text(x, popisek, popis + u':', normalni);
            const double h = s.text(x + popisek, pul - 10 - popisek, hodnota, tucne);
            s.posun(-v);
            // A row takes at least 12 points, more when its value wraps.
            v += std::max(h, 12.0);
        }
        return v;
    };
    // The order in which the two columns are drawn does not matter, since both leave the cursor
    // unchanged.
    const double vs = std::max(sloupec(0, 130, vlevo), sloupec(pul + 10, 90, vpravo));
    s.posun(vs + 8);
    s.cara();
    s.posun(6);

    // The lines.
    const double xM = s.sirka() * 0.50, xC = s.sirka() * 0.64, xS = s.sirka() * 0.78, xK = s.sirka() * 0.86;
    const auto hlavicka = [&] {
        s.text(0, xM - 6, u"Položka"_s, tucne);
        s.text(xM, xC - xM - 4, u"Množství"_s, tucne, true);
        s.text(xC, xS - xC - 4, u"Cena/jedn."_s, tucne, true);
        s.text(xS, xK - xS - 4, u"DPH"_s, tucne, true);
        s.text(xK, s.sirka() - xK, u"Bez DPH"_s, tucne, true);
        s.posun(14);
    };
    if (!f.radky.isEmpty()) {
        hlavicka();
        int n = 0;
        for (const RadekFaktury& r : f.radky) {
            if (++n > k_nejviceRadku)
                break;
            // The wrapped description is measured first: misto() may turn the page, and that has
            // to happen before the first cell of the row is drawn.
            const double h = s.text(0, xM - 6, r.popis, normalni, false, false);
            s.misto(h + 2);
            s.text(0, xM - 6, r.popis, normalni);
            s.text(xM, xC - xM - 4, QStringList{mnozstvi(r.mnozstvi), jednotka(r.jednotka)}.join(u' ').trimmed(),
                   normalni, true);
            s.text(xC, xS - xC - 4, castka(r.cena), normalni, true);
            s.text(xS, xK - xS - 4, r.sazba.isEmpty() ? QString() : mnozstvi(r.sazba) + u" %"_s, normalni, true);
            s.text(xK, s.sirka() - xK, castka(r.castka), normalni, true);
            // The row's height follows the description, with a minimum of 11 points.
            s.posun(std::max(h, 11.0) + 2);
        }
        if (f.radky.size() > k_nejviceRadku) {
            s.misto(12);
            s.posun(s.text(0, s.sirka(), u"… a dalších %1 položek (všechny jsou v připojeném XML)."_s.arg(
                                             f.radky.size() - k_nejviceRadku),
                           male) + 2);
        }
        s.posun(4);
        s.cara();
        s.posun(6);
    }

    // The VAT recapitulation and the totals.
    s.misto(40 + 12 * (f.sazby.size() + 4));
    // The table fills the left 220 points of the width (140 + 80). The totals start at sirka() -
    // 230, which on A4 is about 515 - 230 = 285, so the two blocks can stand side by side.
    if (!f.sazby.isEmpty()) {
        s.text(0, 200, u"Rekapitulace DPH"_s, tucne);
        s.posun(14);
        s.text(0, 50, u"Sazba"_s, tucne);
        s.text(50, 90, u"Základ"_s, tucne, true);
        s.text(140, 80, u"DPH"_s, tucne, true);
        s.posun(13);
        for (const SazbaFaktury& z : f.sazby) {
            s.text(0, 50, mnozstvi(z.procento) + u" %"_s, normalni);
            s.text(50, 90, castka(z.zaklad), normalni, true);
            s.text(140, 80, castka(z.dan), normalni, true);
            s.posun(12);
        }
        // Goes back up, because the totals are drawn beside the table and not below it.
        s.posun(-12 * (f.sazby.size() + 1) - 14);
    }
    const QString m = mena_dokladu(f.mena).isEmpty() ? f.mena : mena_dokladu(f.mena);
    const QList<std::pair<QString, QString>> soucty{
        {u"Celkem bez DPH"_s, f.zaklad},
        {u"DPH celkem"_s, f.dph},
        {u"Celkem s DPH"_s, f.celkem},
        {u"K úhradě"_s, f.kUhrade},
    };
    double v = 0;
    for (const auto& [popis, hodnota] : soucty) {
        if (hodnota.isEmpty())
            continue;
        // The amount to pay is found by its label, so a change of that text must be made in the
        // list above as well.
        const bool hlavni = popis == u"K úhradě"_s;
        s.posun(v);
        s.text(s.sirka() - 230, 110, popis + u':', hlavni ? tucne : normalni);
        s.text(s.sirka() - 120, 120, castka(hodnota) + u' ' + m, hlavni ? tucne : normalni, true);
        s.posun(-v);
        v += 13;
    }
    // Continues below the taller block. With two rates and four totals that is max(4 * 13, 12 * 3
    // + 14) = max(52, 50) = 52, plus 10.
    s.posun(std::max(v, f.sazby.isEmpty() ? 0.0 : 12.0 * (f.sazby.size() + 1) + 14) + 10);

    if (!f.poznamka.isEmpty()) {
        const double h = s.text(0, s.sirka(), f.poznamka, male, false, false);
        // The 14 points are for the heading, so that it is not left alone at the foot of a page.
        s.misto(h + 14);
        s.posun(s.text(0, s.sirka(), u"Poznámka"_s, tucne) + 2);
        s.posun(s.text(0, s.sirka(), f.poznamka, male) + 4);
    }
    // misto() draws the footer of a page it leaves; the last page is left by nobody, so it gets
    // its footer here.
    s.paticka();
}

} // namespace

void vykresli_fakturu(const EFakturaDoklad& f, const QString& cil, const QString& puvod) {
    const QString nazev = QDir::toNativeSeparators(cil);
    // Fonts need a QGuiApplication. The test stands before the file is opened, so a refusal
    // touches nothing on the disk.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Chyba(u"Stránku faktury %1 nelze vytvořit: program neběží s grafickou knihovnou."_s.arg(nazev));
    // QSaveFile writes beside the target and puts the file in place at commit(). An exception
    // before that discards the temporary file.
    QSaveFile soubor(cil);
    if (!soubor.open(QIODevice::WriteOnly))
        throw Chyba(u"Soubor %1 nelze zapsat: %2 %3"_s.arg(nazev, soubor.errorString(),
                                                          volne_misto(QFileInfo(cil).absolutePath())));
    {
        QPdfWriter w(&soubor);
        w.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dpi one unit is one point, which the fixed distances in Stranka and kresli rely
        // on. The page margins are zero because Stranka keeps its own.
        w.setResolution(72);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setTitle(f.cislo.isEmpty() ? u"Faktura"_s : u"Faktura "_s + f.cislo);
        w.setCreator(u"vornafpdf"_s);
        QPainter p;
        if (!p.begin(&w))
            throw Chyba(u"Stránku faktury %1 nelze vytvořit."_s.arg(nazev));
        Stranka s(w, p, u"Vytvořeno z %1"_s.arg(puvod));
        kresli(s, f);
        // The painter must end, and the writer go out of scope, before the size is taken: the
        // closing part of the PDF is written only then.
        p.end();
    }
    const qint64 zapsano = soubor.size();
    // The order matters: the write error and the size are checked first, then the file is
    // committed, and last the size on the disk is compared with what was written.
    if (soubor.error() != QFileDevice::NoError || zapsano <= 0 || !soubor.commit() ||
        QFileInfo(cil).size() != zapsano) {
        QFile::remove(cil);
        throw Chyba(u"Soubor %1 nelze zapsat. %2"_s.arg(nazev, volne_misto(QFileInfo(cil).absolutePath())));
    }
}

} // namespace vorna
