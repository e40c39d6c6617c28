// QR payment codes: the parser, the display in the document form and the QR data file.
#include "core/common/chyba.h"
#include "core/recognition/dataqr.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// Returns the raw bytes, without any line end conversion, because the data file is checked byte
// for byte. A file that cannot be opened gives an empty array; the caller's first check on the end
// of the content then fails.
QByteArray precti(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Every value of the table, for a failure message.
std::string hodnoty(const DataQr& d) {
    QString s;
    // Empty entries are skipped and the rest are printed as [index key=value]. The index is part
    // of the text because some keys occur twice: DT is both entry 5 and entry 29. One test
    // compares this text as a whole, so its form matters beyond failure messages.
    for (int i = 0; i < DataQr::pocet; ++i)
        if (!d[i].hodnota.isEmpty())
            s += u"[%1 %2=%3]"_s.arg(i).arg(d[i].klic, d[i].hodnota);
    return s.toStdString();
}

// ---------------------------------------------------------------------------------------------
// The table itself

TEST(DataQrTabulka, KeysInOrderWithEmptyValues) {
    // The position in this list is the contract: the other tests address entries by number. Three
    // keys occur twice, ACC at 0 and 39, DT at 5 and 29, X-URL at 15 and 41. Inserting a key in
    // the middle shifts the later numbers in the tests and the lines of the data file.
    const QStringList klice{u"ACC"_s,  u"AM"_s,    u"CC"_s,  u"RF"_s,    u"RN"_s,   u"DT"_s,   u"PT"_s,
                            u"MSG"_s,  u"NT"_s,    u"NTA"_s, u"X-PER"_s, u"X-VS"_s, u"X-SS"_s, u"X-KS"_s,
                            u"X-ID"_s, u"X-URL"_s, u"ID"_s,  u"DD"_s,    u"TP"_s,   u"TD"_s,   u"SA"_s,
                            u"ON"_s,   u"VS"_s,    u"VII"_s, u"INI"_s,   u"VIR"_s,  u"INR"_s,  u"DUZP"_s,
                            u"DPPD"_s, u"DT"_s,    u"TB0"_s, u"T0"_s,    u"TB1"_s,  u"T1"_s,   u"TB2"_s,
                            u"T2"_s,   u"NTB"_s,   u"FX"_s,  u"FXA"_s,   u"ACC"_s,  u"X-SW"_s, u"X-URL"_s};
    // A fatal check, because the loop below indexes the list with table positions and would run
    // past the end of a shorter list.
    ASSERT_EQ(klice.size(), DataQr::pocet);
    DataQr d;
    for (int i = 0; i < DataQr::pocet; ++i) {
        EXPECT_EQ(d[i].klic, klice[i]) << i;
        EXPECT_TRUE(d[i].hodnota.isEmpty()) << i;
        EXPECT_FALSE(d[i].popis.isEmpty()) << i;
    }
    // For a key that occurs twice the search gives the lower position: DT gives 5, not 29, and
    // X-URL gives 15, not 41. The second occurrence has to be reached by its number. An unknown
    // key gives -1, which must not be used as an index.
    EXPECT_EQ(d.najdi(u"DT"_s), 5);
    EXPECT_EQ(d.najdi(u"X-URL"_s), 15);
    EXPECT_EQ(d.najdi(u"NIC"_s), -1);
}

// Fills every entry first, so that a value the emptying passes over would show at its index. A
// fresh table then serves as the reference for keys and descriptions, which must survive.
TEST(DataQrTabulka, EmptyingKeepsKeysAndDescriptions) {
    DataQr d;
    for (int i = 0; i < DataQr::pocet; ++i)
        d[i].hodnota = u"x"_s;
    d.vyprazdni();
    const DataQr cista;
    for (int i = 0; i < DataQr::pocet; ++i) {
        EXPECT_TRUE(d[i].hodnota.isEmpty());
        EXPECT_EQ(d[i].klic, cista[i].klic);
        EXPECT_EQ(d[i].popis, cista[i].popis);
    }
}

// ---------------------------------------------------------------------------------------------
// Parsing a decoded text

struct PripadQr {
    const char* nazev;
    // The decoded text, one list entry per line. The cases expect field values from the first line
    // alone, even where the payment code itself stands on a later line.
    QStringList radky;
    // What the parser returns: true as soon as one field was stored, even with an empty value as
    // in "SPD*1.0*AM:", false when nothing matched a key.
    bool vysledek;
    std::map<int, QString> ocekavane; // every other value stays empty
};

// Five fields, reused by several tests: entries 0, 1, 2, 11 and 5 of the table. The closing star
// leaves an empty last piece that must not count as a field.
const QString platba = u"SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK*X-VS:123*DT:20240315*"_s;

// Several keys end in a shorter one, so a field has to go to the longer match: "ACC:CZ11" also
// contains "CC:", "X-VS:8" contains "VS:" and "X-ID:77" contains "ID:". The value is the text
// after the first colon of the field, not after the matched key: "MSG:Platba AM:100 Kč" lands in
// AM as "Platba AM:100 Kč", and MSG stays empty.
std::vector<PripadQr> pripady_qr() {
    // Expected values are keyed by table position, since DT alone would be ambiguous. In the
    // nested block "%2A" and "%2a" both act as a star, so "X-INV:SID%2A1.0%2AID:FV2024017" splits
    // into pieces of which "ID:FV2024017" fills entry 16. With two DT fields the later one
    // replaces the earlier in entry 5, and entry 29 is not touched.
    return {
        {"payment code",
         {platba},
         true,
         {{0, u"CZ5855000000001265098001"_s},
          {1, u"480.50"_s},
          {2, u"CZK"_s},
          {11, u"123"_s},
          {5, u"20240315"_s}}},
        {"nested invoice block, %2A in both letter cases",
         {u"SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK*X-VS:123*DT:20240315*"
          u"X-INV:SID%2A1.0%2AID:FV2024017%2ADD:20240301%2aINI:12345678%2aVII:CZ12345678"
          u"%2ATB0:397.11%2AT0:83.39%2AVS:123*"_s},
         true,
         {{0, u"CZ5855000000001265098001"_s},
          {1, u"480.50"_s},
          {2, u"CZK"_s},
          {11, u"123"_s},
          {5, u"20240315"_s},
          {16, u"FV2024017"_s},
          {17, u"20240301"_s},
          {24, u"12345678"_s},
          {23, u"CZ12345678"_s},
          {30, u"397.11"_s},
          {31, u"83.39"_s},
          {22, u"123"_s}}},
        {"X-URL keeps the colons of its address",
         {u"SPD*1.0*X-URL:https://faktury.example.cz:8443/f?id=7:8"_s},
         true,
         {{15, u"https://faktury.example.cz:8443/f?id=7:8"_s}}},
        {"a message holding \"AM:\" goes to AM with the text after the first colon",
         {u"SPD*1.0*MSG:Platba AM:100 Kč*CC:EUR"_s},
         true,
         {{1, u"Platba AM:100 Kč"_s}, {2, u"EUR"_s}}},
        {"two due dates: the later wins, the invoice entry stays empty",
         {u"SPD*1.0*DT:20240101*DT:20240202*"_s},
         true,
         {{5, u"20240202"_s}}},
        {"longer keys catch their own fields",
         {u"SPD*1.0*CC:EUR*ACC:CZ11*VS:9*X-VS:8*X-ID:77*ID:F1*NTA:+420777*NT:P"_s},
         true,
         {{2, u"EUR"_s},
          {0, u"CZ11"_s},
          {22, u"9"_s},
          {11, u"8"_s},
          {14, u"77"_s},
          {16, u"F1"_s},
          {9, u"+420777"_s},
          {8, u"P"_s}}},
        {"code on the second line: the first line matches nothing",
         {u"Faktura 2024/17"_s, platba},
         false,
         {}},
        {"code on the second line: only what the first line matches",
         {u"AM:99 korun"_s, platba},
         true,
         {{1, u"99 korun"_s}}},
        {"a line break inside one list entry ends the first line",
         {u"SPD*1.0*AM:10\r\nCC:EUR"_s},
         true,
         {{1, u"10"_s}}},
        {"Czech UTF-8 kept",
         {u"SPD*1.0*RN:Žluťoučký kůň, s.r.o.*MSG:Úhrada faktury č. 17 – děkujeme"_s},
         true,
         {{4, u"Žluťoučký kůň, s.r.o."_s}, {7, u"Úhrada faktury č. 17 – děkujeme"_s}}},
        {"an empty value still counts as stored", {u"SPD*1.0*AM:"_s}, true, {}},
        {"a code without known fields", {u"SPD*1.0*FOO:bar*:x**"_s}, false, {}},
    };
}

TEST(NactiQrkod, Cases) {
    for (const PripadQr& p : pripady_qr()) {
        SCOPED_TRACE(p.nazev);
        DataQr d;
        EXPECT_EQ(nacti_qrkod(d, p.radky), p.vysledek);
        // Walks the whole table rather than the expected values, so a value that lands in a wrong
        // entry as well fails the case. An entry without an expectation is compared with a null
        // string, which Qt treats as equal to an empty one.
        for (int i = 0; i < DataQr::pocet; ++i) {
            const auto it = p.ocekavane.find(i);
            EXPECT_EQ(d[i].hodnota, it == p.ocekavane.end() ? QString() : it->second)
                << "entry " << i << " " << d[i].klic.toStdString() << "; table: " << hodnoty(d);
        }
    }
}

// Reading does not empty the table first: the second code replaces AM, 480.50 by 1.00, while the
// symbol 123 of the first code remains. A caller that wants a fresh table has to empty it
// beforehand.
TEST(NactiQrkod, LaterCodeOverwritesOnlyItsFields) {
    DataQr d;
    ASSERT_TRUE(nacti_qrkod(d, {platba}));
    ASSERT_TRUE(nacti_qrkod(d, {u"SPD*1.0*AM:1.00"_s}));
    EXPECT_EQ(d[1].hodnota, u"1.00"_s);
    EXPECT_EQ(d[11].hodnota, u"123"_s);
}

TEST(NactiQrkod, NoPaymentCodeLeavesTableUnchanged) {
    // Each text fails to give a valid header on a single line, so the parser must return false
    // before it stores anything, although most of the texts hold an AM field that would match.
    const std::vector<QStringList> texty{
        {u"spd*1.0*AM:100"_s},        // letter case of the header
        {u"SPD*1.1*AM:100"_s},        // other version
        {u"SPD%2A1.0%2AAM:100"_s},    // the header is looked for before "%2A" is replaced
        {u"SPD*1.0"_s, u"*AM:100"_s}, // the header split over two lines
        {},
    };
    for (const QStringList& t : texty) {
        SCOPED_TRACE(t.join(u'|').toStdString());
        DataQr d;
        // Values set beforehand tell "left alone" apart from "emptied". AM would be overwritten by
        // the texts with AM:100, INI occurs in none of them.
        d[1].hodnota = u"5"_s;
        d[24].hodnota = u"12345678"_s;
        EXPECT_FALSE(nacti_qrkod(d, t));
        EXPECT_EQ(d[1].hodnota, u"5"_s);
        EXPECT_EQ(d[24].hodnota, u"12345678"_s);
        // The listing contains the non-empty entries, so this one comparison also shows that no
        // third entry was filled.
        EXPECT_EQ(hodnoty(d), "[1 AM=5][24 INI=12345678]");
    }
}

// ---------------------------------------------------------------------------------------------
// Showing the table in the document form

struct Lookup {
    // Records the company ID of every call in order, so a test can check that the look-up was
    // skipped as well as that it ran exactly once.
    QStringList dotazy;
    // No value means the supplier was not found. A value that is an empty string means it was
    // found without a name. The display treats the two differently, so they must not be merged.
    std::optional<QString> odpoved;
    // The returned function holds a pointer to this object, which must therefore outlive it. The
    // answer is read at the time of the call, not when the function is made.
    HledaniDodavatele fn() {
        return [this](const QString& ico) {
            dotazy << ico;
            return odpoved;
        };
    }
};

// The complete form is compared, so a field that appears without reason fails too. The base and
// the tax are "0" although the code has no such amounts, because both sums are written regardless.
// The total only changes its decimal point to a comma, 480.50 to 480,50, and keeps the trailing
// zero. Without INI there is nothing to look up.
TEST(UkazDataqr, PaymentCode) {
    DataQr d;
    ASSERT_TRUE(nacti_qrkod(d, {platba}));
    FormularMapa f;
    Lookup l;
    ukaz_dataqr(d, f, l.fn());
    const QMap<Pole, QString> ocekavane{{Pole::Varsymbol, u"123"_s}, {Pole::Celkem, u"480,50"_s},
                                        {Pole::Mena, u"CZK"_s},      {Pole::Splatnost, u"15.03.2024"_s},
                                        {Pole::Zaklad, u"0"_s},      {Pole::Dph, u"0"_s}};
    EXPECT_EQ(f.hodnoty(), ocekavane);
    EXPECT_TRUE(l.dotazy.isEmpty());
}

TEST(UkazDataqr, NestedInvoiceBlockWithSupplierLookup) {
    DataQr d;
    ASSERT_TRUE(
        nacti_qrkod(d, {u"SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK*X-VS:123*DT:20240315*"
                        u"X-INV:SID%2A1.0%2AID:FV2024017%2ADD:20240301%2AINI:12345678%2AVII:CZ12345678"
                        u"%2ATB0:397.11%2AT0:83.39*"_s}));
    FormularMapa f;
    // A name the form already holds, as if set by an earlier step. The look-up finds the supplier,
    // so its answer must replace this text.
    f.setText(Pole::Firma, u"z ISDOC"_s);
    Lookup l;
    l.odpoved = u"Dodavatel Říčany s.r.o."_s;
    ukaz_dataqr(d, f, l.fn());
    const QMap<Pole, QString> ocekavane{{Pole::Varsymbol, u"123"_s},
                                        {Pole::Celkem, u"480,50"_s},
                                        {Pole::Mena, u"CZK"_s},
                                        {Pole::Splatnost, u"15.03.2024"_s},
                                        {Pole::Evcislo, u"FV2024017"_s},
                                        {Pole::Vystaveno, u"01.03.2024"_s},
                                        {Pole::Ico, u"12345678"_s},
                                        {Pole::Dic, u"CZ12345678"_s},
                                        {Pole::Firma, u"Dodavatel Říčany s.r.o."_s},
                                        {Pole::Zaklad, u"397,11"_s},
                                        {Pole::Dph, u"83,39"_s}};
    EXPECT_EQ(f.hodnoty(), ocekavane);
    // One call, with the issuer's number from INI. A second call for the same code would show here
    // as a second list entry.
    EXPECT_EQ(l.dotazy, QStringList{u"12345678"_s});
}

TEST(UkazDataqr, SupplierNotFoundKeepsNameFoundEmptyNameReplacesIt) {
    DataQr d;
    d[24].hodnota = u"11111111"_s;
    {
        FormularMapa f;
        f.setText(Pole::Firma, u"Ponechaný"_s);
        // The answer is left unset, so the look-up reports "not found" and the name in the form
        // stays, while the company ID is written anyway.
        Lookup l;
        ukaz_dataqr(d, f, l.fn());
        EXPECT_EQ(f.text(Pole::Firma), u"Ponechaný"_s);
        EXPECT_EQ(f.text(Pole::Ico), u"11111111"_s);
    }
    {
        FormularMapa f;
        f.setText(Pole::Firma, u"Přepsaný"_s);
        Lookup l;
        // This stores an empty string as the answer and does not clear the optional. The supplier
        // counts as found, so the old name gives way to an empty one.
        l.odpoved = QString();
        ukaz_dataqr(d, f, l.fn());
        EXPECT_EQ(f.text(Pole::Firma), QString());
    }
}

// Two table entries feed the same form field, and the one further down the table wins: VS at 22
// over X-VS at 11, the invoice's DT at 29 over the payment's at 5. The values are assigned in
// another order here, which shows that the table position decides.
TEST(UkazDataqr, LaterEntriesWin) {
    DataQr d;
    d[11].hodnota = u"111"_s;      // X-VS
    d[22].hodnota = u"222"_s;      // VS
    d[5].hodnota = u"20240101"_s;  // DT of the payment
    d[29].hodnota = u"20240229"_s; // DT of the invoice
    d[27].hodnota = u"20240110"_s; // DUZP
    FormularMapa f;
    // An empty look-up function is passed. INI is empty here, so there would be nothing to ask
    // anyway.
    ukaz_dataqr(d, f, {});
    EXPECT_EQ(f.text(Pole::Varsymbol), u"222"_s);
    EXPECT_EQ(f.text(Pole::Splatnost), u"29.02.2024"_s);
    EXPECT_EQ(f.text(Pole::Plneni), u"10.01.2024"_s);
}

TEST(UkazDataqr, Sums) {
    struct Pripad {
        std::map<QString, QString> hodnoty;
        // The base is the sum of TB0, TB1, TB2 and NTB, the tax the sum of T0, T1 and T2. Both are
        // the texts shown in the form, where an empty text means that the sum is not displayed.
        QString zaklad, dph;
    };
    // Points and commas are both accepted as decimal separators and trailing zeros of a sum are
    // dropped: 1000.00 + 200,50 + 0.50 + 99 gives "1300", and 210.00 + 24.06 + 0.05 gives
    // "234,11". The sums must be decimal: in binary floating point 0.1 + 0.2 + 0.3 is not exactly
    // 0.6. The digit limit applies to the result, so 1e30 - 1e30 + 0.25 still shows "0,25", while
    // 1e400 leaves the field empty even where it would cancel out.
    const std::vector<Pripad> pripady{
        {{}, u"0"_s, u"0"_s},
        {{{u"TB0"_s, u"0.1"_s}, {u"TB1"_s, u"0.2"_s}, {u"T0"_s, u"0.021"_s}, {u"T1"_s, u"0.03"_s}},
         u"0,3"_s,
         u"0,051"_s},
        {{{u"TB0"_s, u"1000.00"_s},
          {u"TB1"_s, u"200,50"_s},
          {u"TB2"_s, u"0.50"_s},
          {u"NTB"_s, u"99"_s},
          {u"T0"_s, u"210.00"_s},
          {u"T1"_s, u"24.06"_s},
          {u"T2"_s, u"0.05"_s}},
         u"1300"_s,
         u"234,11"_s},
        {{{u"TB0"_s, u"1234567"_s}, {u"T0"_s, u"259259.07"_s}}, u"1234567"_s, u"259259,07"_s},
        {{{u"TB0"_s, u"123456789012.34"_s}, {u"T0"_s, u"-83.39"_s}}, u"123456789012,34"_s, u"-83,39"_s},
        {{{u"TB0"_s, u"100"_s}, {u"TB1"_s, u"-100"_s}, {u"T0"_s, u"0.00"_s}}, u"0"_s, u"0"_s},
        {{{u"TB0"_s, u" 12.5 "_s}}, u"12,5"_s, u"0"_s},
        {{{u"TB0"_s, u"0.0000001"_s}, {u"T0"_s, u"1e3"_s}}, u"0,0000001"_s, u"1000"_s},
        // decimal amounts that cancel out: no binary rounding noise in the sum
        {{{u"TB0"_s, u"100.10"_s}, {u"NTB"_s, u"-100.00"_s}, {u"TB1"_s, u"-0.10"_s}, {u"T0"_s, u"0.1"_s},
          {u"T1"_s, u"0.2"_s}, {u"T2"_s, u"0.3"_s}},
         u"0"_s,
         u"0,6"_s},
        // exponent forms keep their decimal places
        {{{u"T0"_s, u"1e-3"_s}}, u"0"_s, u"0,001"_s},
        {{{u"TB0"_s, u"2.5E-2"_s}, {u"TB1"_s, u"0.0015"_s}, {u"T0"_s, u"-1e-3"_s}, {u"T1"_s, u"0.001"_s}},
         u"0,0265"_s,
         u"0"_s},
        {{{u"TB0"_s, u"0.1e1"_s}, {u"T0"_s, u"1e14"_s}}, u"1"_s, u"100000000000000"_s},
        // fifteen digits (and decimal places) are shown, more are not: the field stays empty,
        // never "inf" or noise digits
        {{{u"TB0"_s, u"999999999999999"_s}, {u"T0"_s, u"9999999999999999"_s}}, u"999999999999999"_s, u""_s},
        {{{u"TB0"_s, u"1e308"_s}, {u"TB1"_s, u"1e308"_s}, {u"T0"_s, u"123456789012345678901"_s}}, u""_s, u""_s},
        {{{u"TB0"_s, u"1e15"_s}, {u"T0"_s, u"0.1234567890123456"_s}}, u""_s, u""_s},
        {{{u"TB0"_s, u"1e400"_s}, {u"NTB"_s, u"-1e400"_s}, {u"TB1"_s, u"1.5"_s}, {u"T0"_s, u"1e-999"_s}},
         u""_s,
         u""_s},
        {{{u"TB0"_s, u"1e30"_s}, {u"NTB"_s, u"-1e30"_s}, {u"TB1"_s, u"0.25"_s}}, u"0,25"_s, u"0"_s},
        {{{u"TB0"_s, u"1e-15"_s}, {u"T0"_s, u"1e-16"_s}}, u"0,000000000000001"_s, u""_s},
    };
    for (const Pripad& p : pripady) {
        DataQr d;
        QString popis;
        for (const auto& [k, v] : p.hodnoty) {
            // The keys used here occur once in the table, so the search is unambiguous. It returns
            // -1 for an unknown key, so a new case must spell its keys exactly as the table does.
            d[d.najdi(k)].hodnota = v;
            popis += k + u'=' + v + u' ';
        }
        SCOPED_TRACE(popis.toStdString());
        FormularMapa f;
        ukaz_dataqr(d, f, {});
        EXPECT_EQ(f.text(Pole::Zaklad), p.zaklad);
        EXPECT_EQ(f.text(Pole::Dph), p.dph);
    }
}

TEST(UkazDataqr, AmountNotANumberEndsTheDisplayAfterEarlierFields) {
    // The blank text is an error although an empty value is simply skipped. "1.000,50" fails
    // because a thousands separator is not understood, and "12 345" because of the space inside;
    // spaces around a number are accepted, as the sums test shows.
    for (const QString& spatne : {u"abc"_s, u"1.000,50"_s, u"12 345"_s, u" "_s, u"1,2,3"_s}) {
        SCOPED_TRACE(spatne.toStdString());
        // One key from the bases, one from the taxes and the amount outside both groups, so that
        // the error is seen wherever the bad text stands among the summed entries.
        for (const char* klic : {"TB1", "T2", "NTB"}) {
            DataQr d;
            d[16].hodnota = u"F-17"_s;     // ID, before the amounts
            d[24].hodnota = u"12345678"_s; // INI, before the amounts
            d[1].hodnota = u"10.5"_s;      // AM
            d[d.najdi(QString::fromLatin1(klic))].hodnota = spatne;
            FormularMapa f;
            try {
                // INI is filled while no look-up function is given. The display must cope with
                // that and write the company ID without a supplier name.
                ukaz_dataqr(d, f, {});
                ADD_FAILURE() << "no conversion error for " << klic;
            } catch (const ChybaPrevodu& e) {
                // The message quotes the text after points were turned into commas, so "1.000,50"
                // is reported as "1,000,50". The expected text has to be converted the same way.
                QString zobrazene = spatne;
                zobrazene.replace(u'.', u',');
                EXPECT_EQ(e.zprava(), u"\"%1\" není platné číslo."_s.arg(zobrazene));
            }
            // Fields written before the failure stay in the form. Base and tax are absent from the
            // map, not "0", because the error comes up before either of them is written; that
            // holds for a bad T2 as well.
            const QMap<Pole, QString> ocekavane{
                {Pole::Evcislo, u"F-17"_s}, {Pole::Ico, u"12345678"_s}, {Pole::Celkem, u"10,5"_s}};
            EXPECT_EQ(f.hodnoty(), ocekavane) << klic;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The QR data file

TEST(QrDataFile, FormatByteForByte) {
    DataQr d;
    // The four lengths cover the value column of 70 characters: shorter, longer, accented and
    // exactly full. The expected padding follows from them: 70 - 24 = 46 spaces for the first and
    // 70 - 13 = 57 for the accented one.
    d[0].hodnota = u"CZ5855000000001265098001"_s; // 24 characters
    d[1].hodnota = QString(75, u'9');             // longer than its column
    d[4].hodnota = u"Žluťoučký kůň"_s;            // 13 characters
    d[15].hodnota = QString(70, u'u');            // exactly its column
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString soubor = dir.filePath(u"doklad.txq"_s);
    uloz_qdata(d, soubor);
    const QByteArray obsah = precti(soubor);

    ASSERT_TRUE(obsah.endsWith("\r\n"));
    EXPECT_FALSE(obsah.startsWith("\xEF\xBB\xBF"));
    // Splitting at the line feed leaves the carriage return at the end of each piece. The next
    // checks rely on that to prove that every line ends in exactly one pair and holds no other
    // carriage return.
    QList<QByteArray> radky = obsah.split('\n');
    ASSERT_EQ(radky.size(), 43); // 42 lines and the empty rest after the last line end
    EXPECT_TRUE(radky.last().isEmpty());
    radky.removeLast();
    for (const QByteArray& r : radky) {
        EXPECT_TRUE(r.endsWith('\r'));
        EXPECT_FALSE(r.chopped(1).contains('\r'));
    }
    // Puts back the line feed that the split removed, so the expected lines below can be written
    // out with their full line end.
    const auto radek = [&](int i) -> QByteArray { return radky[i] + '\n'; };

    // The key with its colon fills 8 characters, the value 70, then the description follows.
    // Accented letters are single bytes as in Windows-1250. The literals are cut after each hex
    // escape because C++ takes all hex digits that follow into the escape: "\xE8" directly
    // followed by "et" would be read as a longer number.
    EXPECT_EQ(radek(0), QByteArray(QByteArray("ACC:    CZ5855000000001265098001") + QByteArray(46, ' ') +
                                   "\xDA"
                                   "\xE8"
                                   "et\r\n"));
    // A value longer than its column is not cut: all 75 digits are written and the description
    // follows directly, shifted by 5 characters. The fixed columns therefore hold only for values
    // of up to 70 characters.
    EXPECT_EQ(radek(1), QByteArray(QByteArray("AM:     ") + QByteArray(75, '9') + "Celkem\r\n"));
    EXPECT_EQ(radek(2), QByteArray(QByteArray("CC:     ") + QByteArray(70, ' ') +
                                   "M"
                                   "\xEC"
                                   "na\r\n"));
    // The padding is counted in characters, 13 + 57 = 70. With a single byte for each letter the
    // line has the same length in bytes.
    EXPECT_EQ(radek(4), QByteArray(QByteArray("RN:     ") +
                                   "\x8E"
                                   "lu"
                                   "\x9D"
                                   "ou"
                                   "\xE8"
                                   "k"
                                   "\xFD"
                                   " k"
                                   "\xF9"
                                   "\xF2" +
                                   QByteArray(57, ' ') +
                                   "P"
                                   "\xF8"
                                   "\xED"
                                   "jemce\r\n"));
    EXPECT_EQ(radek(10), QByteArray(QByteArray("X-PER:  ") + QByteArray(70, ' ') +
                                    "Dny opak.ne"
                                    "\xFA"
                                    "sp.platby\r\n"));
    // A value of exactly 70 characters gets no space before the description, so a reader of the
    // file has to go by the column and not look for a separator.
    EXPECT_EQ(radek(15), QByteArray(QByteArray("X-URL:  ") + QByteArray(70, 'u') +
                                    "URL pro vl.pot"
                                    "\xF8"
                                    "ebu\r\n"));
    EXPECT_EQ(radek(18), QByteArray(QByteArray("TP:     ") + QByteArray(70, ' ') +
                                    "Pln"
                                    "\xEC"
                                    "n 0/1/2 b"
                                    "\xEC"
                                    "\x9E"
                                    "./PDP/sm"
                                    "\xED"
                                    "\x9A"
                                    ".\r\n"));
    EXPECT_EQ(radek(28), QByteArray(QByteArray("DPPD:   ") + QByteArray(70, ' ') +
                                    "Datum povinn.p"
                                    "\xF8"
                                    "izn.da"
                                    "\xF2"
                                    "\r\n"));
    // The second X-URL entry, with a description of its own. The line shows that repeated keys are
    // written separately and in table order.
    EXPECT_EQ(radek(41), QByteArray(QByteArray("X-URL:  ") + QByteArray(70, ' ') +
                                    "URL dal"
                                    "\x9A"
                                    "\xED"
                                    " "
                                    "\xFA"
                                    "daje fa\r\n"));
}

TEST(QrDataFile, LinesMatchTheTable) {
    DataQr d;
    // Entry 36 is NTB. One filled value among empty ones is enough to check the value column,
    // because the loop compares it on every line.
    d[36].hodnota = u"12.00"_s;
    const QStringList radky = text_qdata(d);
    ASSERT_EQ(radky.size(), DataQr::pocet);
    for (int i = 0; i < DataQr::pocet; ++i) {
        // Checks the column limits on the text before it is encoded: characters 0 to 7 are the
        // key, 8 to 77 the value, the rest the description. Trimming the value works here because
        // the test value has no outer spaces of its own.
        EXPECT_EQ(radky[i].left(8), QString(d[i].klic + u':').leftJustified(8)) << i;
        EXPECT_EQ(radky[i].mid(8, 70).trimmed(), d[i].hodnota) << i;
        EXPECT_EQ(radky[i].mid(78), d[i].popis) << i;
    }
}

TEST(QrDataFile, ValueWithLineBreaksStaysOnItsLine) {
    DataQr d;
    // Holds the three kinds of line break. The pair becomes one space, and so does a single line
    // feed or carriage return, which gives "FV 2024 17 " with the last space kept. Left as they
    // are, the breaks would add lines and the position of a line would no longer tell its entry.
    d[16].hodnota = u"FV\r\n2024\n17\r"_s;
    const QStringList radky = text_qdata(d);
    ASSERT_EQ(radky.size(), DataQr::pocet);
    EXPECT_EQ(radky[16], u"ID:     "_s + u"FV 2024 17 "_s.leftJustified(70) + d[16].popis);
}

TEST(QrDataFile, UnwritablePathIsAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory "chybi" does not exist inside the temporary one, so the file cannot be
    // created. The failure must reach the caller as an exception, as the call gives no other sign.
    EXPECT_THROW(uloz_qdata(DataQr(), dir.filePath(u"chybi/doklad.txq"_s)), Chyba);
}

} // namespace
