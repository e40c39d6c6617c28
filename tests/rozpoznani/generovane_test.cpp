// The text layer of invoices drawn from the generator's grammar (fixed seeds): every kind of
// document, language and layout through the real mutool and the field search. What is found must
// be right (an empty field rather than a wrong one), IČ never wrong, and nearly every field found.
#include "core/recognition/text.h"
#include "tests/support/fixtures.h"
#include "tests/support/generator_faktur.h"
#include <QDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// The seeds of the tests; the benchmark's accuracy report uses others, which the tests never see.
constexpr quint32 k_prvniSeminko = 1;
// The loop below is half-open, so 140 seeds starting at 1 give the invoices 1 to 140, the same
// range the closing report prints. Changing either number changes the set of invoices on which the
// accuracy limits at the end are measured.
constexpr quint32 k_seminek = 140;

// Reduces a search result to field and text, the form that porovnej_s_pravdou compares with the
// generated invoice. A field that the search did not put into n.pole gets no entry here either.
QMap<Pole, QString> hodnoty(const Nalez& n) {
    QMap<Pole, QString> v;
    for (auto it = n.pole.cbegin(); it != n.pole.cend(); ++it)
        v[it.key()] = it.value().text;
    return v;
}

TEST(GenerovaneFaktury, TextovaVrstvaVsechDruhu) {
    ProgramovaSlozka slozka;
    const VlastniFirma kancelar{{u"27082440"_s}, {u"CZ27082440"_s}};
    QMap<QString, Hodnoceni> podleDruhu;
    Hodnoceni celkem;
    // Each seed makes the full trip: the invoice is generated, drawn into a PDF, read back as
    // lines of text, searched, and compared with the values it was generated from. The checks in
    // the loop are EXPECT, so a failed seed does not end the loop and the totals still cover the
    // other seeds.
    for (quint32 s = k_prvniSeminko; s < k_prvniSeminko + k_seminek; ++s) {
        const GenerovanaFaktura f = vygeneruj_fakturu(s);
        // The seed is part of the file name, so no invoice overwrites the PDF of another one in
        // the shared folder.
        const QString pdf = slozka.cesta(u"g%1.pdf"_s.arg(s));
        vykresli_fakturu(f, pdf);
        const Nalez n = najdi_pole_v_textu(text_pdf(pdf), kancelar, Zdroj::Text);
        const Hodnoceni h = porovnej_s_pravdou(f, hodnoty(n));
        // Mistakes are printed with seed, language and layout so that a single invoice can be
        // generated again. Printing fails nothing by itself, because a small share of missed
        // fields is tolerated and judged after the loop.
        for (const QString& c : h.chyby)
            std::printf("  semínko %u (%s, %s): %s\n", s, qPrintable(f.jazyk), qPrintable(f.rozlozeni), qPrintable(c));
        // The first invoice of a kind creates its entry through operator[], and later ones add to
        // it.
        podleDruhu[nazev_druhu(f.druh)].pricti(h);
        celkem.pricti(h);
        // A wrong IČ has no tolerance, so it is checked for each document, where the message can
        // still name the seed.
        EXPECT_EQ(h.spatneIco, 0) << "semínko " << s;
        // A received invoice exactly when IČ, VS and the total were found.
        EXPECT_EQ(n.faktura, n.pole.contains(Pole::Ico) && n.pole.contains(Pole::Varsymbol) &&
                                 n.pole.contains(Pole::Celkem)) << "semínko " << s;
    }
    // QMap iterates in key order, so the report lists the kinds sorted by name and not by first
    // appearance.
    for (auto it = podleDruhu.cbegin(); it != podleDruhu.cend(); ++it)
        std::printf("[ presnost ] %-10s %4d z %4d polí, špatně %d\n", qPrintable(it.key()), it->spravne, it->ocekavano,
                    it->spatne);
    std::printf("[ presnost ] generované faktury (semínka %u–%u): %d z %d polí, špatně %d, špatné IČ %d\n",
                k_prvniSeminko, k_prvniSeminko + k_seminek - 1, celkem.spravne, celkem.ocekavano, celkem.spatne,
                celkem.spatneIco);
    EXPECT_EQ(celkem.spatneIco, 0);
    // Both limits multiply instead of dividing, so integer rounding cannot shift them. With 2000
    // expected fields, at least 1900 must be right and at most 20 wrong.
    EXPECT_GE(celkem.spravne * 100, celkem.ocekavano * 95);
    // A wrong value costs the operator more than an empty one: at most one in a hundred fields.
    EXPECT_LE(celkem.spatne * 100, celkem.ocekavano);
}

} // namespace

namespace {

// Wordings and forms of the invoices received in offices, one case each: a label or value form in
// a few lines of a page, what the search must find and what it must leave empty.
TEST(SlovniObraty, StitkyAHodnoty) {
    // One case: its name for the failure message, the lines of the page and the expected fields. A
    // field that is not listed in cekam is not checked, so a case says nothing about other values
    // the search may find on the same lines.
    struct Pripad {
        const char* nazev;
        QStringList radky; // one under another from the top of a page
        QMap<Pole, QString> cekam; // a listed field with "" must stay empty
    };
    // The amount cases fix how sums are formed. Three rates give 1000,00 + 500,00 + 300,00 =
    // 1800,00 of base and 210,00 + 60,00 + 0,00 = 270,00 of tax, together the 2070,00 to pay. With
    // rounding, 1000,40 + 210,08 = 1210,48, less 0,48 is 1210,00. Item lines of 400,00 and 600,00
    // carry a rate too, yet the base must be the 1000,00 of the summary line, not 2000,00 from all
    // three. A 21 % line with zero tax is expected as base and tax when the text shifts the tax to
    // the customer, and as empty fields without that sentence.
    const QList<Pripad> pripady{
        {"číslo dokladu", {u"Číslo dokladu: 2026000131"_s}, {{Pole::Evcislo, u"2026000131"_s}}},
        {"evidenční číslo", {u"Evidenční číslo: FV-26-0042"_s}, {{Pole::Evcislo, u"FV-26-0042"_s}}},
        {"Číslo:", {u"Číslo: 260131"_s}, {{Pole::Evcislo, u"260131"_s}}},
        {"č.", {u"č. 2026/17"_s}, {{Pole::Evcislo, u"2026/17"_s}}},
        {"daňový doklad č.", {u"Daňový doklad č. 26-0099"_s}, {{Pole::Evcislo, u"26-0099"_s}}},
        {"číslo v nadpisu", {u"FAKTURA 2026000777"_s, u"Dodavatel: Tiskárna Vltava s.r.o."_s}, {{Pole::Evcislo, u"2026000777"_s}}},
        {"objednávka není číslo faktury", {u"Objednávka č. OBJ-551"_s}, {{Pole::Evcislo, u""_s}}},
        {"DUZP celým názvem", {u"Datum vystavení: 2.12.2026"_s, u"Datum uskutečnění zdanitelného plnění: 1.12.2026"_s},
         {{Pole::Plneni, u"01.12.2026"_s}}},
        {"datum zdanitelného plnění", {u"Datum vystavení: 2.12.2026"_s, u"Datum zdanitelného plnění: 30.11.2026"_s},
         {{Pole::Plneni, u"30.11.2026"_s}}},
        {"měsíc slovem", {u"Datum vystavení: 1. prosince 2026"_s, u"Datum splatnosti: 15. ledna 2027"_s},
         {{Pole::Vystaveno, u"01.12.2026"_s}, {Pole::Splatnost, u"15.01.2027"_s}}},
        {"červenec není červen", {u"Datum vystavení: 3. července 2026"_s}, {{Pole::Vystaveno, u"03.07.2026"_s}}},
        {"krátký rok", {u"Datum vystavení: 05.03.26"_s}, {{Pole::Vystaveno, u"05.03.2026"_s}}},
        {"neexistující datum", {u"Datum vystavení: 31.02.2026"_s}, {{Pole::Vystaveno, u""_s}}},
        {"slovensky", {u"Dátum vyhotovenia: 4.5.2026"_s, u"Dátum dodania: 3.5.2026"_s, u"Dátum splatnosti: 18. mája 2026"_s,
                       u"Variabilný symbol: 260077"_s, u"Spolu na úhradu: 1 230,00 €"_s},
         {{Pole::Vystaveno, u"04.05.2026"_s}, {Pole::Plneni, u"03.05.2026"_s}, {Pole::Splatnost, u"18.05.2026"_s},
          {Pole::Varsymbol, u"260077"_s}, {Pole::Celkem, u"1230,00"_s}, {Pole::Mena, u"EUR"_s}}},
        {"IČ DPH slovenského dodávateľa", {u"Dodávateľ: Tlačiareň Tatry s.r.o."_s, u"IČO: 35757442"_s, u"DIČ: 2020273893"_s,
                                          u"IČ DPH: SK2020273893"_s},
         {{Pole::Ico, u"35757442"_s}, {Pole::Dic, u"SK2020273893"_s}, {Pole::Firma, u"Tlačiareň Tatry s.r.o."_s}}},
        {"dvojjazyčně", {u"Číslo faktury / Invoice No.: INV-2026-5"_s, u"Datum splatnosti / Due date: 9.9.2026"_s},
         {{Pole::Evcislo, u"INV-2026-5"_s}, {Pole::Splatnost, u"09.09.2026"_s}}},
        {"název končí před adresou", {u"Dodavatel"_s, u"Tiskárna Vltava s.r.o., Rybná 716/24, 110 00 Praha 1"_s, u"IČ: 25596641"_s},
         {{Pole::Firma, u"Tiskárna Vltava s.r.o."_s}, {Pole::Ico, u"25596641"_s}}},
        {"položka Paleta EUR není měna", {u"Paleta EUR  3 ks  1 200,00"_s, u"K úhradě: 3 600,00"_s},
         {{Pole::Celkem, u"3600,00"_s}, {Pole::Mena, u""_s}}},
        {"zbývá uhradit není celkem", {u"Přijatá platba: 1 210,00 Kč"_s, u"Zbývá k úhradě: 0,00 Kč"_s},
         {{Pole::Celkem, u"1210,00"_s}, {Pole::Mena, u"CZK"_s}}},
        {"celé koruny se zaokrouhlením", {u"21 %  1 000,40  210,08  1 210,48"_s, u"Zaokrouhlení: -0,48"_s,
                                          u"Celkem k úhradě: 1 210,- Kč"_s},
         {{Pole::Zaklad, u"1000,40"_s}, {Pole::Dph, u"210,08"_s}, {Pole::Celkem, u"1210,00"_s}}},
        {"přenesení daňové povinnosti", {u"Daň odvede zákazník."_s, u"21 %  10 000,00  0,00  10 000,00"_s,
                                         u"K úhradě: 10 000,00 Kč"_s},
         {{Pole::Zaklad, u"10000,00"_s}, {Pole::Dph, u"0,00"_s}, {Pole::Celkem, u"10000,00"_s}}},
        {"bez přenesení nulová daň nesedí", {u"21 %  10 000,00  0,00  10 000,00"_s, u"K úhradě: 10 000,00 Kč"_s},
         {{Pole::Zaklad, u""_s}, {Pole::Dph, u""_s}, {Pole::Celkem, u"10000,00"_s}}},
        {"tři sazby", {u"21 %  1 000,00  210,00  1 210,00"_s, u"12 %  500,00  60,00  560,00"_s, u"0 %  300,00  0,00  300,00"_s,
                       u"Celkem k úhradě: 2 070,00 CZK"_s},
         {{Pole::Zaklad, u"1800,00"_s}, {Pole::Dph, u"270,00"_s}, {Pole::Celkem, u"2070,00"_s}}},
        {"dobropis", {u"21 %  -1 000,00  -210,00  -1 210,00"_s, u"Celkem k úhradě: -1 210,00 Kč"_s},
         {{Pole::Zaklad, u"-1000,00"_s}, {Pole::Dph, u"-210,00"_s}, {Pole::Celkem, u"-1210,00"_s}}},
        {"položka se sazbou před rekapitulací", {u"Toner  2 ks  21 %  400,00  84,00  484,00"_s, u"Papír  1 ks  21 %  600,00  126,00  726,00"_s,
                                               u"21 %  1 000,00  210,00  1 210,00"_s, u"K úhradě: 1 210,00"_s},
         {{Pole::Zaklad, u"1000,00"_s}, {Pole::Dph, u"210,00"_s}, {Pole::Celkem, u"1210,00"_s}}},
    };
    for (const Pripad& p : pripady) {
        // The cases share the expectation below, so the trace is what tells which wording failed.
        SCOPED_TRACE(p.nazev);
        QList<RadekTextu> radky;
        double y = 50;
        for (const QString& t : p.radky) {
            // The lines are laid out by hand, without a PDF: left edge at 40, 5 units of width per
            // character, 10 units high and 14 apart. A line of 20 characters thus spans 40 to 140,
            // and neighbouring lines leave a gap of 4 and never overlap.
            radky << RadekTextu{t, 40, y, 40 + 5.0 * t.size(), y + 10, 1};
            y += 14;
        }
        // The IČ given as the own company's appears in none of the cases, so every IČ on these
        // pages belongs to a supplier.
        const Nalez n = najdi_pole_v_textu(radky, VlastniFirma{{u"27082440"_s}, {}}, Zdroj::Text);
        // value() returns a default entry for a missing field, so an expected "" accepts both a
        // field not found and one with empty text. Expected texts are in normalised form: 05.03.26
        // becomes 05.03.2026, and "1 230,00 €" becomes 1230,00 with EUR in a field of its own.
        for (auto it = p.cekam.cbegin(); it != p.cekam.cend(); ++it)
            EXPECT_EQ(n.pole.value(it.key()).text, it.value()) << nazev_pole(it.key()).toStdString();
    }
}

} // namespace
