/*
 * Makes invoices whose correct field values are known, draws them as PDF and scores what a reader
 * found in them. vygeneruj_fakturu turns seeds into a list of positioned texts plus a map of true
 * values; vykresli_fakturu paints those texts, pravda_json writes out the map, and
 * porovnej_s_pravdou counts agreement with it. Two random streams feed the generator, one for the
 * supplier and its layout and one for the values of the single invoice. A draw moves its stream
 * on, so adding, removing or reordering a draw, or changing the length of a list drawn from,
 * changes what existing seeds produce after that point.
 */
#include "tests/support/generator_faktur.h"
#include <QDate>
#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>
#include <random>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vorna::test {

namespace {

// Draws from one seed; the same sequence on every platform (mt19937 is fixed by the standard, the
// distributions are not, so none is used).
class Los {
  public:
    explicit Los(quint32 s) : m_g(s) {}
    // Gives 0 to n - 1. For n of 1 or less it answers 0 without using up a draw, so a choice from
    // one item does not move the stream.
    int cislo(int n) { return n <= 1 ? 0 : int(m_g() % quint32(n)); }
    // Joins two 32-bit draws, because ranges such as account numbers up to 9 999 999 999 do not
    // fit in one. Two draws are used however narrow the range is.
    qint64 mezi(qint64 od, qint64 po) { // inclusive
        const quint64 sirka = quint64(po - od) + 1;
        const quint64 r = (quint64(m_g()) << 32) | m_g();
        return od + qint64(r % sirka);
    }
    // True for the draws 0 to procent - 1 of 100, so ano(30) holds for 0 to 29. It takes one draw
    // whatever the answer.
    bool ano(int procent) { return cislo(100) < procent; }
    // The list must not be empty. Repeating an item in it raises that item's chance. The result
    // refers into the list, so a caller passing a temporary has to copy it within the same
    // statement.
    template <class T> const T& z(const QList<T>& v) { return v[cislo(int(v.size()))]; }
    QString z(std::initializer_list<const char16_t*> v) {
        const int i = cislo(int(v.size()));
        return QString::fromUtf16(*(v.begin() + i));
    }
    // Shuffles from the end, swapping position i with one of 0 to i; a list of n items takes n - 1
    // draws.
    template <class T> void zamichej(QList<T>& v) {
        for (int i = int(v.size()) - 1; i > 0; --i)
            std::swap(v[i], v[cislo(i + 1)]);
    }

  private:
    std::mt19937 m_g;
};

// Month names in the form used after a day number, as in "5. ledna 2024"; the index is the month
// minus one.
const QStringList k_mesice = {u"ledna"_s,    u"února"_s,   u"března"_s, u"dubna"_s,
                              u"května"_s,   u"června"_s,  u"července"_s, u"srpna"_s,
                              u"září"_s,     u"října"_s,   u"listopadu"_s, u"prosince"_s};
const QStringList k_mesiceSk = {u"januára"_s,   u"februára"_s, u"marca"_s,    u"apríla"_s,
                                u"mája"_s,      u"júna"_s,     u"júla"_s,     u"augusta"_s,
                                u"septembra"_s, u"októbra"_s,  u"novembra"_s, u"decembra"_s};

// The date must be valid, as the month indexes a list. The caller draws styles 0 to 6 and 6 falls
// to the default. For 5 January 2024, style 0 gives "05.01.2024", style 1 "5.1.2024", style 4
// "05.01.24" and the default "05. 01. 2024". Only style 3 depends on the language.
QString datum(const QDate& d, int styl, bool sk) {
    switch (styl) {
    case 0: return d.toString(u"dd.MM.yyyy"_s);
    case 1: return d.toString(u"d.M.yyyy"_s);
    case 2: return d.toString(u"d. M. yyyy"_s);
    case 3: return u"%1. %2 %3"_s.arg(d.day()).arg((sk ? k_mesiceSk : k_mesice)[d.month() - 1]).arg(d.year());
    case 4: return d.toString(u"dd.MM.yy"_s);
    case 5: return d.toString(u"d.M.yy"_s);
    default: return d.toString(u"dd. MM. yyyy"_s);
    }
}

// Hundredths in one of the printed forms: 0 "1 234,50", 1 "1.234,50", 2 "1234,50", 3 "1,234.50".
QString castka(qint64 h, int styl) {
    // The sign is taken off first, so that the division, the remainder and the grouping work on
    // plain digits; -123450 in style 0 becomes "-1 234,50".
    const bool minus = h < 0;
    const qint64 a = minus ? -h : h;
    QString cele = QString::number(a / 100);
    const QString des = u"%1"_s.arg(a % 100, 2, 10, QChar(u'0'));
    const QString oddTisic = styl == 0 ? u" "_s : styl == 1 ? u"."_s : styl == 3 ? u","_s : QString();
    // Separators go in from the right, so an insertion does not shift the positions still to come:
    // "1234567" gets one at 4, then at 1, giving "1 234 567". Three digits or fewer get none.
    if (!oddTisic.isEmpty())
        for (int i = int(cele.size()) - 3; i > 0; i -= 3)
            cele.insert(i, oddTisic);
    return (minus ? u"-"_s : QString()) + cele + (styl == 3 ? u"."_s : u","_s) + des;
}

// The one form in which the truth holds amounts: no thousands separator, a decimal comma and two
// decimals. 123450 gives "1234,50" and -5 gives "-0,05".
QString formular(qint64 h) {
    const bool minus = h < 0;
    const qint64 a = minus ? -h : h;
    return u"%1%2,%3"_s.arg(minus ? u"-"_s : QString()).arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

// Placement 0 leaves the amount bare, 1 puts the currency after it and any other value puts it in
// front.
QString s_menou(const QString& c, const QString& mena, int umisteni) {
    if (mena.isEmpty() || umisteni == 0)
        return c;
    return umisteni == 1 ? c + u" "_s + mena : mena + u" "_s + c;
}

// For a Czech supplier dic already has the prefix CZ and icDph stays empty. For a Slovak one dic
// is digits only and icDph is the same number with SK in front.
struct Strana {
    QString nazev, ulice, obec, ico, dic, icDph, ucet;
};

// The labels of one language; each field has synonyms, one of which is drawn.
struct Stitky {
    // The functions below fill these members by position. All are of one type, so two lists in the
    // wrong order would compile and put labels on the wrong fields.
    QStringList dodavatel, odberatel, ico, dic, cislo, vystaveno, plneni, splatnost, vs, celkem, zaklad, dph,
        sazba, ks, polozka;
};

// Some wordings end with a colon and some do not; code that joins a label with a value looks at
// the last character before adding one.
Stitky cesky() {
    return {{u"Dodavatel"_s, u"Prodávající"_s, u"Dodavatel:"_s, u"DODAVATEL"_s},
            {u"Odběratel"_s, u"Kupující"_s, u"Odběratel:"_s, u"ODBĚRATEL"_s, u"Odběratel (příjemce)"_s},
            {u"IČ"_s, u"IČO"_s, u"IČ:"_s},
            {u"DIČ"_s, u"DIČ:"_s},
            {u"Číslo faktury"_s, u"Faktura č."_s, u"Číslo dokladu"_s, u"Evidenční číslo"_s, u"Číslo:"_s,
             u"Doklad č."_s, u"Daňový doklad č."_s},
            {u"Datum vystavení"_s, u"Vystaveno"_s, u"Dne vystavení"_s, u"Datum vystavení dokladu"_s},
            {u"DUZP"_s, u"Datum uskutečnění zdanitelného plnění"_s, u"Datum zdanitelného plnění"_s,
             u"Datum zdan. plnění"_s, u"Datum uskutečnění plnění"_s, u"Datum plnění"_s},
            {u"Datum splatnosti"_s, u"Splatnost"_s, u"Splatno dne"_s, u"Splatná dne"_s},
            {u"Variabilní symbol"_s, u"VS"_s, u"Var. symbol"_s},
            {u"Celkem k úhradě"_s, u"K úhradě"_s, u"Částka k úhradě"_s, u"Celkem k zaplacení"_s,
             u"K úhradě celkem"_s, u"Celková částka"_s},
            {u"Základ"_s, u"Základ daně"_s, u"Bez DPH"_s},
            {u"DPH"_s, u"Daň"_s, u"Výše DPH"_s},
            {u"Sazba"_s, u"Sazba DPH"_s, u"DPH %"_s},
            {u"Množství"_s, u"Počet"_s, u"MJ"_s},
            {u"Položka"_s, u"Označení dodávky"_s, u"Popis"_s}};
}

// The lists stand in the same order as in cesky(), but may differ in length.
Stitky slovensky() {
    return {{u"Dodávateľ"_s, u"Dodávateľ:"_s, u"DODÁVATEĽ"_s, u"Predávajúci"_s},
            {u"Odberateľ"_s, u"Odberateľ:"_s, u"ODBERATEĽ"_s, u"Kupujúci"_s},
            {u"IČO"_s, u"IČO:"_s},
            {u"DIČ"_s, u"DIČ:"_s},
            {u"Číslo faktúry"_s, u"Faktúra č."_s, u"Číslo dokladu"_s, u"Číslo:"_s},
            {u"Dátum vyhotovenia"_s, u"Dátum vystavenia"_s},
            {u"Dátum dodania"_s, u"Dátum dodania tovaru alebo služby"_s, u"Dátum zdaniteľného plnenia"_s},
            {u"Dátum splatnosti"_s, u"Splatnosť"_s},
            {u"Variabilný symbol"_s, u"VS"_s},
            {u"Spolu na úhradu"_s, u"Suma na úhradu"_s, u"K úhrade"_s, u"Celkom na úhradu"_s},
            {u"Základ"_s, u"Základ dane"_s, u"Bez DPH"_s},
            {u"DPH"_s, u"Daň"_s},
            {u"Sadzba"_s, u"Sadzba DPH"_s},
            {u"Množstvo"_s, u"Počet"_s},
            {u"Položka"_s, u"Popis"_s}};
}

// Czech label + " / " + its English or German translation.
Stitky dvojjazycne(bool nemecky) {
    // Pairs each Czech wording with each foreign one, so two and two give four labels such as
    // "Dodavatel / Supplier". Colons are removed from the Czech part, as it no longer ends the
    // label.
    const auto dva = [](const QStringList& cs, const QStringList& ciz) {
        QStringList v;
        for (const QString& a : cs)
            for (const QString& b : ciz)
                v << QString(a).remove(u':') + u" / "_s + b;
        return v;
    };
    // The labels for the two registration numbers are written out instead of paired, because here
    // plain Czech wordings are mixed with bilingual ones.
    if (!nemecky)
        return {dva({u"Dodavatel"_s, u"Prodávající"_s}, {u"Supplier"_s, u"Seller"_s}),
                dva({u"Odběratel"_s, u"Kupující"_s}, {u"Customer"_s, u"Buyer"_s}),
                {u"IČ"_s, u"IČO"_s, u"IČ / Reg. No."_s, u"IČO / ID No."_s},
                {u"DIČ"_s, u"DIČ / VAT No."_s, u"DIČ / VAT ID"_s},
                dva({u"Číslo faktury"_s, u"Faktura č."_s}, {u"Invoice No."_s, u"Invoice number"_s}),
                dva({u"Datum vystavení"_s}, {u"Issue date"_s, u"Date of issue"_s}),
                dva({u"DUZP"_s, u"Datum uskutečnění zdanitelného plnění"_s}, {u"Tax point"_s, u"Date of supply"_s}),
                dva({u"Datum splatnosti"_s, u"Splatnost"_s}, {u"Due date"_s}),
                dva({u"Variabilní symbol"_s, u"VS"_s}, {u"Payment reference"_s, u"Variable symbol"_s}),
                dva({u"Celkem k úhradě"_s, u"K úhradě"_s}, {u"Total due"_s, u"Amount due"_s}),
                dva({u"Základ"_s}, {u"Base"_s}),
                dva({u"DPH"_s}, {u"VAT"_s}),
                dva({u"Sazba"_s}, {u"Rate"_s}),
                dva({u"Množství"_s}, {u"Qty"_s}),
                dva({u"Položka"_s}, {u"Item"_s})};
    return {dva({u"Dodavatel"_s}, {u"Lieferant"_s, u"Verkäufer"_s}),
            dva({u"Odběratel"_s}, {u"Kunde"_s, u"Käufer"_s}),
            {u"IČ"_s, u"IČO"_s, u"IČ / ID-Nr."_s},
            {u"DIČ"_s, u"DIČ / USt-IdNr."_s},
            dva({u"Číslo faktury"_s, u"Faktura č."_s}, {u"Rechnungsnummer"_s, u"Rechnung Nr."_s}),
            dva({u"Datum vystavení"_s}, {u"Rechnungsdatum"_s, u"Ausstellungsdatum"_s}),
            dva({u"DUZP"_s, u"Datum uskutečnění zdanitelného plnění"_s}, {u"Leistungsdatum"_s, u"Lieferdatum"_s}),
            dva({u"Datum splatnosti"_s}, {u"Fälligkeitsdatum"_s, u"Fällig am"_s}),
            dva({u"Variabilní symbol"_s}, {u"Verwendungszweck"_s, u"Variables Symbol"_s}),
            dva({u"Celkem k úhradě"_s}, {u"Gesamtbetrag"_s, u"Zu zahlen"_s}),
            dva({u"Základ"_s}, {u"Netto"_s}),
            dva({u"DPH"_s}, {u"MwSt."_s}),
            dva({u"Sazba"_s}, {u"Satz"_s}),
            dva({u"Množství"_s}, {u"Menge"_s}),
            dva({u"Položka"_s}, {u"Position"_s})};
}

// Labels no invoice uses: the generic finder does not know them, a supplier's memory may.
Stitky nezname(Stitky s) {
    // Six fields get a single wording each and the others keep theirs. A list of one item takes no
    // draw, so the choices after these labels fall differently than for the same seed with
    // ordinary labels.
    s.cislo = {u"Ref. A"_s};
    s.vystaveno = {u"Den 1"_s};
    s.plneni = {u"Den 2"_s};
    s.splatnost = {u"Den 3"_s};
    s.vs = {u"Ref. B"_s};
    s.celkem = {u"Suma dokladu"_s};
    return s;
}

// Takes its draws from the supplier's stream, so the same supplier seed with the same options
// gives the same name, address, numbers and account.
Strana dodavatel(Los& los, bool sk) {
    Strana s;
    const QStringList obory = sk ? QStringList{u"Tlačiareň"_s, u"Stavebniny"_s, u"Elektro"_s, u"Autodoprava"_s,
                                               u"Pekáreň"_s, u"Strojárne"_s, u"Veľkoobchod"_s}
                                 : QStringList{u"Tiskárna"_s, u"Stavebniny"_s, u"Elektro"_s, u"Autodoprava"_s,
                                               u"Kancelářské potřeby"_s, u"Pekárna"_s, u"Zahradnictví"_s,
                                               u"Strojírny"_s, u"Velkoobchod"_s, u"Účetní software"_s};
    const QStringList jmena = sk ? QStringList{u"Tatry"_s, u"Váh"_s, u"Dunaj"_s, u"Horal"_s, u"Šariš"_s}
                                 : QStringList{u"Vltava"_s, u"Morava"_s, u"Horák"_s, u"Sever"_s, u"Beskydy"_s,
                                               u"Šumava"_s, u"Labe"_s, u"Krkonoše"_s, u"Žlutý kůň"_s};
    const QStringList formy = sk ? QStringList{u"s.r.o."_s, u"s. r. o."_s, u"a.s."_s, u"spol. s r.o."_s}
                                 : QStringList{u"s.r.o."_s, u"a.s."_s, u"spol. s r.o."_s, u"v.o.s."_s, u"s. r. o."_s};
    // One Czech supplier in ten is a person, without trade or legal form. The draw is made for
    // Slovak suppliers too, though they get a company name in any case.
    const int druhJmena = los.cislo(10);
    if (druhJmena == 0 && !sk)
        s.nazev = los.z(QStringList{u"Jan Novák"_s, u"Petra Dvořáková"_s, u"Ing. Karel Svoboda"_s});
    else
        s.nazev = los.z(obory) + u" "_s + los.z(jmena) + (los.ano(30) ? u", "_s : u" "_s) + los.z(formy);
    s.ulice = sk ? los.z(QStringList{u"Hlavná 12"_s, u"Štúrova 5"_s, u"Mlynská 1530/8"_s, u"Námestie SNP 3"_s})
                 : los.z(QStringList{u"Rybná 716/24"_s, u"Pražská 12"_s, u"Masarykova 1530/8"_s, u"Nádražní 44"_s,
                                     u"Husova 3"_s, u"Na Příkopě 1096/17"_s});
    s.obec = sk ? los.z(QStringList{u"811 01 Bratislava"_s, u"040 01 Košice"_s, u"010 01 Žilina"_s})
                : los.z(QStringList{u"110 00 Praha 1"_s, u"602 00 Brno"_s, u"370 01 České Budějovice"_s,
                                    u"702 00 Ostrava"_s, u"301 00 Plzeň"_s, u"500 02 Hradec Králové"_s});
    // The range starts at a million, so the seven digits have no leading zero; platne_ico adds the
    // eighth.
    s.ico = platne_ico(quint64(los.mezi(1'000'000, 9'999'999)));
    if (sk) {
        // "20" and eight drawn digits make a ten-digit number.
        s.dic = u"20"_s + QString::number(los.mezi(10'000'000, 99'999'999));
        s.icDph = u"SK"_s + s.dic;
    } else {
        s.dic = u"CZ"_s + s.ico;
    }
    // The Slovak account is one fixed IBAN. The Czech one is a drawn number with a drawn bank
    // code, and no check digits are worked out for it.
    s.ucet = sk ? u"SK31 1200 0000 1987 4263 7541"_s
                : u"%1/%2"_s.arg(los.mezi(100'000, 9'999'999'999LL)).arg(los.z(QStringList{u"0800"_s, u"0100"_s, u"2010"_s, u"0300"_s}));
    return s;
}

// The customer on each generated invoice. Its numbers are printed near the supplier's, but the
// truth holds the supplier's, so a reader that mixes up the two parties is counted as wrong.
const Strana k_kancelar{u"Účetní kancelář Vorna s.r.o."_s, u"Dlouhá 5"_s, u"110 00 Praha 1"_s,
                        u"27082440"_s, u"CZ27082440"_s, {}, {}};

// Writes the texts of a page: a cursor and the page's width.
struct Pisar {
    // Refers to the invoice's own list of texts, so that list must outlive this object. Setting
    // strana sends the texts written afterwards to that page.
    QList<TextFaktury>& texty;
    int strana = 1;
    double velikost = 9;
    // x and y are millimetres from the page's top left corner and y is the baseline of the text. A
    // size of 0 means the default one. The field p marks the text that shows that field's value;
    // labels and the customer's texts go without it.
    void text(double x, double y, const QString& t, std::optional<Pole> p = {}, double vel = 0, bool tucne = false) {
        texty << TextFaktury{strana, x, y, t, vel > 0 ? vel : velikost, tucne, p};
    }
};

} // namespace

// These names go into the JSON and are read back by druh_z_nazvu, so a new kind needs its own case
// here. A value outside the enumeration gives an empty string.
QString nazev_druhu(DruhFaktury d) {
    switch (d) {
    case DruhFaktury::Faktura: return u"faktura"_s;
    case DruhFaktury::Dobropis: return u"dobropis"_s;
    case DruhFaktury::Zalohova: return u"zalohova"_s;
    case DruhFaktury::Platba: return u"platba"_s;
    case DruhFaktury::Neplatce: return u"neplatce"_s;
    case DruhFaktury::PreneseniDph: return u"preneseni"_s;
    case DruhFaktury::Slovenska: return u"slovenska"_s;
    }
    return {};
}

// Tries the kinds by number, which needs them to run from 0 to k_pocetDruhu - 1 without gaps. The
// name must match exactly, including case; an unknown one gives no value.
std::optional<DruhFaktury> druh_z_nazvu(const QString& nazev) {
    for (int i = 0; i < k_pocetDruhu; ++i)
        if (nazev_druhu(DruhFaktury(i)) == nazev)
            return DruhFaktury(i);
    return std::nullopt;
}

// Pads the last seven digits of n with zeros and appends the check digit. The digits are weighted
// 8 down to 2: for 2708244 the sum is 16 + 49 + 0 + 40 + 8 + 12 + 8 = 133, the remainder by 11 is
// 1, so the check digit is 0 and the result 27082440.
QString platne_ico(quint64 n) {
    QString s = u"%1"_s.arg(n % 10'000'000, 7, 10, QChar(u'0'));
    int soucet = 0;
    for (int i = 0; i < 7; ++i)
        soucet += (s[i].unicode() - '0') * (8 - i);
    // Remainders 0 and 1 need their own cases, since 11 minus them would be 11 or 10, two digits.
    // The remainders 2 to 10 give 9 down to 1.
    const int zbytek = soucet % 11;
    const int kontrola = zbytek == 0 ? 1 : zbytek == 1 ? 0 : 11 - zbytek;
    return s + QString::number(kontrola % 10);
}

// Works in a fixed order: choices of the supplier, values, truth, placing of texts, and last the
// fitting to pages. Keeping volby.dodavatel while changing seminko gives further invoices of one
// supplier; without it the invoice's seed also picks the supplier.
GenerovanaFaktura vygeneruj_fakturu(quint32 seminko, const VolbyGeneratoru& volby) {
    GenerovanaFaktura f;
    f.seminko = seminko;
    // The supplier and its layout come from the supplier's seed; the values from the invoice's.
    Los rl(volby.dodavatel.value_or(seminko) * 2654435761u + 12345u);
    // This seed is used as it is, while the supplier's is scrambled above, so the two streams
    // differ even when both come from the same number.
    Los h(seminko);

    // The argument of value_or is evaluated even when a kind is given, so the draw is used up
    // either way and the choices after it do not move.
    f.druh = volby.druh.value_or(DruhFaktury(rl.cislo(k_pocetDruhu)));
    const bool sk = f.druh == DruhFaktury::Slovenska;
    // The Slovak kind fixes the language. For the others plain Czech stands three times in the
    // list, so it comes up in three of five cases.
    f.jazyk = sk ? u"sk"_s : rl.z(QStringList{u"cs"_s, u"cs"_s, u"cs"_s, u"cs/en"_s, u"cs/de"_s});
    Stitky st = sk ? slovensky() : f.jazyk == u"cs/en"_s ? dvojjazycne(false) : f.jazyk == u"cs/de"_s ? dvojjazycne(true) : cesky();
    if (volby.neznameStitky)
        st = nezname(st);
    // One wording per field for this supplier's invoices.
    const auto vyber = [&rl](const QStringList& v) { return rl.z(v); };
    const QString sDod = vyber(st.dodavatel), sOdb = vyber(st.odberatel), sIco = vyber(st.ico),
                  sDic = vyber(st.dic), sCislo = vyber(st.cislo), sVyst = vyber(st.vystaveno),
                  sPlneni = vyber(st.plneni), sSplat = vyber(st.splatnost), sVs = vyber(st.vs),
                  sCelkem = vyber(st.celkem), sZaklad = vyber(st.zaklad), sDph = vyber(st.dph),
                  sSazba = vyber(st.sazba), sKs = vyber(st.ks), sPolozka = vyber(st.polozka);

    const Strana dod = dodavatel(rl, sk);
    const bool platce = f.druh != DruhFaktury::Neplatce;
    // Some suppliers that do not pay VAT still have a DIČ; it is then printed and expected in the
    // truth as well.
    const bool dicNeplatce = !platce && rl.ano(30);
    const QString mena = sk ? u"EUR"_s : u"CZK"_s;
    const QString znakMeny = sk ? rl.z(QStringList{u"EUR"_s, u"€"_s}) : rl.z(QStringList{u"Kč"_s, u"Kč"_s, u"CZK"_s});
    const int menaUmisteni = rl.cislo(3); // none, after, before (in the table)
    // Style 3, with the decimal point, is offered only for the Czech and English layout. In the
    // others style 0 is listed twice and so makes up half of the cases.
    const int stylCastky = f.jazyk == u"cs/en"_s ? rl.z(QList<int>{0, 3, 2}) : rl.z(QList<int>{0, 0, 1, 2});
    const int stylData = rl.cislo(7);
    f.nasirku = rl.ano(20);
    // A4 in millimetres, with the sides swapped for landscape; the positions below are worked out
    // from these two.
    const double sirka = f.nasirku ? 297 : 210, vyska = f.nasirku ? 210 : 297;
    f.pismo = rl.z(QStringList{u"DejaVu Sans"_s, u"DejaVu Serif"_s, u"DejaVu Sans"_s});
    const double velikost = 8 + rl.cislo(3);
    const int strany = rl.cislo(4);           // 0,1 columns (supplier left / right), 2 stacked, 3 header line
    const bool odberatelNahore = rl.ano(50);  // for the stacked layout
    const int stylUdaju = rl.cislo(3);        // 0 "Label: value", 1 label | value columns, 2 headings row
    const bool cisloVNadpisu = rl.ano(35);
    const bool rekapTabulkou = rl.ano(65);
    const bool dveStrany = rl.ano(25);
    const bool icDicNaRadku = rl.ano(30);
    const bool adresaSJmenem = rl.ano(20);
    // The draw stands before sk, so it is made for Slovak invoices too, which carry the symbol
    // whatever it says.
    const bool vsUveden = rl.ano(90) || sk;
    // Only the planned number of pages; the fitting at the end may raise it.
    f.stran = dveStrany ? 2 : 1;

    // ---- values
    const QDate vystaveno = QDate(2024, 1, 1).addDays(h.cislo(365 * 3));
    // The supply date lies 0 to 5 days before the issue date. The due date follows it by 7 to 30
    // days, with 14 twice as likely as the other terms.
    const QDate plneni = vystaveno.addDays(-h.cislo(6));
    const QDate splatnost = vystaveno.addDays(h.z(QList<int>{7, 14, 14, 21, 30}));
    QString cislo;
    const int rok = vystaveno.year();
    const qint64 poradi = h.mezi(1, 9999);
    // The pattern comes from the supplier's stream and the digits from the invoice's, so one
    // supplier numbers its invoices in one way. For year 2025 and order 42 the cases give
    // "FV-2025-0042", "2025000042", "25/0042", "FA2500042" and "2500042".
    switch (rl.cislo(5)) {
    case 0: cislo = u"FV-%1-%2"_s.arg(rok).arg(poradi, 4, 10, QChar(u'0')); break;
    case 1: cislo = u"%1%2"_s.arg(rok).arg(poradi, 6, 10, QChar(u'0')); break;
    case 2: cislo = u"%1/%2"_s.arg(rok % 100).arg(poradi, 4, 10, QChar(u'0')); break;
    case 3: cislo = u"FA%1%2"_s.arg(rok % 100).arg(poradi, 5, 10, QChar(u'0')); break;
    default: cislo = u"%1%2"_s.arg(rok % 100).arg(poradi, 5, 10, QChar(u'0')); break;
    }
    if (f.druh == DruhFaktury::Dobropis)
        cislo = u"D"_s + cislo;
    // The payment symbol is the number's digits: "FV-2025-0042" gives "20250042". The patterns
    // above yield 6 to 10 digits, so the cut to the last ten matters only for a longer pattern.
    QString vs = cislo;
    vs.remove(QRegularExpression(u"\\D"_s));
    if (vs.size() > 10)
        vs = vs.right(10);

    // Items and the VAT recapitulation.
    QList<int> sazby = sk ? QList<int>{23, 19, 5} : QList<int>{21, 12, 0};
    // The supplier's stream sets the order and the invoice takes the first one to three, so an
    // invoice with a single rate shows the same one each time for that supplier.
    rl.zamichej(sazby);
    // Non-payers, reverse charge and advance invoices keep to one rate.
    const int pocetSazeb = (platce && f.druh != DruhFaktury::PreneseniDph && f.druh != DruhFaktury::Zalohova)
                               ? 1 + h.cislo(3) : 1;
    sazby = sazby.mid(0, pocetSazeb);
    // A reverse-charge invoice shows its rate although no tax is counted, so a 0 drawn as its only
    // rate is replaced by 21.
    if (f.druh == DruhFaktury::PreneseniDph || sk)
        if (!sazby.isEmpty() && sazby[0] == 0)
            sazby[0] = sk ? 23 : 21;
    // cena is the price of one piece in hundredths and ks the number of pieces, negative on a
    // credit note.
    struct Polozka { QString nazev; int ks; qint64 cena; int sazba; };
    QList<Polozka> polozky;
    const QStringList nazvy = {u"Tisk letáků A5"_s, u"Kancelářský papír A4"_s, u"Servisní práce"_s,
                               u"Paleta EUR"_s, u"Doprava"_s, u"Licence programu na 1 rok"_s,
                               u"Toner HP 305A"_s, u"Konzultace (hod.)"_s, u"Stavební materiál"_s};
    // A credit note has negative quantities and positive unit prices; the bases, the tax and the
    // total then come out negative by themselves.
    const bool zaporne = f.druh == DruhFaktury::Dobropis;
    // Sums of the bases by rate. The map is ordered by key, so the recapitulation prints the rates
    // from the lowest up.
    QMap<int, qint64> zaklady;
    for (const int s : sazby) {
        const int n = 1 + h.cislo(3);
        for (int i = 0; i < n; ++i) {
            // One to twelve pieces at 10,00 to 25 000,00 each.
            Polozka p{h.z(nazvy), int(1 + h.cislo(12)), h.mezi(1'000, 2'500'000), s};
            if (zaporne)
                p.ks = -p.ks;
            polozky << p;
            zaklady[s] += p.ks * p.cena;
        }
    }
    // Mixes the lines of different rates, which were made rate by rate.
    h.zamichej(polozky);
    QMap<int, qint64> dane;
    qint64 zaklad = 0, dph = 0;
    // Whether tax is counted at all; otherwise the amounts of tax stay zero and the total equals
    // the base.
    const bool sDani = platce && f.druh != DruhFaktury::Zalohova && f.druh != DruhFaktury::PreneseniDph;
    for (auto it = zaklady.cbegin(); it != zaklady.cend(); ++it) {
        const qint64 b = it.value();
        // The tax is counted from the whole base of a rate and rounded half away from zero. The
        // sign of the 50 matters because integer division cuts toward zero: a base of 50 at 21 %
        // gives (1050 + 50) / 100 = 11, and -50 gives -11.
        const qint64 d = sDani ? (b * it.key() + (b >= 0 ? 50 : -50)) / 100 : 0;
        dane[it.key()] = d;
        zaklad += b;
        dph += d;
    }
    const qint64 soucet = zaklad + dph;
    // The draw stands before the test of the amount, so it does not depend on the values. A total
    // that is already whole gets no rounding line.
    const bool zaokrouhlit = !sk && f.druh != DruhFaktury::Dobropis && rl.ano(30) && soucet % 100 != 0;
    // Rounds to whole crowns: 123449 becomes 123400 and 123450 becomes 123500. Adding 50 suits
    // positive amounts only, which holds since credit notes are left out above.
    const qint64 celkem = zaokrouhlit ? ((soucet + 50) / 100) * 100 : soucet;

    // ---- the truth
    f.pravda[Pole::Ico] = dod.ico;
    // For a Slovak supplier the expected value is the number with the SK prefix, not the bare one.
    // A field left out of the map is read as empty by porovnej_s_pravdou, so a value found for it
    // counts as wrong.
    if (platce || dicNeplatce)
        f.pravda[Pole::Dic] = sk ? dod.icDph : dod.dic;
    f.pravda[Pole::Firma] = dod.nazev;
    f.pravda[Pole::Evcislo] = cislo;
    // The conditions here must stay the same as those used for printing below, otherwise the truth
    // would ask for a value that is not on the page.
    if (vsUveden)
        f.pravda[Pole::Varsymbol] = vs;
    f.pravda[Pole::Vystaveno] = vystaveno.toString(u"dd.MM.yyyy"_s);
    // Advance invoices and non-payers have no supply date, neither in the truth nor on the page.
    const bool maPlneni = platce && f.druh != DruhFaktury::Zalohova;
    if (maPlneni)
        f.pravda[Pole::Plneni] = plneni.toString(u"dd.MM.yyyy"_s);
    // A receipt for a payment already made has no due date.
    const bool maSplatnost = f.druh != DruhFaktury::Platba;
    if (maSplatnost)
        f.pravda[Pole::Splatnost] = splatnost.toString(u"dd.MM.yyyy"_s);
    // The same condition prints the recapitulation below. With reverse charge the expected tax is
    // "0,00", not an empty value.
    if (sDani || f.druh == DruhFaktury::PreneseniDph) {
        f.pravda[Pole::Zaklad] = formular(zaklad);
        f.pravda[Pole::Dph] = formular(dph);
    }
    f.pravda[Pole::Celkem] = formular(celkem);
    f.pravda[Pole::Mena] = mena;
    f.icoOdberatele = k_kancelar.ico;
    f.dicOdberatele = k_kancelar.dic;

    // ---- layout
    Pisar p{f.texty, 1, velikost};
    // A point is 0.3528 mm and lines are 1.45 of the font size apart, so 9 points give about 4.6
    // mm.
    const double radek = velikost * 0.3528 * 1.45; // mm per line
    const double okraj = 15 + rl.cislo(6);
    const double sloupec2 = sirka / 2 + rl.cislo(10);
    double y = 18 + rl.cislo(8);

    QString nadpis;
    switch (f.druh) {
    case DruhFaktury::Dobropis:
        nadpis = rl.z(QStringList{u"Opravný daňový doklad"_s, u"Dobropis"_s, u"Opravný daňový doklad – dobropis"_s});
        break;
    case DruhFaktury::Zalohova:
        nadpis = rl.z(QStringList{u"Zálohová faktura"_s, u"ZÁLOHOVÁ FAKTURA"_s, u"Výzva k platbě (zálohová faktura)"_s});
        break;
    case DruhFaktury::Platba:
        nadpis = rl.z(QStringList{u"Daňový doklad k přijaté platbě"_s, u"Daňový doklad k přijaté záloze"_s});
        break;
    case DruhFaktury::Neplatce: nadpis = rl.z(QStringList{u"Faktura"_s, u"FAKTURA"_s}); break;
    case DruhFaktury::Slovenska: nadpis = rl.z(QStringList{u"Faktúra"_s, u"FAKTÚRA"_s, u"Faktúra - daňový doklad"_s}); break;
    default:
        nadpis = rl.z(QStringList{u"Faktura"_s, u"FAKTURA"_s, u"Faktura – daňový doklad"_s, u"Faktura - daňový doklad"_s,
                                  u"Daňový doklad"_s});
    }
    if (f.jazyk == u"cs/en"_s)
        nadpis += u" / Invoice"_s;
    else if (f.jazyk == u"cs/de"_s)
        nadpis += u" / Rechnung"_s;
    // With unknown labels the number stays out of the title, so that it is printed only under its
    // unknown label.
    if (cisloVNadpisu && !volby.neznameStitky) {
        const QString spojka = rl.z(QStringList{u" č. "_s, u" "_s, u" číslo "_s});
        p.text(okraj, y, nadpis + spojka + cislo, Pole::Evcislo, velikost + 5, true);
    } else {
        p.text(okraj, y, nadpis, {}, velikost + 5, true);
    }
    y += radek * 2.5;

    // Writes one party's block downwards from y0 and returns the y below its last line, from which
    // the caller continues. It also draws from rl for the supplier's optional lines, so the order
    // of the calls matters.
    const auto blokStrany = [&](double x, double y0, const QString& stitek, const Strana& s, bool jeDodavatel) {
        double yy = y0;
        p.text(x, yy, stitek, {}, 0, true);
        yy += radek;
        // Name and address share one text here, so the text marked as Firma holds more than the
        // expected name.
        if (jeDodavatel && adresaSJmenem) {
            p.text(x, yy, s.nazev + u", "_s + s.ulice + u", "_s + s.obec, Pole::Firma);
            yy += radek;
        } else {
            p.text(x, yy, s.nazev, jeDodavatel ? std::optional<Pole>(Pole::Firma) : std::nullopt);
            yy += radek;
            p.text(x, yy, s.ulice);
            yy += radek;
            p.text(x, yy, s.obec);
            yy += radek;
        }
        // The customer's DIČ is printed in each case; the supplier's under the same condition as
        // in the truth.
        const bool dic = !jeDodavatel || platce || dicNeplatce;
        // Both "IČ" and "IČ:" end up as "IČ: " before the number, without a doubled colon.
        const QString icoText = sIco + (sIco.endsWith(u':') ? u" "_s : u": "_s) + s.ico;
        const QString dicText = sDic + (sDic.endsWith(u':') ? u" "_s : u": "_s) + s.dic;
        const std::optional<Pole> pi = jeDodavatel ? std::optional<Pole>(Pole::Ico) : std::nullopt;
        // A Slovak supplier's bare DIČ is left unmarked, because the expected value is on the
        // separate "IČ DPH" line below.
        const std::optional<Pole> pd = jeDodavatel && !sk ? std::optional<Pole>(Pole::Dic) : std::nullopt;
        // A text can be marked with one field only, so the joint line is marked with the IČO.
        if (icDicNaRadku && dic) {
            p.text(x, yy, icoText + u"   "_s + dicText, pi);
            yy += radek;
        } else {
            p.text(x, yy, icoText, pi);
            yy += radek;
            if (dic) {
                p.text(x, yy, dicText, pd);
                yy += radek;
            }
        }
        if (jeDodavatel && sk) {
            p.text(x, yy, u"IČ DPH: "_s + s.icDph, Pole::Dic);
            yy += radek;
        }
        if (jeDodavatel && !platce) {
            p.text(x, yy, rl.z(QStringList{u"Nejsem plátce DPH."_s, u"Neplátce DPH"_s, u"Dodavatel není plátcem DPH."_s}));
            yy += radek;
        }
        if (jeDodavatel && rl.ano(40)) {
            p.text(x, yy, sk ? u"Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka č. 12345/B"_s
                             : u"Zapsáno v obchodním rejstříku, oddíl C, vložka 123456"_s,
                   {}, velikost - 2);
            yy += radek;
        }
        return yy;
    };

    double yPoStranach = y;
    // Here the supplier does not go through blokStrany, so the note about not paying VAT and the
    // register entry do not appear. The line is marked as Ico though it holds the name, the
    // address and the DIČ as well.
    if (strany == 3) {
        // The supplier in one line under the title, without a label; the customer below.
        QString hlava = dod.nazev + u", "_s + dod.ulice + u", "_s + dod.obec + u", "_s + sIco +
                        (sIco.endsWith(u':') ? u" "_s : u": "_s) + dod.ico;
        if (platce || dicNeplatce)
            hlava += u", "_s + sDic + (sDic.endsWith(u':') ? u" "_s : u": "_s) + (sk ? dod.icDph : dod.dic);
        p.text(okraj, y, hlava, Pole::Ico, velikost - 1);
        y += radek * 2;
        yPoStranach = blokStrany(okraj, y, sOdb, k_kancelar, false);
    } else if (strany == 2) {
        // The second block starts one line below the end of the first, whichever party is on top.
        const double y2 = blokStrany(okraj, y, odberatelNahore ? sOdb : sDod, odberatelNahore ? k_kancelar : dod,
                                     !odberatelNahore);
        yPoStranach = blokStrany(okraj, y2 + radek, odberatelNahore ? sDod : sOdb, odberatelNahore ? dod : k_kancelar,
                                 odberatelNahore);
    } else {
        // Both columns start at the same height and the page goes on below the longer one. The
        // supplier's block is written first even when it stands on the right.
        const bool dodVlevo = strany == 0;
        const double a = blokStrany(dodVlevo ? okraj : sloupec2, y, sDod, dod, true);
        const double b = blokStrany(dodVlevo ? sloupec2 : okraj, y, sOdb, k_kancelar, false);
        yPoStranach = std::max(a, b);
    }

    // The document's data.
    struct Udaj { QString stitek, hodnota; std::optional<Pole> pole; };
    // The rows are printed in the order of this list. Those without a field are extra data that
    // the truth does not ask for.
    QList<Udaj> udaje;
    if (!cisloVNadpisu || volby.neznameStitky)
        udaje << Udaj{sCislo, cislo, Pole::Evcislo};
    udaje << Udaj{sVyst, datum(vystaveno, stylData, sk), Pole::Vystaveno};
    if (maPlneni)
        udaje << Udaj{f.druh == DruhFaktury::Platba && rl.ano(50) ? u"Datum přijetí platby"_s : sPlneni,
                      datum(plneni, stylData, sk), Pole::Plneni};
    if (maSplatnost)
        udaje << Udaj{sSplat, datum(splatnost, stylData, sk), Pole::Splatnost};
    if (vsUveden)
        udaje << Udaj{sVs, vs, Pole::Varsymbol};
    if (rl.ano(40))
        udaje << Udaj{sk ? u"Konštantný symbol"_s : u"Konstantní symbol"_s, u"0308"_s, {}};
    // Whether there is an order number is the supplier's habit, while the number itself belongs to
    // the invoice, hence the two streams.
    if (rl.ano(30))
        udaje << Udaj{sk ? u"Objednávka č."_s : u"Objednávka č."_s, u"OBJ-%1"_s.arg(h.mezi(100, 999)), {}};
    // The corrected document's number is made from this one by dropping the leading D and
    // replacing the last digit: "DFV-2025-0042" refers to "FV-2025-0047". It looks like an invoice
    // number but is not the expected one.
    if (f.druh == DruhFaktury::Dobropis)
        udaje << Udaj{rl.z(QStringList{u"Opravovaný doklad"_s, u"K faktuře č."_s, u"Původní doklad"_s}),
                      cislo.mid(1, cislo.size() - 2) + u"7"_s, {}};
    if (rl.ano(50))
        udaje << Udaj{sk ? u"Forma úhrady"_s : u"Forma úhrady"_s, sk ? u"prevodom"_s : u"převodem"_s, {}};
    if (rl.ano(60))
        udaje << Udaj{sk ? u"IBAN"_s : u"Bankovní účet"_s, dod.ucet, {}};
    // Some suppliers list the data in a mixed order, so a field cannot be found by its position.
    if (rl.ano(40))
        rl.zamichej(udaje);

    // Widths estimated from the font size (DejaVu: about 0.55 em a character).
    const auto sirkaTextu = [&](const QString& t, double vel) { return t.size() * vel * 0.3528 * 0.56; };
    // The label column is 38 to 57 mm wide, or more when the longest label with a gap of 4 mm
    // needs it, so values do not run into labels.
    double sirkaStitku = 38 + rl.cislo(20);
    double nejdelsi = 0;
    for (const Udaj& u : udaje) {
        sirkaStitku = std::max(sirkaStitku, sirkaTextu(u.stitek, velikost) + 4);
        nejdelsi = std::max(nejdelsi, sirkaTextu(u.stitek + u": "_s + u.hodnota, velikost));
    }
    // The data beside the parties only where they fit the page.
    const bool udajeVpravo = (strany == 2 || strany == 3) && !f.jazyk.contains(u'/') &&
                             sloupec2 + std::max(sirkaStitku + 40, nejdelsi) < sirka - 8;
    double xUd = udajeVpravo ? sloupec2 : okraj;
    // Beside the parties the rows start a little below the title, otherwise under the longer
    // block.
    double yUd = udajeVpravo ? 18 + radek * 3 + rl.cislo(10) : yPoStranach + radek * 1.5;
    // The row of headings needs the full width. Beside the parties this style is printed as
    // "label: value" instead.
    if (stylUdaju == 2 && !udajeVpravo) {
        // A row of headings with the values below them (the header in one line).
        const double krok = (sirka - 2 * okraj) / 6;
        double x = okraj;
        for (const Udaj& u : udaje) {
            // A cell takes a sixth of the usable width, or more when its heading or its value is
            // estimated to be wider.
            const double w = std::max({krok, sirkaTextu(u.stitek, velikost - 1) + 4, sirkaTextu(u.hodnota, velikost) + 4});
            // The first cell of a row is never wrapped; otherwise one wider than the page would
            // leave an empty row above it.
            if (x > okraj && x + w > sirka - okraj) {
                x = okraj;
                yUd += radek * 2.6;
            }
            p.text(x, yUd, u.stitek, {}, velikost - 1);
            p.text(x, yUd + radek, u.hodnota, u.pole);
            x += w;
        }
        yUd += radek * 3;
    } else {
        for (const Udaj& u : udaje) {
            // Label and value form one text here, so the marked text includes the label.
            if (stylUdaju == 0 || (udajeVpravo && stylUdaju == 2))
                p.text(xUd, yUd, u.stitek + (u.stitek.endsWith(u':') ? u" "_s : u": "_s) + u.hodnota, u.pole);
            else {
                // A label without a colon gets one in half of the cases, drawn row by row; one
                // that has a colon takes no draw.
                p.text(xUd, yUd, u.stitek + (u.stitek.endsWith(u':') || !rl.ano(50) ? QString() : u":"_s));
                p.text(xUd + sirkaStitku, yUd, u.hodnota, u.pole);
            }
            yUd += radek;
        }
    }
    // Continues below whichever reaches lower, as the data may stand beside the parties.
    y = std::max(yUd, yPoStranach) + radek * 2;

    // Items.
    const double sl[] = {okraj, sirka * 0.40, sirka * 0.56, sirka * 0.68, sirka * 0.82};
    // Whether the last column shows the line with tax or without it; the heading below changes
    // accordingly.
    const bool polozkySDph = sDani && rl.ano(40);
    p.text(sl[0], y, sPolozka, {}, 0, true);
    p.text(sl[1], y, sKs, {}, 0, true);
    p.text(sl[2], y, sk ? u"Cena/MJ"_s : u"Cena za MJ"_s, {}, 0, true);
    if (platce)
        p.text(sl[3], y, sSazba, {}, 0, true);
    p.text(sl[4], y, polozkySDph ? (sk ? u"Spolu s DPH"_s : u"Celkem s DPH"_s) : (platce ? sZaklad : u"Celkem"_s), {}, 0, true);
    y += radek * 1.3;
    // On two pages the first takes half of the items rounded down, but at least one: 5 items split
    // into 2 and 3.
    const int naPrvni = dveStrany ? std::max<int>(1, int(polozky.size()) / 2) : int(polozky.size());
    for (qsizetype i = 0; i < polozky.size(); ++i) {
        // The first page's footer has to be written before strana changes, since a text goes to
        // the page set at that moment.
        if (dveStrany && i == naPrvni) {
            p.text(sirka - okraj - 25, vyska - 12, u"Strana 1/2"_s, {}, velikost - 1);
            p.strana = 2;
            y = 20;
            p.text(okraj, y, nadpis + u" " + cislo + u" – pokračování"_s, {}, velikost - 1);
            p.text(sirka - okraj - 25, vyska - 12, u"Strana 2/2"_s, {}, velikost - 1);
            y += radek * 2;
        }
        const Polozka& it = polozky[i];
        const qint64 radekBez = it.ks * it.cena;
        // Here the tax is rounded line by line, so the lines need not add up to the
        // recapitulation: two lines of 10,50 at 21 % show 2,21 each, 4,42 together, while the base
        // of 21,00 gives 4,41.
        const qint64 radekDph = sDani ? (radekBez * it.sazba + (radekBez >= 0 ? 50 : -50)) / 100 : 0;
        p.text(sl[0], y, it.nazev);
        p.text(sl[1], y, u"%1 ks"_s.arg(it.ks));
        p.text(sl[2], y, castka(it.cena, stylCastky));
        if (platce)
            p.text(sl[3], y, u"%1 %"_s.arg(it.sazba));
        p.text(sl[4], y, castka(polozkySDph ? radekBez + radekDph : radekBez, stylCastky));
        y += radek;
    }
    // With a single item the loop never reaches the break, so the second page is begun here and
    // holds just what follows the items.
    if (dveStrany && p.strana == 1) {
        p.text(sirka - okraj - 25, vyska - 12, u"Strana 1/2"_s, {}, velikost - 1);
        p.strana = 2;
        y = 20;
        p.text(sirka - okraj - 25, vyska - 12, u"Strana 2/2"_s, {}, velikost - 1);
    }
    y += radek * 1.5;

    // The recapitulation.
    const QString m = znakMeny;
    if (sDani || f.druh == DruhFaktury::PreneseniDph) {
        if (f.druh == DruhFaktury::PreneseniDph) {
            p.text(okraj, y, rl.z(QStringList{u"Daň odvede zákazník."_s,
                                               u"Režim přenesení daňové povinnosti podle § 92a zákona o DPH – daň odvede zákazník."_s,
                                               u"Přenesená daňová povinnost – daň odvede zákazník"_s}));
            y += radek * 1.5;
        }
        if (rekapTabulkou) {
            const double rx[] = {sirka * 0.35, sirka * 0.48, sirka * 0.63, sirka * 0.78};
            p.text(rx[0], y, sSazba, {}, 0, true);
            p.text(rx[1], y, sZaklad, {}, 0, true);
            p.text(rx[2], y, sDph, {}, 0, true);
            p.text(rx[3], y, sk ? u"Spolu"_s : u"Celkem"_s, {}, 0, true);
            y += radek;
            for (auto it = zaklady.cbegin(); it != zaklady.cend(); ++it) {
                p.text(rx[0], y, u"%1 %"_s.arg(it.key()));
                p.text(rx[1], y, castka(it.value(), stylCastky));
                p.text(rx[2], y, castka(dane[it.key()], stylCastky));
                p.text(rx[3], y, castka(it.value() + dane[it.key()], stylCastky));
                y += radek;
            }
            // The sum row, which carries the marks of base and tax, is printed only for more than
            // one rate; with one rate its row already shows the same sums.
            if (zaklady.size() > 1) {
                p.text(rx[0], y, sk ? u"Spolu"_s : u"Celkem"_s, {}, 0, true);
                p.text(rx[1], y, castka(zaklad, stylCastky), Pole::Zaklad);
                p.text(rx[2], y, castka(dph, stylCastky), Pole::Dph);
                p.text(rx[3], y, castka(soucet, stylCastky));
                y += radek;
            }
        } else {
            // Without the table no line adds up the rates. With several of them the expected base
            // and tax stand nowhere on the page as single numbers, so no text is marked and a
            // reader has to add them.
            for (auto it = zaklady.cbegin(); it != zaklady.cend(); ++it) {
                p.text(sirka * 0.45, y, u"%1 %2 %: %3"_s.arg(sZaklad).arg(it.key()).arg(castka(it.value(), stylCastky)),
                       zaklady.size() == 1 ? std::optional<Pole>(Pole::Zaklad) : std::nullopt);
                y += radek;
                p.text(sirka * 0.45, y, u"%1 %2 %: %3"_s.arg(sDph).arg(it.key()).arg(castka(dane[it.key()], stylCastky)),
                       zaklady.size() == 1 ? std::optional<Pole>(Pole::Dph) : std::nullopt);
                y += radek;
            }
        }
        y += radek * 0.5;
    }
    // Shows the difference with its sign: 1234,56 rounded to 1235 gives 0,44 and 1234,49 rounded
    // to 1234 gives -0,49.
    if (zaokrouhlit) {
        p.text(sirka * 0.45, y, (sk ? u"Zaokrúhlenie: "_s : u"Zaokrouhlení: "_s) + castka(celkem - soucet, stylCastky));
        y += radek;
    }
    // A rounded total may be written without decimals: "1235,00" loses its last three characters
    // and becomes "1235,-". This is limited to rounded totals, whose decimals are zero.
    const QString celkemText = zaokrouhlit && rl.ano(25) ? castka(celkem, 2).chopped(3) + u",-"_s
                                                         : castka(celkem, stylCastky);
    // The total has its currency even where the supplier's placement is 0; it then stands after
    // the amount.
    const QString celkemSMenou = s_menou(celkemText, m, menaUmisteni == 0 ? 1 : menaUmisteni);
    // On a payment receipt the expected total is the amount received. The zero left to pay is
    // printed below, sometimes under a label that other invoices use for the total, and is not
    // marked.
    if (f.druh == DruhFaktury::Platba) {
        p.text(sirka * 0.45, y, rl.z(QStringList{u"Přijatá platba: "_s, u"Uhrazeno: "_s, u"Celkem přijato: "_s}) +
                                    celkemSMenou, Pole::Celkem, velikost + 1, true);
        y += radek * 1.4;
        p.text(sirka * 0.45, y, rl.z(QStringList{u"Zbývá uhradit: "_s, u"Celkem k úhradě: "_s}) + s_menou(castka(0, stylCastky), m, 1));
        y += radek;
    } else {
        const QString st2 = f.druh == DruhFaktury::Zalohova && rl.ano(50) ? u"Záloha k úhradě"_s : sCelkem;
        // The total is either one text with its label or two texts side by side, in which case
        // only the amount is marked.
        if (rl.ano(50)) {
            p.text(sirka * 0.45, y, st2 + u": "_s + celkemSMenou, Pole::Celkem, velikost + 1, true);
        } else {
            p.text(sirka * 0.45, y, st2, {}, velikost + 1, true);
            // The amount stands at 72 % of the width, or further right when the label is long; the
            // factor 1.15 allows for bold letters and 4 mm is the gap.
            p.text(std::max(sirka * 0.72, sirka * 0.45 + sirkaTextu(st2, velikost + 1) * 1.15 + 4), y, celkemSMenou,
                   Pole::Celkem, velikost + 1, true);
        }
        y += radek * 1.4;
    }
    if (f.druh == DruhFaktury::Zalohova)
        p.text(okraj, y + radek, u"Tento doklad není daňovým dokladem."_s);
    if (rl.ano(50))
        p.text(okraj, std::max(vyska - 20, y + radek * 3), sk ? u"Vystavil: Ján Kováč, tel. +421 905 123 456"_s
                                     : u"Vystavil: Jana Nováková, tel. 777 123 456, e-mail: fakturace@example.cz"_s,
               {}, velikost - 1);

    // Nothing off the page: a text too wide is set smaller, the texts below the bottom margin go
    // to the next page.
    for (TextFaktury& t : f.texty) {
        // The room from the start of the text to 6 mm before the right edge.
        const double dostupne = sirka - 6 - t.x;
        const double odhad = t.text.size() * t.velikost * 0.3528 * (t.tucne ? 0.66 : 0.6);
        // Shrinks the font in proportion, but not below 5 points. With 100 characters at 9 points
        // from x = 20 on a portrait page, the estimate is 190.5 mm against 184 mm of room, so the
        // size drops to about 8.7.
        if (odhad > dostupne)
            t.velikost = std::max(5.0, t.velikost * dostupne / odhad);
    }
    // The loop raises f.stran itself, so a page it has just added is checked in its turn.
    for (int s = 1; s <= f.stran; ++s) {
        // The highest text lying lower than 10 mm above the bottom edge; -1 means that all texts
        // of the page fit.
        double prvniPretekly = -1;
        for (const TextFaktury& t : f.texty)
            if (t.strana == s && t.y > vyska - 10 && (prvniPretekly < 0 || t.y < prvniPretekly))
                prvniPretekly = t.y;
        if (prvniPretekly < 0)
            continue;
        // Moves the overflowing texts together with those up to two lines above them, so that a
        // total is not parted from its neighbours. Their distances stay: with the first overflow
        // at 290 and lines of 4.6 mm, a text at 290 lands at 29.2 and one at 280.8 at 20.
        for (TextFaktury& t : f.texty) {
            if (t.strana > s)
                t.y += 10; // room for what moves over
            else if (t.strana == s && t.y >= prvniPretekly - radek * 2) {
                t.strana = s + 1;
                t.y = t.y - prvniPretekly + radek * 2 + 20;
            }
        }
        f.stran = std::max(f.stran, s + 1);
    }

    // A readable summary of the layout for the JSON. It is put together last because the number of
    // pages is final only after the fitting.
    f.rozlozeni = u"strany %1%2, údaje %3%4, rekapitulace %5, %6 str., %7"_s
                      .arg(strany)
                      .arg(strany == 2 ? (odberatelNahore ? u" (odběratel nahoře)"_s : u" (dodavatel nahoře)"_s) : QString())
                      .arg(stylUdaju)
                      .arg(cisloVNadpisu ? u", číslo v nadpisu"_s : QString())
                      .arg(rekapTabulkou ? u"tabulkou"_s : u"řádky"_s)
                      .arg(f.stran)
                      .arg(f.nasirku ? u"na šířku"_s : u"na výšku"_s);
    return f;
}

// Paints the stored texts as they are and decides nothing about the layout. The page is set up
// before painting starts, and with zero margins the positions count from the corner of the sheet.
void vykresli_fakturu(const GenerovanaFaktura& f, const QString& pdf) {
    QPdfWriter w(pdf);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageOrientation(f.nasirku ? QPageLayout::Landscape : QPageLayout::Portrait);
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setResolution(300);
    w.setCreator(u"vorna-generator"_s);
    QPainter p;
    if (!p.begin(&w))
        throw std::runtime_error("cannot write " + pdf.toStdString());
    // Device dots in a millimetre at the resolution set above, about 11.8.
    const double mm = 300 / 25.4;
    for (int s = 1; s <= f.stran; ++s) {
        // The first page exists once painting has begun, so only later pages are added.
        if (s > 1)
            w.newPage();
        for (const TextFaktury& t : f.texty) {
            if (t.strana != s)
                continue;
            QFont font(f.pismo);
            font.setPointSizeF(t.velikost);
            font.setBold(t.tucne);
            p.setFont(font);
            p.drawText(QPointF(t.x * mm, t.y * mm), t.text);
        }
    }
    // Writing may also fail at the close, so the result is checked here and not only at the start.
    if (!p.end())
        throw std::runtime_error("cannot write " + pdf.toStdString());
}

// Only fields present in the truth are written; a missing key means that the invoice does not have
// that field.
QByteArray pravda_json(const GenerovanaFaktura& f) {
    QJsonObject pole;
    for (auto it = f.pravda.cbegin(); it != f.pravda.cend(); ++it)
        pole[nazev_pole(it.key())] = it.value();
    QJsonObject o;
    // Widened to a signed 64-bit number, which holds the whole range of the seed.
    o[u"seminko"_s] = qint64(f.seminko);
    o[u"druh"_s] = nazev_druhu(f.druh);
    o[u"jazyk"_s] = f.jazyk;
    o[u"rozlozeni"_s] = f.rozlozeni;
    o[u"stran"_s] = f.stran;
    o[u"pole"_s] = pole;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace vorna::test

namespace vorna::test {

// Goes through the fields from Ico to Mena, which relies on their numbers being consecutive. With
// three expected fields, one found right, one wrong and one missing, ocekavano is 3, spravne 1,
// spatne 1 and chyby has two entries.
Hodnoceni porovnej_s_pravdou(const GenerovanaFaktura& f, const QMap<Pole, QString>& nalezeno) {
    Hodnoceni h;
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
        const Pole p = Pole(i);
        // A field missing from either map reads as empty. Apart from spaces around the found value
        // the comparison is exact, so "1 234,50" does not match "1234,50".
        const QString cekam = f.pravda.value(p);
        const QString mam = nalezeno.value(p).trimmed();
        if (!cekam.isEmpty())
            ++h.ocekavano;
        if (!cekam.isEmpty() && mam == cekam) {
            ++h.spravne;
            continue;
        }
        if (mam.isEmpty() && cekam.isEmpty())
            continue;
        // A value found where none was expected counts as wrong too. A field that was merely not
        // found adds only to the list of errors. A wrong IČO is counted twice, in the general
        // count and in its own.
        if (!mam.isEmpty()) {
            ++h.spatne;
            if (p == Pole::Ico)
                ++h.spatneIco;
        }
        h.chyby << u"%1 %2: %3 / %4"_s.arg(nazev_druhu(f.druh), nazev_pole(p), mam.isEmpty() ? u"(prázdné)"_s : mam,
                                          cekam.isEmpty() ? u"(prázdné)"_s : cekam);
    }
    return h;
}

} // namespace vorna::test
