// Supplier look-ups against the test database, the phone QR action and the supply date default.
#include "core/database/db.h"
#include "core/common/dialogy_test.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/dodavatel.h"
#include "flows/doklad/telefon.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorna;

namespace {

// ---------------------------------------------------------------------------------------------
// Supply date default (no database)

TEST(DoplnPlneni, SupplyDateDefault) {
    // One row gives the issue date, the supply date before the call and the supply date expected
    // after it.
    struct Pripad {
        QString vystaveno, plneni, vysledek;
    };
    const std::vector<Pripad> pripady{
        {u"15.03.2024"_s, QString(), u"15.03.2024"_s},
        {u"15.03.2024"_s, u"  .  .    "_s, u"15.03.2024"_s}, // the bare edit mask
        {u"15.03.2024"_s, u"01.03.2024"_s, u"01.03.2024"_s},
        {QString(), QString(), QString()},
        {u"  .  .    "_s, u"01.03.2024"_s, u"01.03.2024"_s},
    };
    for (const Pripad& p : pripady) {
        // Both fields are set even when the value is a null string, so the form holds two entries
        // in each case. The size check below then shows that the call adds no further field.
        FormularMapa f;
        f.setText(Pole::Vystaveno, p.vystaveno);
        f.setText(Pole::Plneni, p.plneni);
        dopln_plneni(f);
        EXPECT_EQ(f.text(Pole::Plneni), p.vysledek)
            << p.vystaveno.toStdString() << " / " << p.plneni.toStdString();
        EXPECT_EQ(f.text(Pole::Vystaveno), p.vystaveno);
        EXPECT_EQ(f.hodnoty().size(), 2);
    }
}

// The second call finds the supply date already filled with 15.03.2024 and leaves it, so moving
// the issue date to 20.03.2024 has no effect. The default is copied once, not linked.
TEST(DoplnPlneni, LaterChangeDoesNotFollow) {
    FormularMapa f;
    f.setText(Pole::Vystaveno, u"15.03.2024"_s);
    dopln_plneni(f);
    f.setText(Pole::Vystaveno, u"20.03.2024"_s);
    dopln_plneni(f);
    EXPECT_EQ(f.text(Pole::Plneni), u"15.03.2024"_s);
}

// ---------------------------------------------------------------------------------------------
// Database

class RecognitionDb : public ::testing::Test {
  protected:
    // The static flag lives in this one function, which derived fixtures inherit, so the schema is
    // rebuilt once per process. The tables below are reset before every test instead.
    void SetUp() override {
        static bool schema = false;
        if (!schema) {
            test::obnov_schema();
            schema = true;
        }
        // The work table is dropped and recreated rather than emptied because a test may have
        // dropped it. It takes its columns from vorna_message.
        test::sql(u"delete from vorna_hla; delete from adresar;"
                  u"drop table if exists _nmess; create table _nmess like vorna_message;"_s);
        db.nastav(test::nastaveni_testdb());
        db.nastavTrace(m_trace.filePath(u"monitor.sql"_s));
    }
    DbSpojeni db;

    // Statements on the address book written to the trace so far.
    int pocetDotazuAdresare() const {
        // The count is cumulative and a trace file that cannot be opened counts as 0, so callers
        // take the difference between two readings. It matches the literal text "from adresar", so
        // it depends on how the query is spelled, including letter case.
        QFile f(m_trace.filePath(u"monitor.sql"_s));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count("from adresar"));
    }

  private:
    QTemporaryDir m_trace;
};

TEST_F(RecognitionDb, SupplierFromVornaHlaLowestId) {
    // Id 7 is inserted before id 3 for the same IČ, so taking the first inserted row would give
    // the wrong name. The seven-digit '1234567' has the lowest id of all and would win if a prefix
    // were enough to match.
    test::sql(u"insert into vorna_hla (id, ico, dodavatel) values "
              u"(7, '12345678', 'Pozdější s.r.o.'), (3, '12345678', 'Žluťoučký kůň a.s.'),"
              u"(5, '87654321', 'Jiný'), (9, '11111111', ''), (1, '1234567', 'Kratší');"_s);
    EXPECT_EQ(dodavatel_z_hla(db, u"12345678"_s), std::optional<QString>(u"Žluťoučký kůň a.s."_s));
    EXPECT_EQ(dodavatel_z_hla(db, u"87654321"_s), std::optional<QString>(u"Jiný"_s));
    // A row with an empty name is a hit holding an empty string, which differs from nullopt, the
    // answer when no row matches.
    EXPECT_EQ(dodavatel_z_hla(db, u"11111111"_s), std::optional<QString>(QString()));
    EXPECT_EQ(dodavatel_z_hla(db, u"99999999"_s), std::nullopt);
    // The quotes have to be treated as part of the value. Pasted into the statement text, they
    // would make the condition true for every row and some supplier would come back.
    EXPECT_EQ(dodavatel_z_hla(db, u"' or '1'='1"_s), std::nullopt);
    EXPECT_EQ(dodavatel_z_hla(db, QString()), std::nullopt);

    // Through the display of a QR code with the issuer's company ID.
    DataQr d;
    // X-INV carries a nested record whose own asterisks are written as %2A, since a bare one would
    // end the outer field. Decoded, it contains INI:12345678, the company ID checked below.
    ASSERT_TRUE(nacti_qrkod(d, {u"SPD*1.0*AM:1*X-INV:SID%2A1.0%2AINI:12345678*"_s}));
    FormularMapa f;
    // The name already in the form is there to be replaced: the look-up result wins over it.
    f.setText(Pole::Firma, u"z ISDOC"_s);
    ukaz_dataqr(d, f, [this](const QString& ico) { return dodavatel_z_hla(db, ico); });
    EXPECT_EQ(f.text(Pole::Ico), u"12345678"_s);
    EXPECT_EQ(f.text(Pole::Firma), u"Žluťoučký kůň a.s."_s);
}

TEST_F(RecognitionDb, SupplierFromAddressBook) {
    test::sql(
        u"insert into adresar (id, ico, nazevpodni, kod_platce, lic_vnitro) values "
        u"(10, '11111111', 'Vnitřní', 'CZ11111111', 'N'),"
        u"(20, '22222222', 'Vyšší id', 'CZ2', 'A'), (15, '22222222', 'Nižší id s.r.o.', 'CZ22222222', 'A'),"
        u"(30, '33333333', 'Bez příznaku', 'CZ3', NULL),"
        u"(40, '44444444', 'Neplátce', '', 'A'),"
        u"(50, '55555555', 'Odmítnutý', 'CZ5N', 'N'), (51, '55555555', 'Použitý', 'CZ55555555', 'X');"_s);
    // The fields before the call come first, then those expected after it. A null firma_po means
    // the supplier stays as it was, while a null dic_po really demands an empty DIČ.
    struct Pripad {
        const char* nazev;
        QString ico, dic, firma;  // before
        QString dic_po, firma_po; // after
        // False where the call must stop before the query: the supplier is already filled, or the
        // IČ is blank. A supplier of spaces only still counts as unfilled.
        bool dotaz = true;        // the address book is asked
    };
    const std::vector<Pripad> pripady{
        {"only rows flagged N", u"11111111"_s, u"CZ0"_s, {}, u"CZ0"_s, {}},
        {"lower id wins", u"22222222"_s, {}, {}, u"CZ22222222"_s, u"Nižší id s.r.o."_s},
        {"row without the flag", u"33333333"_s, u"CZ0"_s, {}, u"CZ0"_s, {}},
        {"empty VAT ID empties DIČ", u"44444444"_s, u"CZ999"_s, {}, {}, u"Neplátce"_s},
        {"a lower row flagged N is passed over", u"55555555"_s, {}, u"   "_s, u"CZ55555555"_s, u"Použitý"_s},
        {"supplier already filled", u"22222222"_s, {}, u"Ruční"_s, {}, u"Ruční"_s, false},
        {"not in the address book", u"99999999"_s, u"CZ1"_s, {}, u"CZ1"_s, {}},
        {"blank IČ", u"   "_s, u"CZ1"_s, {}, u"CZ1"_s, {}, false},
        {"IČ that is not a value", u"' or ''='"_s, u"CZ1"_s, {}, u"CZ1"_s, {}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        FormularMapa f;
        f.setText(Pole::Ico, p.ico);
        f.setText(Pole::Dic, p.dic);
        f.setText(Pole::Firma, p.firma);
        // Read before the call, because the trace also holds the statements of the earlier cases.
        // The difference must be exactly 0 or 1, so a repeated query would fail too.
        const int dotazu = pocetDotazuAdresare();
        dopln_dodavatele(db, f);
        EXPECT_EQ(pocetDotazuAdresare() - dotazu, p.dotaz ? 1 : 0);
        EXPECT_EQ(f.text(Pole::Ico), p.ico);
        EXPECT_EQ(f.text(Pole::Dic), p.dic_po);
        // Only the supplier falls back to its earlier value. For IČ 44444444 the DIČ goes from
        // CZ999 to empty, and a similar fallback there would hide that.
        EXPECT_EQ(f.text(Pole::Firma), p.firma_po.isNull() ? p.firma : p.firma_po);
        EXPECT_EQ(f.hodnoty().size(), 3);
    }
}

// ---------------------------------------------------------------------------------------------
// The phone action

class TlfokAkce : public RecognitionDb {
  protected:
    // Kept apart from the trace directory of the base fixture, so that soubory() lists only
    // documents and what the action writes beside them.
    QTemporaryDir dir;
    DataQr data;
    FormularMapa form;
    ZkusebniDialogy dialogy;

    // The returned callable captures the fixture and queries its connection, so it must not
    // outlive the test.
    HledaniDodavatele hla() {
        return [this](const QString& ico) { return dodavatel_z_hla(db, ico); };
    }
    QString pdf(const QString& jmeno) {
        const QString cesta = dir.filePath(jmeno);
        QFile f(cesta);
        // Opening for writing truncates, so repeated calls restore the same content. ADD_FAILURE
        // is used because the fatal form needs a function returning void. The file is closed on
        // return, before the caller uses the path.
        if (!f.open(QIODevice::WriteOnly) || f.write("%PDF-1.4 puvodni") < 0)
            ADD_FAILURE() << "cannot write " << cesta.toStdString();
        return cesta;
    }
    static QByteArray obsah(const QString& cesta) {
        QFile f(cesta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden files are included so that a stray leftover would show up. Sorting by name lets tests
    // compare whole lists and pick entries by index.
    QStringList soubory() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(TlfokAkce, NoCodeShowsTheErrorBox) {
    for (const QString& plneni : {QString(), u"insert into _nmess (mess_id, nazev_pdf) values ('m1', 'doklad.pdf');"_s,
                                  u"insert into _nmess (mess_id, nazev_pdf, android) values ('m1', 'doklad.pdf', '');"_s,
                                  // another workstation's document has a code, this one's none
                                  u"insert into _nmess (mess_id, nazev_pdf, android) values ('m0', 'jiny.pdf', "
                                  u"'SPD*1.0*AM:999'), ('m1', 'doklad.pdf', '');"_s}) {
        SCOPED_TRACE(plneni.toStdString());
        // The delete comes first so that each case starts from an empty table. With a null plneni
        // it runs alone, which is the case without any row.
        test::sql(u"delete from _nmess;"_s + plneni);
        dialogy.zobrazene.clear();
        // A leftover from an earlier code, set again in each pass, to prove that the data are
        // cleared even when no code is found.
        data[1].hodnota = u"480.50"_s;
        const QString doklad = pdf(u"doklad.pdf"_s);
        dialogy.odpovez(mrOk);
        nacti_qr_z_telefonu(db, data, form, doklad, u"m1"_s, hla());
        ASSERT_EQ(dialogy.zobrazene.size(), 1);
        const Dialog& d = dialogy.zobrazene[0];
        EXPECT_EQ(d.caption, u"Vorna - zasobnik PDF"_s);
        EXPECT_EQ(d.text, u"Žádný QR kod načtený.\rpomocí aplikace QRtoma!"_s);
        EXPECT_EQ(d.druh, DruhDialogu::Chyba);
        EXPECT_EQ(d.results, QVector<int>{mrOk});
        EXPECT_TRUE(form.hodnoty().isEmpty());
        for (int i = 0; i < DataQr::pocet; ++i)
            EXPECT_TRUE(data[i].hodnota.isEmpty()) << i;
        EXPECT_EQ(soubory(), QStringList{u"doklad.pdf"_s});
    }
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(TlfokAkce, CodeFillsTheFormAndWritesTheQrDataFile) {
    // Row m2 comes first and m3 has the same file name, so neither position nor name alone finds
    // the right row; mess_id decides. The text after the line break contains AM:1, which must not
    // replace the amount 480.50.
    test::sql(u"insert into vorna_hla (id, ico, dodavatel) values (1, '12345678', 'Dodavatel Říčany s.r.o.');"
              u"insert into _nmess (mess_id, nazev_pdf, android) values ('m2', 'jina.pdf', 'SPD*1.0*AM:999'), "
              u"('m1', 'Faktura.PDF', "
              u"'SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK*X-VS:123*DT:20240315*RN:Žluťoučký kůň*"
              u"X-INV:SID%2A1.0%2AINI:12345678%2ATB0:397.11%2AT0:83.39*\\r\\nDruhý řádek AM:1'),"
              u"('m3', 'Faktura.PDF', 'SPD*1.0*AM:998');"_s);
    data[7].hodnota = u"z minula"_s;
    const QString doklad = pdf(u"Faktura.PDF"_s);
    // the row of the document in the window, not the first row of the shared table
    nacti_qr_z_telefonu(db, data, form, doklad, u"m1"_s, hla());
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());

    // Comparing the whole map also rules out extra fields. The amount 480.50 becomes 480,50 and
    // 20240315 becomes 15.03.2024. The supplier comes from the look-up by 12345678, not from RN,
    // which stays in the data only.
    const QMap<Pole, QString> ocekavane{
        {Pole::Varsymbol, u"123"_s}, {Pole::Celkem, u"480,50"_s},
        {Pole::Mena, u"CZK"_s},      {Pole::Splatnost, u"15.03.2024"_s},
        {Pole::Ico, u"12345678"_s},  {Pole::Firma, u"Dodavatel Říčany s.r.o."_s},
        {Pole::Zaklad, u"397,11"_s}, {Pole::Dph, u"83,39"_s}};
    EXPECT_EQ(form.hodnoty(), ocekavane);
    EXPECT_EQ(data[4].hodnota, u"Žluťoučký kůň"_s);
    EXPECT_TRUE(data[7].hodnota.isEmpty());

    EXPECT_EQ(soubory(), (QStringList{u"Faktura.PDF"_s, u"Faktura.txq"_s}));
    EXPECT_EQ(obsah(doklad), QByteArray("%PDF-1.4 puvodni"));
    const QByteArray txq = obsah(dir.filePath(u"Faktura.txq"_s));
    EXPECT_EQ(txq.count("\r\n"), 42);
    // The file is in a single-byte encoding: the 13 characters of the name take 13 bytes, where
    // UTF-8 would need 19. With 57 spaces the value fills a column of 70 before the label. The
    // literals are split so that no hex escape can absorb the characters after it.
    const QByteArray radek = QByteArray("RN:     ") +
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
                             "jemce\r\n";
    EXPECT_TRUE(txq.contains(radek));
}

TEST_F(TlfokAkce, CompanionNeverThePdf) {
    // Both rows share m1, so here the file name has to tell them apart.
    test::sql(u"insert into _nmess (mess_id, nazev_pdf, android) values ('m1', 'bez_pripony', 'SPD*1.0*AM:12.30'), "
              u"('m1', 'sken.tif', 'SPD*1.0*AM:12.30');"_s);
    struct Pripad {
        QString jmeno;
        QStringList soubory;
    };
    // The .PDF ending of the previous test was replaced by .txq, but these names get it appended.
    // The companion therefore never takes the path of the document itself.
    const std::vector<Pripad> pripady{
        {u"bez_pripony"_s, {u"bez_pripony"_s, u"bez_pripony.txq"_s}},
        {u"sken.tif"_s, {u"sken.tif"_s, u"sken.tif.txq"_s}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jmeno.toStdString());
        // Files of the previous case would otherwise appear in the exact listing below.
        for (const QString& s : soubory())
            QFile::remove(dir.filePath(s));
        const QString doklad = pdf(p.jmeno);
        nacti_qr_z_telefonu(db, data, form, doklad, u"m1"_s, hla());
        EXPECT_EQ(soubory(), p.soubory);
        EXPECT_EQ(obsah(doklad), QByteArray("%PDF-1.4 puvodni"));
        EXPECT_EQ(obsah(dir.filePath(p.soubory[1])).count("\r\n"), 42);
    }
}

// Without a document of an e-mail batch in the window (none loaded, one from a folder or the
// scanner) no row of the shared table is this workstation's: the error box, nothing filled, no file.
TEST_F(TlfokAkce, WithoutADocumentOfABatchNothingIsRead) {
    test::sql(u"insert into _nmess (mess_id, nazev_pdf, android) values ('m1', 'doklad.pdf', 'SPD*1.0*AM:12.30*CC:EUR');"_s);
    const QString puvodni = QDir::currentPath();
    // With an empty document path, a companion file written under a relative name would land in
    // the working directory. Pointing that at dir makes such a file visible to the final listing.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const QString& doklad : {QString(), pdf(u"doklad.pdf"_s)}) {
        SCOPED_TRACE(doklad.toStdString());
        dialogy.zobrazene.clear();
        // The second pass names a file that does have a row with a code, yet the empty message ID
        // must keep that row from being used.
        nacti_qr_z_telefonu(db, data, form, doklad, QString(), hla());
        EXPECT_TRUE(form.hodnoty().isEmpty());
        ASSERT_EQ(dialogy.zobrazene.size(), 1);
        EXPECT_EQ(dialogy.zobrazene[0].druh, DruhDialogu::Chyba);
        EXPECT_TRUE(dialogy.zobrazene[0].text.startsWith(u"Žádný QR kod načtený."_s));
    }
    QDir::setCurrent(puvodni);
    EXPECT_EQ(soubory(), QStringList{u"doklad.pdf"_s});
}

TEST_F(TlfokAkce, MissingWorkTableIsAnError) {
    test::sql(u"drop table if exists _nmess;"_s);
    data[1].hodnota = u"5"_s;
    EXPECT_THROW(nacti_qr_z_telefonu(db, data, form, pdf(u"doklad.pdf"_s), u"m1"_s, hla()), DbChyba);
    // The old value survives, unlike in the case of a missing code: the data may be cleared only
    // after the query has succeeded. The failure reaches the caller as an exception, with no box
    // shown.
    EXPECT_EQ(data[1].hodnota, u"5"_s);
    EXPECT_TRUE(form.hodnoty().isEmpty());
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
}

} // namespace
