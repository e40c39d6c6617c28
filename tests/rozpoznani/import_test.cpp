// vornafpdf-import saves documents recognised from their content as the window would: an embedded
// e-invoice with its XML archived beside the PDF, a text invoice whose IČ, VS and total were found.
#include "core/common/ini.h"
#include "core/database/db.h"
#include "tests/import/beh.h"
#include "tests/rozpoznani/faktury.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Follows two documents from the drop folder into the database and the archive. The first has its
// data only in the embedded XML, the second only in its text, so each row shows that its own way
// of recognition worked.
TEST(ImportRozpoznani, EFakturaATextovaFakturaUlozeny) {
    // The row count below is exact, so the test has to start from a renewed schema and not from
    // rows left by an earlier one.
    obnov_schema();
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(nastaveni_testdb());
    Slozka s;
    s.nastaveni();
    // The configured IČ is the one the text invoice prints under the customer. The row must
    // therefore hold the other IČ on that page, 45274649.
    IniSoubor(s.cesta(u"vornafpdf.ini"_s)).writeString(u"Kancelar"_s, u"ICO"_s, u"27082440"_s);
    QTemporaryDir doklady;
    ASSERT_TRUE(doklady.isValid());

    DataFaktury d;
    // Set apart from the CZK that the second test gets from an untouched DataFaktury, so a stored
    // EUR must come from this invoice.
    d.mena = u"EUR"_s;
    // The visible page holds a single word and no invoice fields, which leaves the attachment as
    // the source of the values.
    pdf_s_textem(doklady.filePath(u"prazdny.pdf"_s), {u"Rechnung"_s});
    zapis(doklady.filePath(u"factur-x.xml"_s), cii(d));
    pripoj_soubory(doklady.filePath(u"prazdny.pdf"_s), {doklady.filePath(u"factur-x.xml"_s)},
                   doklady.filePath(u"efaktura.pdf"_s));
    // With the loose XML gone, the importer can reach the invoice only through the copy inside the
    // PDF.
    QFile::remove(doklady.filePath(u"factur-x.xml"_s));
    // Supplier and customer stand side by side, at 20 and 110 on the same heights, so reading
    // straight across the page would mix the two parties and their IČ. The amounts agree: 100,00 +
    // 21,00 = 121,00.
    pdf_s_rozlozenim(doklady.filePath(u"text.pdf"_s),
                     {{20, 20, u"Faktura č. 2024-88"_s},
                      {20, 35, u"Dodavatel:"_s}, {110, 35, u"Odběratel:"_s},
                      {20, 40, u"Modrá hvězda a.s."_s}, {110, 40, u"Účetní kancelář Vorna s.r.o."_s},
                      {20, 45, u"IČ: 45274649"_s}, {110, 45, u"IČ: 27082440"_s},
                      {20, 60, u"Variabilní symbol: 202488"_s},
                      {20, 65, u"Datum vystavení: 02.04.2024"_s},
                      {20, 80, u"21 %  100,00  21,00  121,00"_s},
                      {20, 90, u"Celkem k úhradě: 121,00 Kč"_s}});

    const Beh b = dokonci(s.spust({u"--rada"_s, u"2"_s, u"efaktura.pdf"_s, u"text.pdf"_s}, doklady.path()));
    // Asserted, because the rows are only worth judging when both documents were reported; the
    // program's error output explains a shortfall.
    ASSERT_EQ(b.radky.size(), 2) << b.chyby.toStdString();
    for (const QJsonObject& r : b.radky)
        EXPECT_EQ(r[u"vysledek"_s].toString(), u"ulozeno"_s) << r[u"zprava"_s].toString().toStdString();

    // Ordering by porsken ties row 0 to the e-invoice and row 1 to the text invoice, the order in
    // which the files were named on the command line.
    const DbVysledek r = db.dotaz(u"select ico, dic, varsymbol, evcislo, zaklad, dph, celkem, mena from "
                                  "vorna_pdf_zasobnik order by porsken"_s);
    // The rows are indexed below, so a missing one has to end the test here.
    ASSERT_EQ(r.pocet(), 2);
    EXPECT_EQ(r[0].text(u"ico"_s), d.ico);
    EXPECT_EQ(r[0].text(u"dic"_s), d.dic);
    EXPECT_EQ(r[0].text(u"varsymbol"_s), d.vs);
    EXPECT_EQ(r[0].text(u"evcislo"_s), d.cislo);
    EXPECT_EQ(r[0].text(u"celkem"_s), d.celkem);
    EXPECT_EQ(r[0].text(u"mena"_s), u"EUR"_s);
    EXPECT_EQ(r[1].text(u"ico"_s), u"45274649"_s);
    // The invoice number is 2024-88 and the variable symbol 202488, so a mix-up of the two fields
    // would show.
    EXPECT_EQ(r[1].text(u"varsymbol"_s), u"202488"_s);
    // The page prints 100,00 with a comma, while the database column gives a decimal point.
    EXPECT_EQ(r[1].text(u"zaklad"_s), u"100.00"_s);
    EXPECT_EQ(r[1].text(u"celkem"_s), u"121.00"_s);

    // The e-invoice's XML lies in the archive beside the PDF; nothing stays beside the imported files.
    const QStringList xml = QDir(s.cesta(u"archiv"_s)).entryList({u"*_efaktura.xml"_s}, QDir::Files);
    // Exactly one XML: the embedded invoice produced it, and the text invoice must not add
    // another.
    ASSERT_EQ(xml.size(), 1);
    QFile f(s.cesta(u"archiv/"_s + xml.front()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte with a freshly built XML, so the archived copy may not be reformatted
    // or re-encoded.
    EXPECT_EQ(f.readAll(), cii(d));
    // The XML written out of the PDF would carry the name of the PDF, and it must not be left in
    // the drop folder.
    EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"efaktura.xml"_s)));
    EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"efaktura.pdf"_s)));
}

// An ISDOCX and e-invoices as XML alone are imported as documents: the PDF of the container, or
// the one drawn from the XML, is stored, stamped and archived with its invoice beside it; the file
// imported leaves the drop folder (an ISDOCX goes into the archive as well).
TEST(ImportRozpoznani, IsdocxAXmlBezPdfUlozeny) {
    obnov_schema();
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(nastaveni_testdb());
    Slozka s;
    s.nastaveni();
    QTemporaryDir doklady;
    ASSERT_TRUE(doklady.isValid());

    DataFaktury a;
    // Number and variable symbol differ between the three documents, so a row saved from the wrong
    // file fails the comparison below.
    a.cislo = u"ISDOCX-1"_s;
    a.vs = u"7001"_s;
    // The totals of the invoice's one rate line (21 % of 1000.00), which the save checks.
    a.zaklad = u"1000.00"_s;
    a.dph = u"210.00"_s;
    a.celkem = u"1210.00"_s;
    // The container is put together in a subfolder and only its zipped bytes are written as
    // dodavka.isdocx.
    const QString obsah = doklady.filePath(u"obsah"_s);
    QDir().mkpath(obsah);
    zapis(obsah + u"/faktura.isdoc"_s, isdoc(a));
    pdf_s_textem(obsah + u"/faktura.pdf"_s, {u"Faktura ISDOCX-1"_s});
    zapis(doklady.filePath(u"dodavka.isdocx"_s), zip_slozky(obsah));
    // Both leftovers of the build go before the import. The final check counts files in the drop
    // folder, so a remaining obsah.zip would fail it.
    QDir(obsah).removeRecursively();
    QFile::remove(obsah + u".zip"_s); // the zip tool's own output
    DataFaktury b;
    b.cislo = u"UBL-2"_s;
    b.vs = u"7002"_s;
    b.ico = u"45274649"_s;
    b.dic = u"CZ45274649"_s;
    zapis(doklady.filePath(u"peppol.xml"_s), ubl(b));
    DataFaktury c;
    c.cislo = u"ZF1-3"_s;
    c.vs = u"7003"_s;
    c.ico = u"27074358"_s;
    c.dic = u"CZ27074358"_s;
    // Turns the newer CII document into ZUGFeRD 1.0 by renaming its elements. The namespace has to
    // be replaced first: the next step renames CrossIndustryInvoice everywhere, also inside the
    // namespace, and the full URN would then no longer match.
    QByteArray zf1 = cii(c);
    zf1.replace("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100", "urn:ferd:CrossIndustryDocument:invoice:1p0");
    zf1.replace("CrossIndustryInvoice", "CrossIndustryDocument");
    zf1.replace("ExchangedDocumentContext", "SpecifiedExchangedDocumentContext");
    // The closing bracket in the pattern keeps this to the document header, whose name is also the
    // beginning of the context element's name.
    zf1.replace("<rsm:ExchangedDocument>", "<rsm:HeaderExchangedDocument>");
    zf1.replace("</rsm:ExchangedDocument>", "</rsm:HeaderExchangedDocument>");
    // Without the opening part of the tag, the pattern matches the start tag and the end tag in
    // one step.
    zf1.replace("SupplyChainTradeTransaction>", "SpecifiedSupplyChainTradeTransaction>");
    zf1.replace("ApplicableHeaderTradeAgreement", "ApplicableSupplyChainTradeAgreement");
    zf1.replace("ApplicableHeaderTradeDelivery", "ApplicableSupplyChainTradeDelivery");
    zf1.replace("ApplicableHeaderTradeSettlement", "ApplicableSupplyChainTradeSettlement");
    zf1.replace("SpecifiedTradeSettlementHeaderMonetarySummation", "SpecifiedTradeSettlementMonetarySummation");
    zf1.replace("RateApplicablePercent", "ApplicablePercent");
    zapis(doklady.filePath(u"zugferd1.xml"_s), zf1);

    const Beh v = dokonci(s.spust({u"--rada"_s, u"1"_s, u"dodavka.isdocx"_s, u"peppol.xml"_s, u"zugferd1.xml"_s},
                                  doklady.path()));
    ASSERT_EQ(v.radky.size(), 3) << v.chyby.toStdString();
    for (const QJsonObject& r : v.radky)
        EXPECT_EQ(r[u"vysledek"_s].toString(), u"ulozeno"_s) << r[u"zprava"_s].toString().toStdString();
    // The exit code is checked as well as the result lines, since a caller may look at nothing
    // else.
    EXPECT_EQ(v.kod, 0) << v.chyby.toStdString();

    const DbVysledek r =
        db.dotaz(u"select evcislo, varsymbol, ico, mena, pdf from vorna_pdf_zasobnik order by porsken"_s);
    ASSERT_EQ(r.pocet(), 3);
    // Pairs each row with the invoice it came from, relying on the order by porsken. None of the
    // three sets a currency, so CZK is the default of DataFaktury.
    for (const auto& [i, d] : {std::pair{0, a}, {1, b}, {2, c}}) {
        EXPECT_EQ(r[i].text(u"evcislo"_s), d.cislo);
        EXPECT_EQ(r[i].text(u"varsymbol"_s), d.vs);
        EXPECT_EQ(r[i].text(u"ico"_s), d.ico);
        EXPECT_EQ(r[i].text(u"mena"_s), u"CZK"_s);
        // Two of the three came as XML alone, so for them the stored bytes can only be a PDF made
        // during the import.
        EXPECT_TRUE(r[i].bajty(u"pdf"_s).startsWith("%PDF-"));
    }

    // The archive: each PDF with its invoice, the container itself; the drop folder is empty.
    const QDir archiv(s.cesta(u"archiv"_s));
    // The leading wildcard allows for whatever the archive puts before the original name. The
    // container leaves three files, and each bare XML leaves two.
    for (const QString& vzor : {u"*_dodavka.pdf"_s, u"*_dodavka.isdoc"_s, u"*_dodavka.isdocx"_s, u"*_peppol.pdf"_s,
                                u"*_peppol.xml"_s, u"*_zugferd1.pdf"_s, u"*_zugferd1.xml"_s})
        EXPECT_EQ(archiv.entryList({vzor}, QDir::Files).size(), 1) << vzor.toStdString();
    // value(0) yields an empty name when nothing matches, so a missing file ends at the failed
    // open and not in an access outside the list.
    QFile isdocArchiv(archiv.filePath(archiv.entryList({u"*_dodavka.isdoc"_s}, QDir::Files).value(0)));
    ASSERT_TRUE(isdocArchiv.open(QIODevice::ReadOnly));
    EXPECT_EQ(isdocArchiv.readAll(), isdoc(a));
    // Only files are listed, and their names are printed on failure to show which document stayed
    // behind.
    EXPECT_TRUE(QDir(doklady.path()).entryList(QDir::Files).isEmpty())
        << QDir(doklady.path()).entryList(QDir::Files).join(u' ').toStdString();
}

} // namespace
