// The ISDOC reader: fixtures are written by the tests as text.
#include "core/common/chyba.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/isdoc.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// The plain amounts 1.11, 2.22 and 3.33 are the same in each subtotal, so a reader that took them
// would give values no test expects. The percentage is the first argument but stands last in the
// element, after the amounts, which is why %1 follows %2 to %4 in the text.
QString podsazba(const QString& procento, const QString& zaklad, const QString& dan, const QString& celkem) {
    // The plain amounts differ from the difference amounts: the reader must take the latter.
    return u"<TaxSubTotal>"
           u"<TaxableAmount>1.11</TaxableAmount><TaxAmount>2.22</TaxAmount><TaxInclusiveAmount>3.33</"
           u"TaxInclusiveAmount>"
           u"<AlreadyClaimedTaxableAmount>0</AlreadyClaimedTaxableAmount>"
           u"<DifferenceTaxableAmount>%2</DifferenceTaxableAmount>"
           u"<DifferenceTaxAmount>%3</DifferenceTaxAmount>"
           u"<DifferenceTaxInclusiveAmount>%4</DifferenceTaxInclusiveAmount>"
           u"<TaxCategory><Percent>%1</Percent><VATApplicable>true</VATApplicable></TaxCategory>"
           u"</TaxSubTotal>"_s.arg(procento, zaklad, dan, celkem);
}

// An ISDOC invoice made of named parts; a test replaces parts (an empty text drops the element).
class Faktura {
  public:
    // Each key names a placeholder written as {KEY}, and a part may hold placeholders of its own:
    // PAYMENTMEANS holds PAYMENT, which holds DETAILS, which holds DUE and VS. Emptying an outer
    // part therefore removes the inner ones too. To drop a part, set it to an empty text and leave
    // the key in the map; with the key erased, the literal {KEY} would stay in the document.
    std::map<QString, QString> casti{
        {u"ID"_s, u"<ID>FV-2024-0017</ID>"_s},
        {u"ISSUE"_s, u"<IssueDate>2024-03-01</IssueDate>"_s},
        {u"TAXPOINT"_s, u"<TaxPointDate>2024-02-29</TaxPointDate>"_s},
        {u"PARTY"_s,
         u"<Party>{PARTYID}{PARTYNAME}<PostalAddress><StreetName>Hlavní</StreetName></PostalAddress>"
         u"{PARTYTAX}</Party>"_s},
        {u"PARTYID"_s, u"<PartyIdentification><UserID>x</UserID><ID>12345678</ID></PartyIdentification>"_s},
        {u"PARTYNAME"_s, u"<PartyName><Name>Dodavatel Říčany s.r.o.</Name></PartyName>"_s},
        {u"PARTYTAX"_s, u"<PartyTaxScheme><CompanyID>CZ12345678</CompanyID><TaxScheme>VAT</TaxScheme>"
                        u"</PartyTaxScheme>"_s},
        {u"SUBTOTALS"_s, podsazba(u"21"_s, u"826.45"_s, u"173.55"_s, u"1000.00"_s)},
        {u"TAXAMOUNT"_s, u"<TaxAmount>173.55</TaxAmount>"_s},
        {u"EXCL"_s, u"<TaxExclusiveAmount>826.45</TaxExclusiveAmount>"_s},
        {u"INCL"_s, u"<TaxInclusiveAmount>1000.00</TaxInclusiveAmount>"_s},
        {u"PAYMENTMEANS"_s, u"<PaymentMeans>{PAYMENT}</PaymentMeans>"_s},
        {u"PAYMENT"_s, u"<Payment><PaidAmount>1000.00</PaidAmount><PaymentMeansCode>42</PaymentMeansCode>"
                       u"{DETAILS}</Payment>"_s},
        {u"DETAILS"_s, u"<Details>{DUE}<ID>1234567890/0100</ID>{VS}</Details>"_s},
        {u"DUE"_s, u"<PaymentDueDate>2024-03-15</PaymentDueDate>"_s},
        {u"VS"_s, u"<VariableSymbol>20240017</VariableSymbol>"_s},
    };
    // Kept apart from the parts because it precedes the root element; the DOCTYPE test puts its
    // declarations here.
    QString prolog = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;

    // The customer party, the invoice line and the payment details carry identifiers of their own
    // (99999999, 1, 1234567890/0100). The expected values are all different from these, so a
    // reader that picks an element by name alone, from the wrong parent, makes the comparisons
    // fail.
    QString text() const {
        QString t =
            prolog +
            u"<Invoice xmlns=\"http://isdoc.cz/namespace/2013\" version=\"6.0.1\">\n"
            u"<DocumentType>1</DocumentType>\n{ID}\n<UUID>6E1E5FA4-8FD4-4D44-9C7B-1DC5E3A6A111</UUID>\n"
            u"{ISSUE}\n{TAXPOINT}\n<VATApplicable>true</VATApplicable>\n"
            u"<LocalCurrencyCode>CZK</LocalCurrencyCode>\n"
            u"<AccountingSupplierParty>{PARTY}</AccountingSupplierParty>\n"
            u"<AccountingCustomerParty><Party><PartyIdentification><ID>99999999</ID></PartyIdentification>"
            u"<PartyName><Name>Odběratel a.s.</Name></PartyName><PartyTaxScheme><CompanyID>CZ99999999"
            u"</CompanyID></PartyTaxScheme></Party></AccountingCustomerParty>\n"
            u"<InvoiceLines><InvoiceLine><ID>1</ID><LineExtensionAmount>826.45</LineExtensionAmount>"
            u"</InvoiceLine></InvoiceLines>\n"
            u"<TaxTotal>{SUBTOTALS}{TAXAMOUNT}</TaxTotal>\n"
            u"<LegalMonetaryTotal>{EXCL}{INCL}<PayableAmount>1000.00</PayableAmount></LegalMonetaryTotal>\n"
            u"{PAYMENTMEANS}\n"
            u"</Invoice>\n"_s;
        // Passes repeat until one replaces nothing, because the map goes through its keys
        // alphabetically and an inner key can come before its outer one. With the default parts,
        // pass 1 inserts PAYMENTMEANS, pass 2 PAYMENT, pass 3 DETAILS followed by DUE and VS, and
        // pass 4 finds nothing. A part that contained its own placeholder would keep this loop
        // running for ever.
        for (bool zmena = true; zmena;) {
            zmena = false;
            for (const auto& [k, v] : casti) {
                const QString znacka = u'{' + k + u'}';
                if (t.contains(znacka)) {
                    t.replace(znacka, v);
                    zmena = true;
                }
            }
        }
        return t;
    }
};

// Every element written with the prefix "is:".
QString s_predponou(const QString& xml) {
    QString t = xml;
    // A letter must follow "<" or "</", so the XML declaration, which starts with "<?", stays as
    // it is.
    static const QRegularExpression znacka(u"<(/?)([A-Za-z])"_s);
    t.replace(znacka, u"<\\1is:\\2"_s);
    // The namespace that was the default one is now bound to the prefix; without this the prefix
    // would be undeclared and the document not well-formed for a namespace-aware parser.
    t.replace(u"xmlns=\""_s, u"xmlns:is=\""_s);
    return t;
}

// GoogleTest makes a new fixture for each test, so the directory, table and form start fresh
// there. Tests that loop over several cases share one fixture and have to reset the table and the
// form themselves.
class Isdoc : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    DataQr data;
    FormularMapa form;

    // An existing file of the same name is truncated, so the cases of a loop can reuse one name.
    // The file is closed when f goes out of scope, before the caller gets to use the path. A
    // failed write is recorded as a test failure, but the path is still returned.
    QString zapis(const QString& xml, const QString& jmeno = u"doklad.isdoc"_s) {
        const QString cesta = dir.filePath(jmeno);
        QFile f(cesta);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0)
            ADD_FAILURE() << "cannot write " << cesta.toStdString();
        return cesta;
    }
    // Exceptions from the reader pass through to the test, which decides whether they are
    // expected.
    void cti(const QString& xml) { CtiXmlIsdoc(zapis(xml), form, data); }
    // Some keys occur more than once in the table, and kolikaty counts their occurrences from
    // zero: for "DT", 0 is entry 5 and 1 is entry 29. The counter moves only on a matching key. An
    // unknown key is a test failure, so a mistyped one can't pass for an empty value.
    QString hodnota(const char* klic, int kolikaty = 0) const {
        int n = 0;
        for (int i = 0; i < DataQr::pocet; ++i)
            if (data[i].klic == QLatin1String(klic) && n++ == kolikaty)
                return data[i].hodnota;
        ADD_FAILURE() << "no key " << klic;
        return {};
    }
    // The entry's index goes into the map key, so that repeated keys stay apart ("5 DT" and "29
    // DT") and a value stored at the wrong position shows up.
    std::map<QString, QString> neprazdne() const {
        std::map<QString, QString> m;
        for (int i = 0; i < DataQr::pocet; ++i)
            if (!data[i].hodnota.isEmpty())
                m[QString::number(i) + u' ' + data[i].klic] = data[i].hodnota;
        return m;
    }
};

// What the form holds right after reading the unchanged Faktura: dates turned from 2024-03-01 into
// 01.03.2024, amounts still with the decimal point of the document. Tests copy this map and alter
// the copy. An entry with an empty text and a missing entry are different to QMap's comparison,
// and the tests rely on that to tell a field written as empty from one never written.
const QMap<Pole, QString> uplny_formular{{Pole::Varsymbol, u"20240017"_s},
                                         {Pole::Evcislo, u"FV-2024-0017"_s},
                                         {Pole::Ico, u"12345678"_s},
                                         {Pole::Dic, u"CZ12345678"_s},
                                         {Pole::Firma, u"Dodavatel Říčany s.r.o."_s},
                                         {Pole::Mena, u"CZK"_s}, // LocalCurrencyCode
                                         {Pole::Vystaveno, u"01.03.2024"_s},
                                         {Pole::Plneni, u"29.02.2024"_s},
                                         {Pole::Splatnost, u"15.03.2024"_s},
                                         {Pole::Zaklad, u"826.45"_s},
                                         {Pole::Dph, u"173.55"_s},
                                         {Pole::Celkem, u"1000.00"_s}};

TEST_F(Isdoc, OneSubtotalAtStandardRate) {
    cti(Faktura().text());
    EXPECT_EQ(form.hodnoty(), uplny_formular);
    // The comparison covers the whole table, so a stray value in any other entry fails it too. The
    // due date is expected in both DT entries and the variable symbol in both X-VS and VS; dates
    // are in the form 20240315 here, unlike in the form fields.
    const std::map<QString, QString> ocekavane{
        {u"1 AM"_s, u"1000.00"_s},       {u"5 DT"_s, u"20240315"_s},   {u"11 X-VS"_s, u"20240017"_s},
        {u"16 ID"_s, u"FV-2024-0017"_s}, {u"17 DD"_s, u"20240301"_s},  {u"22 VS"_s, u"20240017"_s},
        {u"23 VII"_s, u"CZ12345678"_s},  {u"24 INI"_s, u"12345678"_s}, {u"27 DUZP"_s, u"20240229"_s},
        {u"29 DT"_s, u"20240315"_s},     {u"30 TB0"_s, u"826.45"_s},   {u"31 T0"_s, u"173.55"_s}};
    EXPECT_EQ(neprazdne(), ocekavane);

    // The display that follows in the loading pipeline.
    ukaz_dataqr(data, form, [](const QString&) { return std::optional<QString>(); });
    // The display writes amounts with a decimal comma, 826.45 becoming 826,45, so the raw contents
    // of the form had to be compared before it ran.
    EXPECT_EQ(form.text(Pole::Zaklad), u"826,45"_s);
    EXPECT_EQ(form.text(Pole::Dph), u"173,55"_s);
    EXPECT_EQ(form.text(Pole::Celkem), u"1000,00"_s);
    EXPECT_EQ(form.text(Pole::Firma), u"Dodavatel Říčany s.r.o."_s);
}

TEST_F(Isdoc, PrettyPrintedLeavesAreTrimmed) {
    // Indented documents carry line breaks around the leaf texts; none of them reaches the form,
    // the table or the one-line-per-entry QR data file.
    Faktura f;
    f.casti[u"ID"_s] = u"<ID>\n    FV-2024-0017\n  </ID>"_s;
    f.casti[u"ISSUE"_s] = u"<IssueDate>\n 2024-03-01\n</IssueDate>"_s;
    f.casti[u"VS"_s] = u"<VariableSymbol>\r\n  20240017\r\n</VariableSymbol>"_s;
    f.casti[u"PARTYNAME"_s] = u"<PartyName>\n  <Name>\n    Dodavatel Říčany s.r.o.\n  </Name>\n</PartyName>"_s;
    // The percentage is padded as well: " 21 " must still be recognised as the standard rate, or
    // TB0 below would be empty.
    f.casti[u"SUBTOTALS"_s] = podsazba(u" 21 "_s, u"\n826.45\n"_s, u"173.55"_s, u"1000.00"_s);
    cti(f.text());
    EXPECT_EQ(form.hodnoty(), uplny_formular);
    EXPECT_EQ(hodnota("TB0"), u"826.45"_s);
    // There is one text for each table entry, empty entries included. Together with the check for
    // line breaks below, this means the number of lines in the file equals the number of entries.
    EXPECT_EQ(text_qdata(data).size(), DataQr::pocet);
    for (const QString& r : text_qdata(data))
        EXPECT_FALSE(r.contains(u'\n') || r.contains(u'\r')) << r.toStdString();
}

TEST_F(Isdoc, RateBuckets) {
    struct Pripad {
        const char* nazev;
        QString podsazby;
        std::map<QString, QString> kose; // TB0..T2 that are filled
        QString zaklad, dph;             // after the display
    };
    // Where two lines fill different buckets, the display adds them up: bases 100.00 and 50.00
    // give 150, taxes 21.00 and 6.00 give 27. Two lines of the same rate are not added: the second
    // one's 2.00 and 0.42 replace 1.00 and 0.21. The line without a percentage leaves every bucket
    // empty, although it has a base of 5.
    const std::vector<Pripad> pripady{
        // The reduced rate is 12 % since 2024: its line counts as the 15 % one did.
        {"21 and 12 percent: both lines are read",
         podsazba(u"21"_s, u"100.00"_s, u"21.00"_s, u"121.00"_s) +
             podsazba(u"12"_s, u"50.00"_s, u"6.00"_s, u"56.00"_s),
         {{u"TB0"_s, u"100.00"_s}, {u"T0"_s, u"21.00"_s}, {u"TB1"_s, u"50.00"_s}, {u"T1"_s, u"6.00"_s}},
         u"150"_s,
         u"27"_s},
        // The exempt base is the QR data's "NTB", which the display adds to the base.
        {"only 0 percent", podsazba(u"0"_s, u"500.00"_s, u"0.00"_s, u"500.00"_s), {{u"NTB"_s, u"500.00"_s}},
         u"500"_s, u"0"_s},
        {"21.00 is the standard rate",
         podsazba(u"21.00"_s, u"100"_s, u"21"_s, u"121"_s),
         {{u"TB0"_s, u"100"_s}, {u"T0"_s, u"21"_s}},
         u"100"_s,
         u"21"_s},
        {"15 and 10 percent",
         podsazba(u"15"_s, u"200.00"_s, u"30.00"_s, u"230.00"_s) +
             podsazba(u"10"_s, u"10.00"_s, u"1.00"_s, u"11.00"_s),
         {{u"TB1"_s, u"200.00"_s}, {u"T1"_s, u"30.00"_s}, {u"TB2"_s, u"10.00"_s}, {u"T2"_s, u"1.00"_s}},
         u"210"_s,
         u"31"_s},
        {"a later line with the same percent overwrites",
         podsazba(u"21"_s, u"1.00"_s, u"0.21"_s, u"1.21"_s) +
             podsazba(u"21"_s, u"2.00"_s, u"0.42"_s, u"2.42"_s),
         {{u"TB0"_s, u"2.00"_s}, {u"T0"_s, u"0.42"_s}},
         u"2"_s,
         u"0,42"_s},
        {"a subtotal without percent is ignored",
         u"<TaxSubTotal><DifferenceTaxableAmount>5</DifferenceTaxableAmount><TaxCategory/></TaxSubTotal>"_s,
         {},
         u"0"_s,
         u"0"_s},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // The table and the form outlive a case; without the reset, buckets filled by the previous
        // one would count in this one.
        data.vyprazdni();
        form = FormularMapa();
        Faktura f;
        f.casti[u"SUBTOTALS"_s] = p.podsazby;
        cti(f.text());
        // The form first receives the document's own totals.
        EXPECT_EQ(form.text(Pole::Zaklad), u"826.45"_s);
        EXPECT_EQ(form.text(Pole::Dph), u"173.55"_s);
        // All seven buckets are checked, not just the filled ones; a key absent from kose means
        // the bucket has to be empty.
        for (const char* k : {"TB0", "T0", "TB1", "T1", "TB2", "T2", "NTB"}) {
            const auto it = p.kose.find(QString::fromLatin1(k));
            EXPECT_EQ(hodnota(k), it == p.kose.end() ? QString() : it->second) << k;
        }
        // From here on the form shows the sums of the buckets in place of the document's totals.
        // Those totals are 826.45 and 173.55 in every case, so the figures below can only come
        // from the buckets. Without filled buckets the result is 0, not the old total.
        ukaz_dataqr(data, form, {});
        EXPECT_EQ(form.text(Pole::Zaklad), p.zaklad);
        EXPECT_EQ(form.text(Pole::Dph), p.dph);
    }
}

// The form stays complete without the subtotals, because its base and tax come from
// TaxExclusiveAmount and the TaxAmount of the tax total. Only the rate buckets of the table remain
// empty.
TEST_F(Isdoc, NamespacePrefixReadsAllButTheSubtotals) {
    cti(s_predponou(Faktura().text()));
    EXPECT_EQ(form.hodnoty(), uplny_formular);
    EXPECT_EQ(hodnota("INI"), u"12345678"_s);
    EXPECT_EQ(hodnota("DT", 1), u"20240315"_s);
    EXPECT_EQ(hodnota("TB0"), QString());
    EXPECT_EQ(hodnota("T0"), QString());
}

// A date element that is absent, empty or blank is no error: the field is written with an empty
// text and the reading goes on to the amounts. This differs from a date with unreadable contents,
// which throws.
TEST_F(Isdoc, MissingOrEmptyDateLeavesItsFieldEmpty) {
    struct Pripad {
        const char* cast;
        QString text;
        Pole pole;
        const char* klic;
        int kolikaty;
    };
    const std::vector<Pripad> pripady{
        {"DUE", {}, Pole::Splatnost, "DT", 1},
        {"DUE", u"<PaymentDueDate></PaymentDueDate>"_s, Pole::Splatnost, "DT", 0},
        {"PAYMENTMEANS", {}, Pole::Splatnost, "DT", 1},
        {"ISSUE", u"<IssueDate/>"_s, Pole::Vystaveno, "DD", 0},
        {"ISSUE", {}, Pole::Vystaveno, "DD", 0},
        {"TAXPOINT", u"<TaxPointDate>  </TaxPointDate>"_s, Pole::Plneni, "DUZP", 0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::string(p.cast) + " = " + p.text.toStdString());
        data.vyprazdni();
        form = FormularMapa();
        Faktura f;
        f.casti[QString::fromLatin1(p.cast)] = p.text;
        ASSERT_NO_THROW(cti(f.text()));
        QMap<Pole, QString> ocekavane = uplny_formular;
        ocekavane[p.pole] = QString();
        // The variable symbol lies inside PaymentMeans, so it disappears together with the due
        // date.
        if (QByteArray(p.cast) == "PAYMENTMEANS")
            ocekavane[Pole::Varsymbol] = QString();
        EXPECT_EQ(form.hodnoty(), ocekavane);
        // Trimming lets the table entry hold blanks, while the form field above has to be exactly
        // empty.
        EXPECT_EQ(hodnota(p.klic, p.kolikaty).trimmed(), QString());
    }
}

TEST_F(Isdoc, UnreadableDateEndsTheReadingAtItsField) {
    struct Pripad {
        const char* element;
        const char* cast;
        QString datum;
        QList<Pole> nezapsane;
    };
    // The fields in the order in which the form receives them. An unreadable date stops the
    // writing at its own field, so each shorter list below begins one date later. With
    // TaxPointDate 2024-02-30, for instance, the issue date is already in the form, and the other
    // five fields are not.
    const QList<Pole> od_vystaveni{Pole::Vystaveno, Pole::Plneni, Pole::Splatnost,
                                   Pole::Zaklad,    Pole::Dph,    Pole::Celkem};
    const QList<Pole> od_plneni = od_vystaveni.mid(1);
    const QList<Pole> od_splatnosti = od_vystaveni.mid(2);
    // Besides plain nonsense, the list has a month and a day that don't exist, wrong separators,
    // and a correct date followed by a time, which is refused as well.
    const std::vector<Pripad> pripady{
        {"IssueDate", "ISSUE", u"01.03.2024"_s, od_vystaveni},
        {"IssueDate", "ISSUE", u"xyz"_s, od_vystaveni},
        {"TaxPointDate", "TAXPOINT", u"2024-13-01"_s, od_plneni},
        {"TaxPointDate", "TAXPOINT", u"2024-02-30"_s, od_plneni},
        {"TaxPointDate", "TAXPOINT", u"2024/02/29"_s, od_plneni},
        {"PaymentDueDate", "DUE", u"2024-03-15T00:00:00"_s, od_splatnosti},
        {"PaymentDueDate", "DUE", u"15"_s, od_splatnosti},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.datum.toStdString());
        data.vyprazdni();
        form = FormularMapa();
        Faktura f;
        f.casti[QString::fromLatin1(p.cast)] = u"<%1>%2</%1>"_s.arg(QString::fromLatin1(p.element), p.datum);
        // Only ChybaPrevodu is caught: an exception of an unrelated type would leave the test body
        // and fail the test. The message has to quote the date exactly as the document has it.
        try {
            cti(f.text());
            ADD_FAILURE() << "no error";
        } catch (const ChybaPrevodu& e) {
            EXPECT_EQ(e.zprava(), u"\"%1\" není platné datum."_s.arg(p.datum));
        }
        // The unwritten fields are removed, not set to empty, since the reader never got to them.
        // The fields before them keep their values, so a caller that catches this error has a
        // partly filled form.
        QMap<Pole, QString> ocekavane = uplny_formular;
        for (Pole n : p.nezapsane)
            ocekavane.remove(n);
        EXPECT_EQ(form.hodnoty(), ocekavane);
        // The table is written before the form.
        EXPECT_EQ(hodnota("INI"), u"12345678"_s);
        EXPECT_EQ(hodnota("TB0"), u"826.45"_s);
        EXPECT_EQ(hodnota("AM"), u"1000.00"_s);
    }
}

// Elements on the way to a value are required, and their absence is found before anything is
// written. Neither the form nor the table changes, whereas an unreadable date leaves the table
// filled. PaymentMeans as a whole may be absent, but once present it needs a Payment with Details.
TEST_F(Isdoc, MissingElementOnAPathEndsTheReading) {
    struct Pripad {
        QString prvek;
        const char* cast;
        QString nahrada;
    };
    // TaxCategory is missing altogether here; the empty TaxCategory in the rate test only causes
    // its line to be ignored.
    const QString bez_kategorie =
        u"<TaxSubTotal><DifferenceTaxableAmount>1</DifferenceTaxableAmount></TaxSubTotal>"_s;
    const std::vector<Pripad> pripady{
        {u"Party"_s, "PARTY", {}},
        {u"PartyIdentification"_s, "PARTYID", {}},
        {u"PartyName"_s, "PARTYNAME", {}},
        {u"TaxCategory"_s, "SUBTOTALS", bez_kategorie},
        {u"TaxAmount"_s, "TAXAMOUNT", {}},
        {u"TaxExclusiveAmount"_s, "EXCL", {}},
        {u"TaxInclusiveAmount"_s, "INCL", {}},
        {u"Payment"_s, "PAYMENT", {}},
        {u"Details"_s, "DETAILS", {}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.prvek.toStdString());
        data.vyprazdni();
        // A mark left from before the reading. The comparison at the end of the loop expects it as
        // the only value, which shows that the reader neither cleared the table nor wrote to it.
        data[0].hodnota = u"predtim"_s;
        form = FormularMapa();
        Faktura f;
        f.casti[QString::fromLatin1(p.cast)] = p.nahrada;
        try {
            cti(f.text());
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), u"V souboru ISDOC chybí prvek %1."_s.arg(p.prvek));
        }
        EXPECT_TRUE(form.hodnoty().isEmpty());
        EXPECT_EQ(neprazdne(), (std::map<QString, QString>{{u"0 ACC"_s, u"predtim"_s}}));
    }
}

// A missing last element of a path is no error, in contrast to a missing one on the way: PartyName
// without Name gives an empty company, while an invoice without PartyName is refused. The fields
// are present in the form with empty texts.
TEST_F(Isdoc, MissingLeavesGiveEmptyTexts) {
    Faktura f;
    f.casti[u"VS"_s] = QString();
    f.casti[u"PARTYNAME"_s] = u"<PartyName/>"_s;
    f.casti[u"ID"_s] = QString();
    cti(f.text());
    QMap<Pole, QString> ocekavane = uplny_formular;
    ocekavane[Pole::Varsymbol] = QString();
    ocekavane[Pole::Firma] = QString();
    ocekavane[Pole::Evcislo] = QString();
    EXPECT_EQ(form.hodnoty(), ocekavane);
    EXPECT_EQ(hodnota("X-VS"), QString());
    EXPECT_EQ(hodnota("VS"), QString());
    EXPECT_EQ(hodnota("ID"), QString());
}

TEST_F(Isdoc, NotWellFormed) {
    // In order: a closing tag that doesn't match, a document that ends too early, text that isn't
    // XML, and an empty file.
    const std::vector<QString> texty{
        u"<Invoice><ID>1</Invoice>"_s,
        u"<?xml version=\"1.0\"?>\n<Invoice>\n<ID>1</ID>\n"_s,
        u"toto není XML"_s,
        QString(),
    };
    for (const QString& t : texty) {
        SCOPED_TRACE(t.toStdString());
        form = FormularMapa();
        // Qt's own parser runs over the same bytes to supply the error text that the message must
        // contain, so the test doesn't depend on the wording of a Qt version. The loop ends at the
        // error, because atEnd() is true then too.
        QXmlStreamReader r(t.toUtf8());
        while (!r.atEnd())
            r.readNext();
        // Confirms that the sample really is malformed; otherwise the comparison with an empty
        // error text below would prove nothing.
        ASSERT_TRUE(r.hasError());
        try {
            cti(t);
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().startsWith(u"Soubor ISDOC "_s)) << e.zprava().toStdString();
            EXPECT_TRUE(e.zprava().contains(r.errorString())) << e.zprava().toStdString();
        }
        EXPECT_TRUE(form.hodnoty().isEmpty());
    }
}

TEST_F(Isdoc, MissingFileIsAnError) {
    EXPECT_THROW(CtiXmlIsdoc(dir.filePath(u"nic.isdoc"_s), form, data), Chyba);
    EXPECT_TRUE(form.hodnoty().isEmpty());
}

// A named pipe or a device given as the ISDOC file is never opened (it could block or read
// without end).
TEST_F(Isdoc, OnlyARegularFileIsRead) {
    // Opening a pipe for reading waits until somebody opens it for writing. Nobody does here, so a
    // reader that opened it in the usual way would hang the test.
    const QString roura = dir.filePath(u"roura.isdoc"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(roura).constData(), 0600), 0);
    const QString nuly = dir.filePath(u"nuly.isdoc"_s);
    // The path is a link, so the check has to look at the target. The message, on the other hand,
    // names the path that was passed in.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, nuly));
    for (const QString& soubor : {roura, nuly}) {
        try {
            CtiXmlIsdoc(soubor, form, data);
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), u"Soubor ISDOC %1 není obyčejný soubor."_s.arg(soubor));
        }
    }
    EXPECT_TRUE(form.hodnoty().isEmpty());
}

// Watches a file for being opened or read.
class Hlidac {
  public:
    // The descriptor is non-blocking so that asking for events returns at once when there are
    // none. inotify reports only what happens after the watch is added, so the object must be
    // created after the file is written and before the code under test runs.
    explicit Hlidac(const QString& soubor) {
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0)
            m_wd = inotify_add_watch(m_fd, QFile::encodeName(soubor).constData(), IN_OPEN | IN_ACCESS);
    }
    ~Hlidac() {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool funguje() const { return m_fd >= 0 && m_wd >= 0; }
    // Reading takes the waiting events out of the queue, so a second call tells only about what
    // happened since the first. With nothing waiting, read() returns -1 and the answer is false.
    bool otevreno() {
        char buf[4096];
        return read(m_fd, buf, sizeof buf) > 0;
    }

  private:
    int m_fd = -1;
    int m_wd = -1;
};

// Any DOCTYPE is refused before anything in it is read or expanded; the file is named.
TEST_F(Isdoc, DoctypeIsRefused) {
    // These two files are targets for the external references below. Their contents never matter
    // to the result, only whether somebody opens them.
    const QString tajne = zapis(u"TAJNY-OBSAH-4711"_s, u"tajne.txt"_s);
    const QString dtd = zapis(u"<!ENTITY nazev \"Z-DTD-4711\">"_s, u"vnejsi.dtd"_s);
    const QString url_tajne = u"file://"_s + tajne;
    const QString url_dtd = u"file://"_s + dtd;
    // Many uses of one large internal entity: expanded, it would take gigabytes.
    const QString velka = u"<!DOCTYPE Invoice [<!ENTITY v \"%1\">]>\n"_s.arg(QString(4000, u'x'));
    // Each use takes three characters, so the text has 300,000 of them; it goes into two elements,
    // and the file stays far below the size limit of 8 MiB. The refusal must therefore come from
    // the DOCTYPE. Expanded, each element would hold 100,000 times 4,000, that is 400 million
    // characters.
    QString pouziti;
    for (int i = 0; i < 100000; ++i)
        pouziti += u"&v;"_s;

    struct Pripad {
        const char* nazev;
        QString prolog;
        QString id; // the text of the document number
    };
    // The forms cover general and parameter entities, external and internal ones, and a bare
    // DOCTYPE that declares nothing. In the parameter entity text, arg() replaces only %1; "% p"
    // and "%p;" have no digit after the percent sign and stay.
    const std::vector<Pripad> pripady{
        {"external general entity",
         u"<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY xxe SYSTEM \"%1\">]>\n"_s.arg(url_tajne),
         u"&xxe;"_s},
        {"external DTD", u"<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice SYSTEM \"%1\">\n"_s.arg(url_dtd),
         u"&nazev;"_s},
        {"external parameter entity",
         u"<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY % p SYSTEM \"%1\"> %p;]>\n"_s.arg(url_dtd),
         u"&nazev;"_s},
        {"internal entity",
         u"<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY firma \"Dodavatel 4711\">]>\n"_s,
         u"&firma;"_s},
        {"doctype without declarations", u"<!DOCTYPE Invoice>\n"_s, u"4711"_s},
        {"large entity used many times", velka, pouziti},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        data.vyprazdni();
        data[0].hodnota = u"predtim"_s;
        form = FormularMapa();
        Faktura f;
        f.prolog = p.prolog;
        f.casti[u"ID"_s] = u"<ID>%1</ID>"_s.arg(p.id);
        f.casti[u"PARTYNAME"_s] = u"<PartyName><Name>%1</Name></PartyName>"_s.arg(p.id);
        const QString soubor = zapis(f.text(), u"faktura s DTD.isdoc"_s);

        // Created anew in each case and after both files were written, so the test's own writing
        // doesn't count as an opening.
        Hlidac h1(tajne), h2(dtd);
        // Without working watches, the two checks for no opening would pass whatever the reader
        // did.
        ASSERT_TRUE(h1.funguje() && h2.funguje());
        try {
            CtiXmlIsdoc(soubor, form, data);
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), u"Soubor ISDOC %1 obsahuje deklaraci DOCTYPE, kterou faktura ISDOC nemá; "
                                  u"soubor nebyl načten."_s.arg(soubor));
        }
        EXPECT_FALSE(h1.otevreno());
        EXPECT_FALSE(h2.otevreno());
        EXPECT_TRUE(form.hodnoty().isEmpty());
        EXPECT_EQ(neprazdne(), (std::map<QString, QString>{{u"0 ACC"_s, u"predtim"_s}}));
    }
}

// Nesting up to 64 levels is read; deeper nesting and files over 8 MiB are refused before the
// document is built.
TEST_F(Isdoc, NestingAndSizeLimits) {
    // The invoice's own deepest path is Invoice/AccountingSupplierParty/Party/PartyIdentification/ID.
    const auto vnoreni = [](int urovni) -> QString {
        // Returns the given number of E elements, one inside the other, all of them closed.
        QString t;
        for (int i = 0; i < urovni; ++i)
            t += u"<E>"_s;
        for (int i = 0; i < urovni; ++i)
            t += u"</E>"_s;
        return t;
    };
    const auto s_rozsirenim = [](const QString& obsah) -> QString {
        Faktura f;
        // Extensions is itself at level 2, below Invoice, so the content starts at level 3: 62
        // nested elements reach exactly 64 levels and 63 reach 65.
        f.casti[u"ID"_s] = u"<ID>FV-2024-0017</ID><Extensions>"_s + obsah + u"</Extensions>"_s;
        return f.text();
    };
    const QString hloubka = u"Soubor ISDOC %1 má prvky vnořené hlouběji než 64 úrovní; soubor nebyl načten."_s;
    const QString velikost = u"Soubor ISDOC %1 je větší než 8 MB; soubor nebyl načten."_s;
    const qsizetype mez = 8 * 1024 * 1024;
    const QString zaklad = s_rozsirenim(QString());
    const auto doplnek = [&](qsizetype celkem) -> QString { // a comment that brings the file to `celkem` bytes
        // The 7 are the characters of the comment's own opening and closing marks, 4 and 3. The
        // length of the base document is taken in UTF-8 bytes because its accented letters need
        // more than one byte, while each filling space takes exactly one.
        return u"<!--"_s + QString(celkem - zaklad.toUtf8().size() - 7, u' ') + u"-->"_s;
    };

    struct Pripad {
        const char* nazev;
        QString xml;
        QString chyba; // empty: read
    };
    // The deep documents have about 700,000 bytes, so depth refuses them and not size. The cut at
    // 600,000 characters falls among the closing tags, after all the opening ones: the document is
    // malformed, yet the depth is what must be reported. The two sizes, 8,388,608 bytes and one
    // more, show that the limit itself is still accepted.
    const std::vector<Pripad> pripady{
        {"64 levels", s_rozsirenim(vnoreni(62)), {}},
        {"65 levels", s_rozsirenim(vnoreni(63)), hloubka},
        {"100000 levels", s_rozsirenim(vnoreni(100000)), hloubka},
        {"100000 levels not well-formed", s_rozsirenim(vnoreni(100000)).left(600000), hloubka},
        {"exactly 8 MiB", s_rozsirenim(doplnek(mez)), {}},
        {"one byte over 8 MiB", s_rozsirenim(doplnek(mez + 1)), velikost},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        data.vyprazdni();
        form = FormularMapa();
        const QString soubor = zapis(p.xml, u"hluboká.isdoc"_s);
        if (p.chyba.isEmpty()) {
            // Checks the arithmetic of the filling: a file that came out smaller would be read as
            // well and would say nothing about the limit.
            if (QByteArray(p.nazev).contains("MiB")) {
                ASSERT_EQ(QFileInfo(soubor).size(), mez);
            }
            EXPECT_NO_THROW(CtiXmlIsdoc(soubor, form, data));
            EXPECT_EQ(form.hodnoty(), uplny_formular);
            continue;
        }
        try {
            CtiXmlIsdoc(soubor, form, data);
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), p.chyba.arg(soubor));
        }
        EXPECT_TRUE(form.hodnoty().isEmpty());
        EXPECT_TRUE(neprazdne().empty());
    }
}

// A supplier who is not a VAT payer has no PartyTaxScheme: no DIČ, the rest is read.
TEST_F(Isdoc, NoPartyTaxSchemeLeavesTheVatNumberEmpty) {
    // Both ways of having no number are accepted: the element absent, and present without
    // CompanyID. PartyTaxScheme is thus an exception among the elements on a path, whose absence
    // otherwise ends the reading.
    for (const QString& bez : {QString(), u"<PartyTaxScheme><TaxScheme>VAT</TaxScheme></PartyTaxScheme>"_s}) {
        SCOPED_TRACE(bez.toStdString());
        form = FormularMapa();
        data.vyprazdni();
        Faktura f;
        f.casti[u"PARTYTAX"_s] = bez;
        cti(f.text());
        QMap<Pole, QString> ocekavane = uplny_formular;
        ocekavane[Pole::Dic] = QString();
        EXPECT_EQ(form.hodnoty(), ocekavane);
        EXPECT_EQ(hodnota("VII"), QString());
        EXPECT_EQ(hodnota("INI"), u"12345678"_s);
        EXPECT_EQ(hodnota("X-VS"), u"20240017"_s);
    }
}

// Several payments: the variable symbol and the due date each from the first payment carrying it.
TEST_F(Isdoc, FirstPaymentCarryingTheValues) {
    const QString hotove = u"<Payment partialPayment=\"true\"><PaidAmount>100</PaidAmount>"
                           u"<PaymentMeansCode>10</PaymentMeansCode></Payment>"_s;
    // These details have neither a symbol nor a due date, but they do have an IssueDate, which
    // must not be taken for a due date.
    const QString hotove_s_dokladem =
        u"<Payment partialPayment=\"true\"><PaidAmount>100</PaidAmount><PaymentMeansCode>10</PaymentMeansCode>"
        u"<Details><DocumentID>PPD-7</DocumentID><IssueDate>2024-03-01</IssueDate></Details></Payment>"_s;
    // The argument is put in front of the account number; an empty one gives a payment that has
    // details but carries neither of the two values.
    const auto banka = [](const QString& details) -> QString {
        return u"<Payment><PaidAmount>900</PaidAmount><PaymentMeansCode>42</PaymentMeansCode><Details>"_s +
               details + u"<ID>1234567890</ID><BankCode>0100</BankCode></Details></Payment>"_s;
    };
    const QString vs1 = u"<VariableSymbol>111999</VariableSymbol>"_s;
    const QString vs2 = u"<VariableSymbol>222888</VariableSymbol>"_s;
    const QString due1 = u"<PaymentDueDate>2024-03-20</PaymentDueDate>"_s;
    const QString due2 = u"<PaymentDueDate>2024-04-30</PaymentDueDate>"_s;

    struct Pripad {
        const char* nazev;
        QString platby;
        QString vs, splatnost;
    };
    // The two values are looked up independently. In the third case the first payment has only the
    // due date 2024-03-20, and the second has the symbol 222888 with a later date: the result
    // combines the date of the first with the symbol of the second. When no payment carries a
    // value, both fields are empty, without an error.
    const std::vector<Pripad> pripady{
        {"cash without details first", hotove + banka(due1 + vs1) + banka(due2 + vs2), u"111999"_s,
         u"20.03.2024"_s},
        {"cash with a receipt first", hotove_s_dokladem + banka(due1 + vs1), u"111999"_s, u"20.03.2024"_s},
        {"due date and symbol in different payments", banka(due1) + banka(vs2 + due2), u"222888"_s,
         u"20.03.2024"_s},
        {"only the first carries them", banka(due2 + vs2) + banka(QString()), u"222888"_s, u"30.04.2024"_s},
        {"none carries them", hotove_s_dokladem + banka(QString()), QString(), QString()},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        form = FormularMapa();
        data.vyprazdni();
        Faktura f;
        f.casti[u"PAYMENTMEANS"_s] = u"<PaymentMeans>"_s + p.platby + u"</PaymentMeans>"_s;
        cti(f.text());
        EXPECT_EQ(form.text(Pole::Varsymbol), p.vs);
        EXPECT_EQ(form.text(Pole::Splatnost), p.splatnost);
        EXPECT_EQ(hodnota("X-VS"), p.vs);
        EXPECT_EQ(hodnota("VS"), p.vs);
        // Turns the expected form date into the table's format: 20.03.2024 gives 2024, 03 and 20,
        // hence 20240320. An empty date has to stay empty. The copy is needed because remove()
        // changes the string it is called on.
        EXPECT_EQ(hodnota("DT", 1), QString(p.splatnost).remove(u'.').isEmpty()
                                         ? QString()
                                         : p.splatnost.right(4) + p.splatnost.mid(3, 2) + p.splatnost.left(2));
        EXPECT_EQ(form.text(Pole::Dic), u"CZ12345678"_s);
    }
    // Payments of which none has details: as a single payment without them.
    Faktura f;
    // A payment without details is passed over only when another one has them, as in the first
    // case above; if none does, the missing element is an error.
    f.casti[u"PAYMENTMEANS"_s] = u"<PaymentMeans>"_s + hotove + hotove + u"</PaymentMeans>"_s;
    try {
        cti(f.text());
        ADD_FAILURE() << "no error";
    } catch (const Chyba& e) {
        EXPECT_EQ(e.zprava(), u"V souboru ISDOC chybí prvek Details."_s);
    }
}

} // namespace
