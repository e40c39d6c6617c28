// Structured invoice data inside the PDF and beside it: embedded ISDOC, ISDOCX, UBL and CII
// e-invoices, read through the loading pipeline's recognition over real files made by qpdf and zip.
#include "core/common/chyba.h"
#include "core/common/texty.h"
#include "core/document/nacitani.h"
#include "core/recognition/efaktura.h"
#include "core/recognition/strukturovana.h"
#include "core/recognition/vlozene.h"
#include "tests/intake/zaznamove_okno.h"
#include "tests/rozpoznani/faktury.h"
#include "tests/support/fixtures.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Turns the date of the invoice data into the form's notation, so 2024-01-31 becomes 31.01.2024.
// Text that is not a valid ISO date gives an empty string.
QString datum(const QString& iso) {
    return QDate::fromString(iso, u"yyyy-MM-dd"_s).toString(u"dd.MM.yyyy"_s);
}
// Works on a copy, because replace() changes the string in place. The invoice data keep amounts
// without a sign and mark a credit note by a flag, so the minus is added here: 210.00 becomes
// 210,00, or -210,00 for a credit note.
QString castka(const QString& xml, bool dobropis) {
    QString c = QString(xml).replace(u'.', u',');
    return dobropis ? u"-"_s + c : c;
}

// What the form must show for the invoice, field by field.
QMap<Pole, QString> ocekavane(const DataFaktury& d) {
    return {
        {Pole::Evcislo, d.cislo},
        {Pole::Vystaveno, datum(d.vystaveno)},
        {Pole::Plneni, datum(d.plneni)},
        {Pole::Splatnost, datum(d.splatnost)},
        {Pole::Firma, d.prodavajici},
        {Pole::Ico, d.ico},
        {Pole::Dic, d.dic},
        {Pole::Varsymbol, d.vs},
        {Pole::Zaklad, castka(d.zaklad, d.dobropis)},
        {Pole::Dph, castka(d.dph, d.dobropis)},
        {Pole::Celkem, castka(d.celkem, d.dobropis)},
        {Pole::Mena, d.mena},
    };
}

// Gives each test its own temporary directory with an empty working folder vyber and a PDF,
// prazdny.pdf, that the cases copy or attach files to. The helpers write into that directory, so
// files made within one test must not share names by accident.
class Strukturovana : public ::testing::Test {
  public:
    // A failed assertion here keeps the test body from running. The only text put into prazdny.pdf
    // is the word Faktura, so the field values the tests expect have to come from the structured
    // data.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(cesta(u"vyber"_s)));
        pdf_s_textem(cesta(u"prazdny.pdf"_s), {u"Faktura"_s});
    }
    QString cesta(const QString& n) const { return dir.filePath(n); }
    // Returns the path it wrote to, so a call can stand directly where a file name is needed.
    QString soubor(const QString& n, const QByteArray& obsah) const {
        zapis(cesta(n), obsah);
        return cesta(n);
    }
    // The recognition as the loading runs it, on a form that "vyčistit" left.
    Rozpoznani rozpoznej(const QString& pdf, FormularMapa& form, DataQr& data, const QString& isdoc = {}) {
        // The currency is preset and not empty. An e-invoice in EUR must therefore replace the
        // default, while after an ISDOC the default is still expected.
        form.setText(Pole::Mena, vychozi_mena());
        return rozpoznej_doklad(pdf, isdoc, form, data, {}, cesta(u"vyber"_s));
    }
    // Packs an ISDOCX with a manifest, the invoice and a stub PDF attachment. nazev changes only
    // the name of the invoice's entry; the manifest goes on naming faktura.isdoc.
    QByteArray isdocx(const QByteArray& faktura, const QString& nazev = u"faktura.isdoc"_s) {
        // The counter gives each call a new folder, so a second archive in the same test does not
        // pick up files of the first.
        const QString s = cesta(u"isdocx_%1"_s.arg(++m_n));
        QDir().mkpath(s + u"/prilohy"_s);
        zapis(s + u'/' + nazev, faktura);
        zapis(s + u"/manifest.xml"_s, "<manifest><maindocument filename=\"faktura.isdoc\"/></manifest>");
        zapis(s + u"/prilohy/faktura.pdf"_s, "%PDF-1.4");
        return zip_slozky(s);
    }

    QTemporaryDir dir;
    int m_n = 0;
};

// One row of the accuracy test. zdroj is the source expected for the fields and also selects which
// expectations apply, since an ISDOC is checked differently from an e-invoice.
struct Pripad {
    const char* nazev;
    Zdroj zdroj;
    // Makes the document from the invoice data; returns the PDF.
    std::function<QString(Strukturovana&, const DataFaktury&)> priprav;
    DataFaktury data;
};

DataFaktury eurove() {
    DataFaktury d;
    d.mena = u"EUR"_s;
    d.cislo = u"2024/EU/77"_s;
    return d;
}
// The amounts stay positive here; castka() puts the minus into the expected form values.
DataFaktury dobropis() {
    DataFaktury d;
    d.dobropis = true;
    d.cislo = u"DB-2024-5"_s;
    return d;
}

// Embeds obsah under the name jmeno into a copy of prazdny.pdf. The PDF keeps the whole name, so
// factur-x.xml ends up in factur-x.xml.pdf.
QString vlozeny(Strukturovana& t, const QString& jmeno, const QByteArray& obsah) {
    const QString pdf = t.cesta(jmeno + u".pdf"_s);
    pripoj_soubory(t.cesta(u"prazdny.pdf"_s), {t.soubor(jmeno, obsah)}, pdf);
    // The loose file goes away so that only the embedded copy is left to be read; otherwise a pass
    // would not prove that the attachment was found.
    QFile::remove(t.cesta(jmeno));
    return pdf;
}

// Every field of each syntax and each place is exact; the counts are the accuracy of the source.
TEST_F(Strukturovana, KazdePoleKazdeSyntaxeJePresne) {
    const QList<Pripad> pripady{
        {"UBL Peppol vložená", Zdroj::EFaktura,
         [](Strukturovana& t, const DataFaktury& d) { return vlozeny(t, u"xrechnung.xml"_s, ubl(d)); }, {}},
        {"UBL dobropis vložený", Zdroj::EFaktura,
         [](Strukturovana& t, const DataFaktury& d) { return vlozeny(t, u"invoice.xml"_s, ubl(d)); }, dobropis()},
        {"UBL v EUR vedle PDF", Zdroj::EFaktura,
         [](Strukturovana& t, const DataFaktury& d) {
             // The XML and the PDF share the base name ubl. No companion path is handed to the
             // recognition in this case, so it has to find the file beside the PDF by itself.
             t.soubor(u"ubl.xml"_s, ubl(d));
             QFile::copy(t.cesta(u"prazdny.pdf"_s), t.cesta(u"ubl.pdf"_s));
             return t.cesta(u"ubl.pdf"_s);
         },
         eurove()},
        {"CII Factur-X vložená", Zdroj::EFaktura,
         [](Strukturovana& t, const DataFaktury& d) { return vlozeny(t, u"factur-x.xml"_s, cii(d)); }, {}},
        {"CII ZUGFeRD dobropis v EUR", Zdroj::EFaktura,
         [](Strukturovana& t, const DataFaktury& d) { return vlozeny(t, u"zugferd-invoice.xml"_s, cii(d)); },
         [] {
             DataFaktury d = dobropis();
             d.mena = u"EUR"_s;
             return d;
         }()},
        {"ISDOC vložené", Zdroj::Isdoc,
         [](Strukturovana& t, const DataFaktury& d) { return vlozeny(t, u"faktura.isdoc"_s, isdoc(d)); }, {}},
        {"ISDOCX vedle PDF", Zdroj::Isdoc,
         [](Strukturovana& t, const DataFaktury& d) {
             // Paired by the base name as well: x.isdocx lies beside x.pdf and its path is not
             // passed in.
             t.soubor(u"x.isdocx"_s, t.isdocx(isdoc(d)));
             QFile::copy(t.cesta(u"prazdny.pdf"_s), t.cesta(u"x.pdf"_s));
             return t.cesta(u"x.pdf"_s);
         },
         {}},
        {"ISDOCX vložené", Zdroj::Isdoc,
         [](Strukturovana& t, const DataFaktury& d) { return vlozeny(t, u"doklad.isdocx"_s, t.isdocx(isdoc(d))); },
         {}},
        {"ISDOC v anotaci přílohy", Zdroj::Isdoc,
         [](Strukturovana& t, const DataFaktury& d) {
             const QString pdf = t.cesta(u"anotace.pdf"_s);
             // The bytes must really be zlib data, because the attachment's dictionary declares
             // FlateDecode.
             pdf_s_prilohami(pdf, {{"faktura.isdoc", "/Filter /FlateDecode", zlib(isdoc(d))}}, true);
             return pdf;
         },
         {}},
    };
    // Nine cases with twelve fields each make 108 comparisons. The checks on the fields do not
    // stop the test, so the printed line gives the full score even when some of them fail.
    int spravne = 0, celkem = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        const QString pdf = p.priprav(*this, p.data);
        FormularMapa form;
        DataQr data;
        const Rozpoznani r = rozpoznej(pdf, form, data);
        EXPECT_TRUE(r.faktura);
        EXPECT_TRUE(r.upozorneni.isEmpty()) << r.upozorneni.join(u'\n').toStdString();
        // A copy for this case, since an ISDOC changes three of the expected values below.
        QMap<Pole, QString> ocek = ocekavane(p.data);
        if (p.zdroj == Zdroj::Isdoc) {
            // An ISDOC carries no currency; its buckets hold the 21 % rate (the reader's rule).
            ocek[Pole::Mena] = vychozi_mena();
            // Only the base and the tax are narrowed to the one rate, 21 % of 1000,00 being
            // 210,00; Celkem keeps the total of the whole invoice.
            ocek[Pole::Zaklad] = u"1000,00"_s;
            ocek[Pole::Dph] = u"210,00"_s;
        }
        for (auto it = ocek.cbegin(); it != ocek.cend(); ++it) {
            ++celkem;
            // Compared once for the score and once more by the expectation, which reports both
            // values with the field's name.
            const bool ok = form.text(it.key()) == it.value();
            spravne += ok;
            EXPECT_EQ(form.text(it.key()), it.value()) << nazev_pole(it.key()).toStdString();
            // The currency of an ISDOC case is the default set before the recognition, not
            // something read from the document, so its source is not checked.
            if (it.key() != Pole::Mena || p.zdroj != Zdroj::Isdoc) {
                EXPECT_EQ(r.zdroje.value(it.key()), p.zdroj) << nazev_pole(it.key()).toStdString();
            }
        }
        // The QR data file gets what the invoice says, as an ISDOC file fills it.
        EXPECT_EQ(data[data.najdi(u"ID"_s)].hodnota, p.data.cislo);
        EXPECT_EQ(data[data.najdi(u"INI"_s)].hodnota, p.data.ico);
        // The QR date is the ISO date without hyphens, 2024-01-31 giving 20240131.
        EXPECT_EQ(data[data.najdi(u"DT"_s)].hodnota, QString(p.data.splatnost).remove(u'-'));
        if (p.zdroj == Zdroj::EFaktura) {
            // QR amounts keep the decimal point, unlike the form's comma, but carry the same minus
            // for a credit note.
            EXPECT_EQ(data[data.najdi(u"TB1"_s)].hodnota, p.data.dobropis ? u"-500.00"_s : u"500.00"_s);
            EXPECT_EQ(data[data.najdi(u"T0"_s)].hodnota, p.data.dobropis ? u"-210.00"_s : u"210.00"_s);
            EXPECT_EQ(r.efakturaXml.isEmpty(), false);
        } else {
            // This covers the ISDOCX beside the PDF too: the invoice unpacked from it is returned
            // here just like an embedded one.
            EXPECT_FALSE(r.isdocVlozeny.isEmpty());
        }
    }
    std::printf("[ presnost ] strukturovaná data: %d polí správně z %d\n", spravne, celkem);
    EXPECT_EQ(spravne, celkem);
}

// An ISDOC beside the PDF is more trusted than an e-invoice inside it; the e-invoice fills only what
// the ISDOC left empty (its currency), and the QR data keep the ISDOC's values.
TEST_F(Strukturovana, DuveryhodnejsiZdrojSeNenahrazuje) {
    // The two invoices differ in just these three fields, so each value in the form shows which
    // document it came from.
    DataFaktury a;
    DataFaktury b;
    b.vs = u"999"_s;
    b.cislo = u"JINE-1"_s;
    b.mena = u"EUR"_s;
    const QString pdf = vlozeny(*this, u"factur-x.xml"_s, cii(b));
    FormularMapa form;
    DataQr data;
    // Here the ISDOC is handed over by its path, as the loading passes a companion it already has.
    const Rozpoznani r = rozpoznej(pdf, form, data, soubor(u"factur-x.isdoc"_s, isdoc(a)));
    EXPECT_EQ(form.text(Pole::Varsymbol), a.vs);
    EXPECT_EQ(form.text(Pole::Evcislo), a.cislo);
    EXPECT_EQ(r.zdroje.value(Pole::Varsymbol), Zdroj::Isdoc);
    EXPECT_EQ(form.text(Pole::Mena), u"EUR"_s);
    EXPECT_EQ(r.zdroje.value(Pole::Mena), Zdroj::EFaktura);
    EXPECT_EQ(data[data.najdi(u"VS"_s)].hodnota, a.vs);
    EXPECT_EQ(data[data.najdi(u"CC"_s)].hodnota, u"EUR"_s);
    // The companion is the ISDOC: none is kept from inside the PDF.
    EXPECT_TRUE(r.isdocVlozeny.isEmpty());
}

// The loading keeps what it found inside the PDF as the PDF's companions, which saving archives;
// a companion already there stays as it came.
TEST_F(Strukturovana, NacteniUchovaVlozenaData) {
    ProgramovaSlozka pf;
    ASSERT_TRUE(QDir().mkpath(pf.cesta(u"vyber_dat"_s)));
    ZaznamoveOkno okno;

    // The saved companion is compared byte for byte with the generated invoice, so it must be kept
    // as embedded, not written anew from the parsed values.
    const QString pdf = vlozeny(*this, u"factur-x.xml"_s, cii({}));
    okno.nacti(pdf, QString(), QString());
    QFile xml(companion_path(pdf, u".xml"_s));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(xml.readAll(), cii({}));
    EXPECT_FALSE(QFile::exists(companion_path(pdf, u".isdoc"_s)));

    DataFaktury d;
    // The same window loads several documents in turn. A number of its own proves that the form
    // shows this document and not what the previous one left.
    d.cislo = u"Z-ISDOC-1"_s;
    const QString druhe = vlozeny(*this, u"faktura.isdoc"_s, isdoc(d));
    okno.nacti(druhe, QString(), QString());
    QFile i(companion_path(druhe, u".isdoc"_s));
    ASSERT_TRUE(i.open(QIODevice::ReadOnly));
    EXPECT_EQ(i.readAll(), isdoc(d));
    EXPECT_EQ(okno.form.hodnoty.value(Pole::Evcislo), d.cislo);

    // A companion that came with the document is not overwritten by what the PDF holds.
    const QString treti = vlozeny(*this, u"zugferd-invoice.xml"_s, cii({}));
    // Written before the loading and different from the embedded invoice, so any overwriting would
    // show in the content.
    zapis(companion_path(treti, u".xml"_s), "<jiny/>");
    okno.nacti(treti, QString(), QString());
    QFile j(companion_path(treti, u".xml"_s));
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    EXPECT_EQ(j.readAll(), QByteArray("<jiny/>"));
}

// One refused document: how to make it, and the piece of text its single warning must contain.
struct Zaludny {
    const char* nazev;
    std::function<QString(Strukturovana&)> priprav;
    QString zprava; // a part of the Czech message
};

// Builds nested entities: lol1 is ten times lol, lol2 ten times lol1, and so on up to lol9, which
// would expand to a thousand million copies of the first text from a tiny file. The expected
// message names the DOCTYPE itself, so the refusal does not depend on how far the entities would
// expand.
QByteArray bomba_xml() {
    QByteArray x = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lollollollollollollollollollol\">";
    for (int i = 1; i < 10; ++i)
        x += "<!ENTITY lol" + QByteArray::number(i) + " \"" +
             QByteArray("&lol" + (i == 1 ? QByteArray() : QByteArray::number(i - 1)) + ";").repeated(10) + "\">";
    x += "]>\n<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"><ID>&lol9;</ID></Invoice>";
    return x;
}

// Hostile files are refused with a Czech message; nothing of them reaches the form and the
// recognition ends.
TEST_F(Strukturovana, ZaludneSouboryOdmitnuty) {
    const QList<Zaludny> pripady{
        {"XML bomba", [](Strukturovana& t) { return vlozeny(t, u"factur-x.xml"_s, bomba_xml()); },
         u"obsahuje deklaraci DOCTYPE, kterou e-faktura nemá"_s},
        {"hluboké vnoření",
         [](Strukturovana& t) {
             // The root is a proper UBL Invoice element, so the file counts as an e-invoice and
             // the 200 nested elements, well over the limit of 64, are what gets it refused.
             QByteArray x = "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\">";
             x += QByteArray("<a>").repeated(200) + QByteArray("</a>").repeated(200) + "</Invoice>";
             return vlozeny(t, u"factur-x.xml"_s, x);
         },
         u"má prvky vnořené hlouběji než 64 úrovní"_s},
        {"ZIP bomba v ISDOCX",
         [](Strukturovana& t) {
             // 60 MB of spaces pack into a small archive, so the limit of 8 MB has to be applied
             // to the unpacked size.
             return vlozeny(t, u"bomba.isdocx"_s, t.isdocx(QByteArray(60 * 1024 * 1024, ' ') + isdoc({})));
         },
         u"faktura v archivu je větší než 8 MB"_s},
        {"ISDOCX s cestou ven",
         [](Strukturovana& t) {
             // The path is put into the finished archive, since no file inside the packed folder
             // could bear it. Both names have 16 characters, so the lengths and offsets stored in
             // the ZIP stay valid; a replacement of another length would damage the archive and
             // test something else.
             QByteArray z = t.isdocx(isdoc({}), u"xxxfaktura.isdoc"_s);
             z.replace("xxxfaktura.isdoc", "../faktura.isdoc");
             return vlozeny(t, u"cesta.isdocx"_s, z);
         },
         u"má cestu mimo archiv"_s},
        {"ISDOCX s tisíci položek",
         [](Strukturovana& t) {
             const QString s = t.cesta(u"mnoho"_s);
             QDir().mkpath(s);
             // 1200 small files and the invoice make the 1201 entries that the message names.
             for (int i = 0; i < 1200; ++i)
                 zapis(s + u"/p%1.txt"_s.arg(i), "x");
             zapis(s + u"/faktura.isdoc"_s, isdoc({}));
             return vlozeny(t, u"mnoho.isdocx"_s, zip_slozky(s));
         },
         u"archiv má 1201 položek, více než 1000"_s},
        {"tisíce příloh v PDF",
         [](Strukturovana& t) {
             QList<SurovySoubor> s;
             // 3000 text files and the invoice make 3001 attachments. The invoice itself is valid,
             // yet nothing of it may be returned once the count is over the limit.
             for (int i = 0; i < 3000; ++i)
                 s << SurovySoubor{"p" + QByteArray::number(i) + ".txt", "", "x"};
             s << SurovySoubor{"faktura.isdoc", "", isdoc({})};
             const QString pdf = t.cesta(u"tisice.pdf"_s);
             pdf_s_prilohami(pdf, s);
             return pdf;
         },
         u"PDF obsahuje 3001 vložených souborů, více než 50"_s},
        {"název s cestou",
         [](Strukturovana& t) {
             const QString pdf = t.cesta(u"nazev.pdf"_s);
             // The attachment's name is given directly here; vlozeny() would use it as a file path
             // on the disk.
             pdf_s_prilohami(pdf, {{"../../etc/faktura.isdoc", "", isdoc({})}});
             return pdf;
         },
         u"Vložený soubor „../../etc/faktura.isdoc“ má v názvu cestu"_s},
        {"komprimovaná bomba v PDF",
         [](Strukturovana& t) {
             const QString pdf = t.cesta(u"flate.pdf"_s);
             // The compressed stream is small and only its decoded size, 50 MB, exceeds the limit.
             pdf_s_prilohami(pdf, {{"factur-x.xml", "/Filter /FlateDecode", zlib(QByteArray(50 * 1024 * 1024, ' '))}});
             return pdf;
         },
         u"Vložený soubor „factur-x.xml“ je větší než 8 MB"_s},
    };
    for (const Zaludny& p : pripady) {
        SCOPED_TRACE(p.nazev);
        const QString pdf = p.priprav(*this);
        FormularMapa form;
        DataQr data;
        const Rozpoznani r = rozpoznej(pdf, form, data);
        // Stops this test when the list is empty, because front() below needs an element. Exactly
        // one warning also means that a refused file is not reported twice.
        ASSERT_EQ(r.upozorneni.size(), 1) << r.upozorneni.join(u'\n').toStdString();
        EXPECT_TRUE(r.upozorneni.front().contains(p.zprava)) << r.upozorneni.front().toStdString();
        EXPECT_FALSE(r.faktura);
        EXPECT_TRUE(form.text(Pole::Evcislo).isEmpty());
        EXPECT_TRUE(form.text(Pole::Ico).isEmpty());
        EXPECT_TRUE(r.isdocVlozeny.isEmpty());
        EXPECT_TRUE(r.efakturaXml.isEmpty());
    }
}

// An XML beside the PDF that is no e-invoice, and an ordinary attachment, are left alone; the
// inspector lists the attachment.
TEST_F(Strukturovana, JineXmlAPrilohyNechava) {
    // The base name matches jiny.pdf, so the XML is a real candidate beside the document and must
    // be passed over because of its content, without a warning.
    soubor(u"jiny.xml"_s, "<objednavka><cislo>5</cislo></objednavka>");
    const QString pdf = cesta(u"jiny.pdf"_s);
    pripoj_soubory(cesta(u"prazdny.pdf"_s), {soubor(u"foto.txt"_s, "ahoj")}, pdf);
    FormularMapa form;
    DataQr data;
    const Rozpoznani r = rozpoznej(pdf, form, data);
    EXPECT_FALSE(r.faktura);
    EXPECT_TRUE(r.upozorneni.isEmpty());
    // Only what is inside the PDF is listed; jiny.xml beside it does not appear.
    EXPECT_EQ(r.vlozene, QStringList{u"foto.txt"_s});
    EXPECT_TRUE(form.text(Pole::Evcislo).isEmpty());
    EXPECT_EQ(druh_efaktury("<objednavka/>"), DruhEFaktury::Zadna);
    EXPECT_EQ(druh_efaktury(ubl({})), DruhEFaktury::Ubl);
    EXPECT_EQ(druh_efaktury(cii({})), DruhEFaktury::Cii);
}

} // namespace

namespace {

// vornafpdf-inspect tells per field the value and its source, and the embedded files it found.
TEST_F(Strukturovana, InspektorUkazeZdrojeAVlozeneSoubory) {
    // The inspector and its PDF module are copied together into a folder of their own, so the run
    // does not lean on other files of the build directory. QFile::copy carries the permissions
    // over, so the copy can still be started.
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_INSPECT), program.filePath(u"vornafpdf-inspect"_s)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/vornafpdf-pdf.so"), program.filePath(u"vornafpdf-pdf.so"_s)));
    DataFaktury d;
    d.mena = u"EUR"_s;
    const QString pdf = vlozeny(*this, u"factur-x.xml"_s, cii(d));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(program.filePath(u"vornafpdf-inspect"_s), {pdf});
    // A hanging inspector fails the test after 60 seconds instead of blocking it.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput()).object()[u"rozpoznani"_s].toObject();
    const QJsonObject pole = r[u"pole"_s].toObject();
    // The amount is expected in the form's notation with a comma, and each of these fields must
    // name the e-invoice as its source.
    for (const auto& [nazev, hodnota] : {std::pair{u"evcislo"_s, d.cislo}, {u"ico"_s, d.ico}, {u"mena"_s, d.mena},
                                         {u"celkem"_s, u"1770,00"_s}}) {
        EXPECT_EQ(pole[nazev].toObject()[u"hodnota"_s].toString(), hodnota) << nazev.toStdString();
        EXPECT_EQ(pole[nazev].toObject()[u"zdroj"_s].toString(), u"e-faktura"_s) << nazev.toStdString();
    }
    EXPECT_EQ(r[u"vlozene_soubory"_s].toArray(), QJsonArray{u"factur-x.xml"_s});
    EXPECT_TRUE(r[u"efaktura"_s].toBool());
    // The inspector writes nothing beside the PDF.
    EXPECT_FALSE(QFile::exists(companion_path(pdf, u".xml"_s)));
}

} // namespace
