// The typed inbox record: amounts, reading a real row, the conversions to and from the document
// form, BLOB columns and files, the status codes against the schema, and the control-state rules.
#include "core/common/formular.h"
#include "core/register/blob.h"
#include "core/register/castka.h"
#include "core/register/stav_okna.h"
#include "core/register/stavy.h"
#include "core/register/zaznam.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// ------------------------------------------------------------------ amounts

TEST(InboxCastka, ReadsExactDecimalTextAndRefusesTheRest) {
    // Each row holds the typed input, the text kept and the text for the form. The kept text swaps
    // the comma for a point and drops outer spaces, a plus sign and leading zeros, yet keeps the
    // decimals as typed: " 88,20 " becomes "88.20" and "007,10" becomes "7.10". The form text pads
    // to two decimals, so "5," shows as "5,00". A negative zero keeps its sign in the kept text
    // but loses it in the form. Thousands separators, exponents, units and a lone sign or comma
    // are refused.
    const struct {
        const char* vstup;
        const char* text; // nullptr: no amount
        const char* formular;
    } pripady[] = {
        {"480.50", "480.50", "480,50"},
        {"1210,5", "1210.5", "1210,50"},
        {" 88,20 ", "88.20", "88,20"},
        {"-12.30", "-12.30", "-12,30"},
        {"+7", "7", "7,00"},
        {"007,10", "7.10", "7,10"},
        {"0.00", "0.00", "0,00"},
        {"-0.00", "-0.00", "0,00"},
        {",5", "0.5", "0,50"},
        {"5,", "5", "5,00"},
        {"1234567890123.45", "1234567890123.45", "1234567890123,45"},
        {"0.0001", "0.0001", "0,0001"},
        {"", nullptr, nullptr},
        {"   ", nullptr, nullptr},
        {"-", nullptr, nullptr},
        {",", nullptr, nullptr},
        {"1.000,50", nullptr, nullptr},
        {"1 000,50", nullptr, nullptr},
        {"1e3", nullptr, nullptr},
        {"12 Kč", nullptr, nullptr},
        {"--1", nullptr, nullptr},
        {"inf", nullptr, nullptr},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.vstup);
        // The input is decoded as UTF-8 because "12 Kč" is not plain ASCII; the expected texts are
        // ASCII, so Latin-1 is enough for them.
        const std::optional<Castka> c = Castka::zTextu(QString::fromUtf8(p.vstup));
        if (!p.text) {
            EXPECT_FALSE(c.has_value());
            // A refused input leaves an empty optional, so the loop must move on before the checks
            // below dereference it.
            continue;
        }
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->text(), QString::fromLatin1(p.text));
        EXPECT_EQ(c->proFormular(), QString::fromLatin1(p.formular));
        // The database value must be of the decimal kind and carry the same text, so
        // 1234567890123.45 is passed on digit for digit.
        EXPECT_EQ(c->hodnota().druh(), DbHodnota::Druh::Desetinne);
        EXPECT_EQ(c->hodnota().textHodnota(), QString::fromLatin1(p.text));
    }
    // Equality goes by numeric value and not by text: trailing zeros, the kind of separator and
    // the sign of zero make no difference.
    EXPECT_TRUE(*Castka::zTextu(u"1.5"_s) == *Castka::zTextu(u"1,50"_s));
    EXPECT_TRUE(*Castka::zTextu(u"-0"_s) == *Castka::zTextu(u"0.00"_s));
    // These two pairs catch a comparison that is too loose: 1.5 and 1.05 differ by an inner zero,
    // 15 and 1.5 by the separator alone.
    EXPECT_FALSE(*Castka::zTextu(u"1.5"_s) == *Castka::zTextu(u"1.05"_s));
    EXPECT_FALSE(*Castka::zTextu(u"15"_s) == *Castka::zTextu(u"1.5"_s));
}

// An opened record shows its amounts with two decimals; more decimals stay as stored.
TEST(InboxCastka, TheFormShowsTwoDecimals) {
    // Zeros after the second decimal are cut, so "7.10000" shows as "7,10" and "1.2340" as
    // "1,234", while "0.001" keeps its third decimal because it is significant.
    const std::pair<const char*, const char*> pripady[] = {
        {"88.20", "88,20"},   {"3120.5", "3120,50"}, {"420", "420,00"},      {"420.00", "420,00"},
        {"-12.30", "-12,30"}, {"0.00", "0,00"},      {"-0.00", "0,00"},      {"0.001", "0,001"},
        {"1.2340", "1,234"},  {"7.10000", "7,10"},   {"1210,75", "1210,75"},
    };
    // The optional is dereferenced unchecked, so every input in this table must be a valid amount.
    for (const auto& [z, na] : pripady)
        EXPECT_EQ(Castka::zTextu(QString::fromLatin1(z))->proFormular(), QString::fromLatin1(na)) << z;
}

// ------------------------------------------------------------------ rows of the server

class InboxZaznamTest : public ::testing::Test {
  protected:
    // Runs before each test. The tests count on finding no rows of an earlier one, since several
    // insert porsken 2024000001 and then read the record back by that number.
    void SetUp() override {
        test::obnov_schema();
        m_db.nastavTrace(QString());
        m_db.nastav(test::nastaveni_testdb());
    }
    // GoogleTest builds a new fixture object for each test, so no connection state passes from one
    // test to the next.
    DbSpojeni m_db;
};

// The defaults of the schema are the codes of a new record.
TEST_F(InboxZaznamTest, SchemaDefaultsAreTheCodesOfANewRecord) {
    // Only id and porsken are given, which leaves the other columns to the schema. The id goes in
    // as 0 and must come back above 0, so the number is assigned by the server.
    m_db.prikaz(u"insert into vorna_pdf_zasobnik (id, porsken) values (0, 2024000001)"_s);
    const ZaznamZasobniku z = zaznam_z_radku(nacti_zaznam(m_db, u"2024000001"_s));
    EXPECT_EQ(z.porsken, 2024000001);
    EXPECT_GT(z.id, 0u);
    EXPECT_EQ(z.komplet, Komplet::zadne);
    EXPECT_EQ(z.odmitnuta, Odmitnuta::aktivni);
    // No porcis at all is a different state from a stored 0, which the next test reads as
    // Porcis::zruseny.
    EXPECT_FALSE(z.porcis.has_value());
    EXPECT_FALSE(z.zruseny());
    EXPECT_FALSE(z.zarazeny());
    EXPECT_FALSE(z.zaklad.has_value());
    EXPECT_TRUE(z.poznamka.isEmpty());
}

// Takes one record the whole way round: database row, typed record, form texts, a filled form and
// typed values again. A second, mostly empty row covers the cancelled state and absent values.
TEST_F(InboxZaznamTest, ARowReadsIntoTypedValuesAndBackIntoTheForm) {
    test::sql(uR"(
insert into vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo,
  dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka,
  vlozeno, mess_id) values
 (2024000002, 9999999999, 'N', 'A', '2024-03-02', '2', '87654321', '1002', 'FA/2024/2', 'CZ87654321', 'Beta a.s.',
  '1899-12-30', NULL, '2024-04-01', 3120.50, 88.20, 3208.70, 'EUR', 'Odmítnuta při převzetí: chyba',
  'Dobrý den', 'dodací list', '2024-03-02 10:11:12', '<m@x>'),
 (2024000003, 0, 'W', 'Z', NULL, '', '', '', '', '', '', NULL, NULL, NULL, NULL, NULL, NULL, 'Kč', '',
  NULL, NULL, NULL, '');
)"_s);
    const ZaznamZasobniku z = zaznam_z_radku(nacti_zaznam(m_db, u"2024000002"_s));
    // 9999999999 does not fit into 32 bits, so porcis has to stay a 64-bit number on its way from
    // the row.
    EXPECT_EQ(z.porcis, std::optional<qint64>(Porcis::odmitnuty));
    EXPECT_EQ(z.odmitnuta, Odmitnuta::pri_prevzeti);
    EXPECT_TRUE(z.poznamka.startsWith(PoznamkaSchvaleni::odmitnuta));
    EXPECT_EQ(z.doslodne, QDate(2024, 3, 2));
    EXPECT_FALSE(z.vystaveno.isValid()); // the stored empty date
    EXPECT_FALSE(z.plneni.isValid());    // NULL
    EXPECT_EQ(z.splatnost, QDate(2024, 4, 1));
    // The amounts are dereferenced right below, so a missing one has to end the test here.
    ASSERT_TRUE(z.zaklad && z.dph && z.celkem);
    EXPECT_EQ(z.zaklad->text(), u"3120.50"_s); // exact, as the server gives it
    EXPECT_EQ(z.dph->text(), u"88.20"_s);
    EXPECT_EQ(z.celkem->text(), u"3208.70"_s);
    EXPECT_EQ(z.firma, u"Beta a.s."_s);
    EXPECT_EQ(z.text_email, u"Dobrý den"_s);
    EXPECT_EQ(z.vlozeno, QDateTime(QDate(2024, 3, 2), QTime(10, 11, 12)));
    EXPECT_EQ(z.mess_id, u"<m@x>"_s);

    const QMap<Pole, QString> f = formular_ze_zaznamu(z);
    EXPECT_EQ(f.value(Pole::Doslodne), u"02.03.2024"_s);
    // The column holds 1899-12-30, but the form must show an empty text and not that date.
    EXPECT_EQ(f.value(Pole::Vystaveno), QString());
    EXPECT_EQ(f.value(Pole::Splatnost), u"01.04.2024"_s);
    EXPECT_EQ(f.value(Pole::Evcislo), u"FA/2024/2"_s);
    EXPECT_EQ(f.value(Pole::Mena), u"EUR"_s);
    // QMap::value gives an empty string for a missing key too, so the check on Vystaveno above
    // would pass without the entry; the count proves that empty fields are present in the map.
    EXPECT_EQ(f.size(), 14); // every field of the form

    const ZaznamZasobniku zrusena = zaznam_z_radku(nacti_zaznam(m_db, u"2024000003"_s));
    EXPECT_TRUE(zrusena.zruseny());
    EXPECT_EQ(zrusena.porcis, std::optional<qint64>(Porcis::zruseny));
    EXPECT_EQ(zrusena.komplet, Komplet::ceka);
    EXPECT_FALSE(zrusena.doslodne.isValid());
    EXPECT_FALSE(zrusena.celkem.has_value());
    // An absent amount shows as an empty text, not as "0,00", so that no amount and a zero amount
    // stay apart.
    EXPECT_EQ(formular_ze_zaznamu(zrusena).value(Pole::Celkem), QString());

    // The form filled from the record reads back as the same values.
    FormularMapa formular;
    vypln_formular(formular, z);
    const HodnotyFormulare h = hodnoty_formulare(formular);
    // Vystaveno and Plneni are blank in this form, so an empty list also shows that a blank date
    // is not reported as an error.
    EXPECT_TRUE(h.chybna.isEmpty());
    EXPECT_EQ(h.zaznam.doslodne, z.doslodne);
    EXPECT_EQ(h.zaznam.vystaveno, z.vystaveno);
    EXPECT_EQ(h.zaznam.splatnost, z.splatnost);
    // The amounts are compared by value, because the form may pad the decimals: a stored 3120.5
    // would come back as 3120.50.
    for (auto c : {&ZaznamZasobniku::zaklad, &ZaznamZasobniku::dph, &ZaznamZasobniku::celkem}) {
        ASSERT_TRUE((h.zaznam.*c).has_value());
        EXPECT_TRUE(*(h.zaznam.*c) == *(z.*c));
    }
    for (auto t :
         {&ZaznamZasobniku::rada, &ZaznamZasobniku::ico, &ZaznamZasobniku::varsymbol,
          &ZaznamZasobniku::evcislo, &ZaznamZasobniku::dic, &ZaznamZasobniku::firma, &ZaznamZasobniku::mena})
        EXPECT_EQ(h.zaznam.*t, z.*t);
}

// A row the accounting system filled with text that is no amount fails with a message naming the column.
TEST_F(InboxZaznamTest, AnAmountColumnThatIsNoNumberIsAConversionError) {
    // The column is a varchar so that it can hold "12 Kč", which a decimal column could not.
    m_db.prikaz(u"create table t (porsken bigint, zaklad varchar(20))"_s);
    m_db.prikaz(u"insert into t values (1, '12 Kč')"_s);
    try {
        // The record is thrown away; what counts is the exception. An exception of a type other
        // than ChybaPrevodu is not caught below and fails the test.
        zaznam_z_radku(m_db.dotaz(u"select * from t"_s)[0]);
        FAIL() << "no error";
    } catch (const ChybaPrevodu& e) {
        EXPECT_TRUE(e.zprava().contains(u"zaklad"_s)) << e.zprava().toStdString();
    }
}

TEST(InboxFormular, FieldsThatAreNoDateOrAmountAreNamed) {
    // A date needs two-digit day and month and must exist in the calendar: "1.2.2024" and
    // "31.02.2024" are errors, while "29.02.2024" passes because 2024 is a leap year. Blank dates
    // and amounts are allowed, and a text field such as Firma is not checked as a date.
    const struct {
        Pole pole;
        const char* text;
        bool chybne;
    } pripady[] = {
        {Pole::Vystaveno, "31.02.2024", true},
        {Pole::Vystaveno, "1.2.2024", true},
        {Pole::Vystaveno, "", false},
        {Pole::Vystaveno, "29.02.2024", false},
        {Pole::Doslodne, "2024-03-01", true},
        {Pole::Zaklad, "1.000,50", true},
        {Pole::Zaklad, "1000,50", false},
        {Pole::Dph, "abc", true},
        {Pole::Celkem, " ", false},
        {Pole::Celkem, "1210.75", false},
        {Pole::Firma, "31.02.2024", false},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(std::string(p.text) + " in " + nazev_pole(p.pole).toStdString());
        FormularMapa f;
        f.setText(p.pole, QString::fromUtf8(p.text));
        const HodnotyFormulare h = hodnoty_formulare(f);
        // Only one field is filled in each pass, so the list must hold exactly that field or
        // nothing; a complaint about one of the untouched fields would fail here as well.
        EXPECT_EQ(h.chybna, p.chybne ? QList<Pole>{p.pole} : QList<Pole>{});
    }
    FormularMapa f;
    f.setText(Pole::Zaklad, u"1000,50"_s);
    f.setText(Pole::Plneni, u"05.01.2024"_s);
    const HodnotyFormulare h = hodnoty_formulare(f);
    EXPECT_EQ(h.zaznam.zaklad->text(), u"1000.50"_s);
    EXPECT_EQ(h.zaznam.plneni, QDate(2024, 1, 5));
    // Fields that were never set read as no amount and an invalid date, not as zero or some
    // default day.
    EXPECT_FALSE(h.zaznam.dph.has_value());
    EXPECT_FALSE(h.zaznam.splatnost.isValid());
    // An empty date is stored as 1899-12-30.
    EXPECT_EQ(ulozene_datum(QDate()).datumHodnota(), QDate(1899, 12, 30));
    EXPECT_EQ(ulozene_datum(QDate(2024, 1, 5)).datumHodnota(), QDate(2024, 1, 5));
}

// ------------------------------------------------------------------ BLOB columns and files

QByteArray vsechny_bajty(int kolik) {
    // The step of 7 shares no factor with 256, so any 256 neighbouring bytes hold each value once
    // (0, 7, 14 and so on). Zero bytes, quotes and backslashes are therefore included, and a text
    // conversion or faulty escaping on the way to the column would show. Only the length up to
    // which i * 7 fits an int is usable.
    QByteArray b(kolik, '\0');
    for (int i = 0; i < kolik; ++i)
        b[i] = char(i * 7 % 256);
    return b;
}

TEST_F(InboxZaznamTest, AFileGoesIntoTheColumnAndBackByteForByte) {
    QTemporaryDir dir;
    m_db.prikaz(u"insert into vorna_pdf_zasobnik (id, porsken, pdf) values (0, 2024000001, 'stary')"_s);
    m_db.prikaz(u"insert into vorna_pdf_zasobnik (id, porsken, pdf) values (0, 2024000002, 'druhy')"_s);
    const QByteArray obsah = vsechny_bajty(300000);
    const QString vstup = dir.filePath(u"vstup.pdf"_s);
    test::zapis(vstup, obsah);

    // The table, the key column and the key value pick the row; the old content 'stary' must be
    // replaced in that row alone.
    doblobu(m_db, {u"vorna_pdf_zasobnik"_s, u"porsken"_s, DbHodnota::cele(2024000001)}, u"pdf"_s, vstup);

    const QString vystup = dir.filePath(u"_opravaf.pdf"_s);
    // The target file already exists, so zblobu has to replace its content and neither append to
    // it nor refuse.
    test::zapis(vystup, "starsi a delsi obsah souboru, ktery musi zmizet");
    zblobu(nacti_zaznam(m_db, u"2024000001"_s), vystup);
    QFile f(vystup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 300000-byte arrays.
    EXPECT_TRUE(f.readAll() == obsah);
    // The other row is untouched.
    EXPECT_EQ(nacti_zaznam(m_db, u"2024000002"_s).bajty(u"pdf"_s), QByteArray("druhy"));

    // A NULL column gives an empty file.
    m_db.prikaz(u"update vorna_pdf_zasobnik set pdf = null where porsken = 2024000002"_s);
    // The output file still holds the 300000 bytes of the first export, so a size of 0 proves that
    // it is emptied even when there is nothing to write.
    zblobu(nacti_zaznam(m_db, u"2024000002"_s), vystup);
    EXPECT_EQ(QFileInfo(vystup).size(), 0);
}

TEST_F(InboxZaznamTest, AFileThatCannotBeStoredLeavesTheRowAsItWas) {
    QTemporaryDir dir;
    m_db.prikaz(u"insert into vorna_pdf_zasobnik (id, porsken, pdf) values (0, 2024000001, 'stary')"_s);
    const QString soubor = dir.filePath(u"doklad.pdf"_s);
    test::zapis(soubor, "%PDF-1.4");
    const RadekTabulky radek{u"vorna_pdf_zasobnik"_s, u"porsken"_s, DbHodnota::cele(2024000001)};
    // Each case breaks one input, namely the file, the row, the table name or the column name, and
    // vZprave is the part of the message that tells these causes apart. The names with SQL in them
    // must be refused as names.
    const struct {
        const char* nazev;
        RadekTabulky radek;
        QString sloupec;
        QString soubor;
        QString vZprave;
    } pripady[] = {
        {"missing file", radek, u"pdf"_s, dir.filePath(u"neni.pdf"_s), u"neni.pdf neexistuje"_s},
        {"a folder", radek, u"pdf"_s, dir.path(), u"není obyčejný soubor"_s},
        {"no such row",
         {u"vorna_pdf_zasobnik"_s, u"porsken"_s, DbHodnota::cele(2024000009)},
         u"pdf"_s,
         soubor,
         u"není řádek"_s},
        {"table name with SQL",
         {u"vorna_pdf_zasobnik; drop table x"_s, u"porsken"_s, DbHodnota::cele(1)},
         u"pdf"_s,
         soubor,
         u"Neplatný název"_s},
        {"column name with SQL", radek, u"pdf = null, komplet"_s, soubor, u"Neplatný název"_s},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        try {
            doblobu(m_db, p.radek, p.sloupec, p.soubor);
            // ADD_FAILURE does not leave the test, unlike FAIL, so the row is still checked and
            // the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(p.vZprave)) << e.zprava().toStdString();
        }
        // Read again after every case, because a failed store must not leave the column emptied or
        // half written.
        EXPECT_EQ(nacti_zaznam(m_db, u"2024000001"_s).bajty(u"pdf"_s), QByteArray("stary"));
    }

    // A file larger than the server takes is refused before it is read, naming the file and the limit.
    const test::MaxPaket limit(1048576);
    // The connection is dropped after the limit is set, so that the next call works on a new one;
    // a MySQL session keeps the packet limit it had when it connected.
    m_db.odpoj();
    const QString velky = dir.filePath(u"velky.pdf"_s);
    // One byte over the limit, the smallest size that must be refused.
    test::zapis(velky, QByteArray(1048577, 'x'));
    try {
        doblobu(m_db, radek, u"pdf"_s, velky);
        ADD_FAILURE() << "no error";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().contains(velky)) << e.zprava().toStdString();
        EXPECT_TRUE(e.zprava().contains(u"1048577 bajtů"_s)) << e.zprava().toStdString();
        EXPECT_TRUE(e.zprava().contains(u"nejvýše 1048576 bajtů"_s)) << e.zprava().toStdString();
    }
    EXPECT_EQ(nacti_zaznam(m_db, u"2024000001"_s).bajty(u"pdf"_s), QByteArray("stary"));
    // Exactly the limit still goes in.
    const QString presne = dir.filePath(u"presne.pdf"_s);
    // A file of exactly 1048576 bytes must pass, so the size check has to refuse only what is
    // greater than the limit, and the SQL around the data must not count towards it.
    test::zapis(presne, QByteArray(1048576, 'p'));
    doblobu(m_db, radek, u"pdf"_s, presne);
    EXPECT_EQ(nacti_zaznam(m_db, u"2024000001"_s).bajty(u"pdf"_s).size(), 1048576);
}

TEST(InboxBlob, AFileThatCannotBeWrittenIsNamed) {
    QTemporaryDir dir;
    const QString soubor = dir.filePath(u"neni/slozka/_opravaf.pdf"_s);
    try {
        // An empty row is enough, since the parent folders of the path do not exist and the file
        // cannot be created.
        zblobu(DbRadek(), soubor);
        FAIL() << "no error";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().contains(soubor)) << e.zprava().toStdString();
    }
}

// ------------------------------------------------------------------ control-state rules

TEST(InboxOvladani, RecordOpeningEnablesByModeAndRecord) {
    // Both structures are filled by position, so a field added or moved in either shifts the
    // meaning of the rows. Read-only input overrides the rest: it differs from "mode N, new" in
    // the first flag alone, yet locks the fields and turns all else off. In mode N the record
    // state narrows the choice: N gives overuje and bezOvereni, W only overuje, K neither. Rows
    // that leave out bezUlozeni expect false.
    const struct {
        const char* nazev;
        PodkladOvladani p;
        OvladaniZaznamu o; // zamknoutPole, ulozit, overuje, bezOvereni, zaradit, zakazatVstup, bezUlozeni
    } pripady[] = {
        {"standalone", {false, false, u""_s, false, u"N"_s, true}, {false, true, false, false, false, true}},
        {"read-only", {true, true, u"N"_s, false, u"N"_s, true}, {true, false, false, false, false, false}},
        {"mode N, new", {false, true, u"N"_s, false, u"N"_s, true}, {false, true, true, true, true, true}},
        {"mode N, waiting",
         {false, true, u"N"_s, false, u"W"_s, true},
         {false, true, true, false, true, true}},
        {"mode N, approved",
         {false, true, u"N"_s, false, u"K"_s, true},
         {false, true, false, false, true, true}},
        {"mode N, filed",
         {false, true, u"N"_s, false, u"N"_s, false},
         {false, true, true, true, false, true}},
        {"mode W", {false, true, u"W"_s, false, u"W"_s, false}, {false, true, true, false, false, true}},
        {"mode W, a new record (filter box)",
         {false, true, u"W"_s, false, u"N"_s, true},
         {false, true, true, false, false, true}},
        {"mode K", {false, true, u"K"_s, false, u"K"_s, true}, {false, true, false, false, false, true}},
        {"record view", {false, true, u"N"_s, true, u"N"_s, true}, {false, false, true, false, true, true, true}},
        {"unknown mode", {false, true, u"X"_s, false, u"N"_s, true}, {false, true, true, true, false, true}},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.nazev);
        // The flags are compared one by one so that a failure names the flag; a new flag needs its
        // own line here.
        const OvladaniZaznamu o = ovladani_zaznamu(c.p);
        EXPECT_EQ(o.zamknoutPole, c.o.zamknoutPole);
        EXPECT_EQ(o.ulozit, c.o.ulozit);
        EXPECT_EQ(o.overuje, c.o.overuje);
        EXPECT_EQ(o.bezOvereni, c.o.bezOvereni);
        EXPECT_EQ(o.zaradit, c.o.zaradit);
        EXPECT_EQ(o.zakazatVstup, c.o.zakazatVstup);
        EXPECT_EQ(o.bezUlozeni, c.o.bezUlozeni);
    }
}

TEST(InboxOvladani, StartModesMenuAndOpening) {
    // The mode and the record number decide the layout together: no mode gives Samostatny, a mode
    // alone Schvalovani, and a mode with a number Zaznam.
    EXPECT_EQ(rozvrzeni(u""_s, u""_s), Rozvrzeni::Samostatny);
    EXPECT_EQ(rozvrzeni(u"N"_s, u""_s), Rozvrzeni::Schvalovani);
    EXPECT_EQ(rozvrzeni(u"W"_s, u"2024000005"_s), Rozvrzeni::Zaznam);
    for (const char* r : {"W", "K"})
        EXPECT_TRUE(zakazane_schvalovani(QString::fromLatin1(r))) << r;
    // The codes are case-sensitive: "w" is not barred although "W" is, and the empty and unknown
    // modes are not barred either.
    for (const char* r : {"", "N", "n", "w", "X"})
        EXPECT_FALSE(zakazane_schvalovani(QString::fromLatin1(r))) << r;
    EXPECT_TRUE(rezim_zarazeni(u"N"_s));
    EXPECT_FALSE(rezim_zarazeni(u"n"_s));

    // Without samostatny everything is off. With a record loaded, opening depends on jiny and then
    // only attaches. With none loaded, opening and vse are on whatever jiny says, and zruseny
    // follows the code "Z"; in the loaded case "Z" has no effect.
    const struct {
        bool samostatny, nacten, jiny;
        const char* odmitnuta;
        bool otevrit, jenPripojit, vse, zruseny;
    } menu[] = {
        {false, false, false, "", false, false, false, false},
        {true, true, false, "", false, false, false, false},
        {true, true, true, "Z", true, true, false, false},
        {true, false, false, "", true, false, true, false},
        {true, false, true, "Z", true, false, true, true},
        {true, false, false, "A", true, false, true, false},
    };
    for (const auto& m : menu) {
        const MenuPrehledu v =
            menu_prehledu(m.samostatny, m.nacten, m.jiny, QString::fromLatin1(m.odmitnuta));
        EXPECT_EQ(v.otevrit, m.otevrit);
        EXPECT_EQ(v.jenPripojit, m.jenPripojit);
        EXPECT_EQ(v.vse, m.vse);
        EXPECT_EQ(v.zruseny, m.zruseny);
    }
    EXPECT_EQ(popis_zobrazeni(true), u"zobrazit záznam"_s);
    EXPECT_EQ(popis_zobrazeni(false), u"zobrazit, nebo opravit záznam"_s);
    EXPECT_TRUE(lze_otevrit_zaznam(false, false));
    // Either argument alone is enough to bar opening.
    EXPECT_FALSE(lze_otevrit_zaznam(true, false));
    EXPECT_FALSE(lze_otevrit_zaznam(false, true));

    StavOkna s;
    s.jen_cteni = s.rusi = s.jiny_doklad = true;
    s.vycisti();
    EXPECT_FALSE(s.jen_cteni || s.rusi);
    EXPECT_TRUE(s.jiny_doklad); // clearing leaves the other-document flag
}

TEST(InboxOvladani, StyleIndexIsStoredInTheSettingsFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"vornafpdf.ini"_s);
    // The file does not exist yet, and reading it must give style 0 and not an error.
    EXPECT_EQ(cti_styl(ini), 0);
    test::zapis(ini, "[Mail]\r\nEmailuser=x\r\n[TForm1]\r\nAktivni_skin=4\r\n");
    EXPECT_EQ(cti_styl(ini), 4);
    // Read, advance and write back in one step: the stored 4 becomes 5.
    zapis_styl(ini, dalsi_styl(cti_styl(ini)));
    EXPECT_EQ(cti_styl(ini), 5);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Emailuser=x")); // the other keys stay
    // The folder is missing, so the write must throw; otherwise the choice of style would be lost
    // without notice.
    EXPECT_THROW(zapis_styl(dir.filePath(u"neni/vornafpdf.ini"_s), 1), Chyba);
}

} // namespace
