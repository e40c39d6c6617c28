// The text layer of ordinary PDF invoices: generated invoices of several layouts, both parties with
// IČ and DIČ, two VAT rates, a foreign currency, read by the real mutool through the recognition.
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/recognition/obsah.h"
#include "core/recognition/text.h"
#include "core/recognition/vysledek.h"
#include "tests/rozpoznani/faktury.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTransform>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// The office: "Účetní kancelář Vorna s.r.o.", IČ 27082440, in the settings of the program folder.
const QString k_naseIco = u"27082440"_s;

struct Rozlozeni {
    const char* nazev;
    QList<TextNaMiste> texty;
    QMap<Pole, QString> ocekavane; // what must be found; a field not listed must stay empty
    bool faktura;
};

QList<Rozlozeni> rozlozeni() {
    return {
        {"dva sloupce, rekapitulace v tabulce",
         {{20, 20, u"Faktura - daňový doklad č. FV-2024-0131"_s},
          {20, 35, u"Dodavatel:"_s}, {110, 35, u"Odběratel:"_s},
          {20, 40, u"Žlutý kůň s.r.o."_s}, {110, 40, u"Účetní kancelář Vorna s.r.o."_s},
          {20, 45, u"Pražská 12, 602 00 Brno"_s}, {110, 45, u"Dlouhá 5, 110 00 Praha 1"_s},
          {20, 50, u"IČ: 25596641"_s}, {110, 50, u"IČ: 27082440"_s},
          {20, 55, u"DIČ: CZ25596641"_s}, {110, 55, u"DIČ: CZ27082440"_s},
          {20, 70, u"Datum vystavení: 05.03.2024"_s},
          {20, 75, u"Datum uskutečnění zdanitelného plnění: 04.03.2024"_s},
          {20, 80, u"Datum splatnosti: 19.03.2024"_s},
          {110, 70, u"Variabilní symbol: 20240131"_s},
          {20, 110, u"Sazba"_s}, {50, 110, u"Základ"_s}, {90, 110, u"DPH"_s}, {130, 110, u"Celkem"_s},
          {20, 115, u"21 %"_s}, {50, 115, u"1 000,00"_s}, {90, 115, u"210,00"_s}, {130, 115, u"1 210,00"_s},
          {20, 120, u"12 %"_s}, {50, 120, u"500,00"_s}, {90, 120, u"60,00"_s}, {130, 120, u"560,00"_s},
          {20, 135, u"Celkem k úhradě: 1 770,00 Kč"_s}},
         {{Pole::Evcislo, u"FV-2024-0131"_s}, {Pole::Ico, u"25596641"_s}, {Pole::Dic, u"CZ25596641"_s},
          {Pole::Firma, u"Žlutý kůň s.r.o."_s}, {Pole::Varsymbol, u"20240131"_s},
          {Pole::Vystaveno, u"05.03.2024"_s}, {Pole::Plneni, u"04.03.2024"_s}, {Pole::Splatnost, u"19.03.2024"_s},
          {Pole::Zaklad, u"1500,00"_s}, {Pole::Dph, u"270,00"_s}, {Pole::Celkem, u"1770,00"_s},
          {Pole::Mena, u"CZK"_s}},
         true},
        {"odběratel nahoře, hodnoty ve sloupci vpravo",
         {{20, 20, u"Odběratel"_s},
          {20, 25, u"Účetní kancelář Vorna s.r.o., IČ 27082440, DIČ CZ27082440"_s},
          {20, 40, u"Dodavatel"_s},
          {20, 45, u"Modrá hvězda a.s."_s},
          {20, 50, u"IČO: 45 27 46 49"_s},
          {20, 55, u"DIČ: CZ45274649"_s},
          {20, 70, u"Číslo faktury"_s}, {80, 70, u"2024/0077"_s},
          {20, 75, u"Vystaveno"_s}, {80, 75, u"1. 2. 2024"_s},
          {20, 80, u"DUZP"_s}, {80, 80, u"31. 1. 2024"_s},
          {20, 85, u"Splatnost"_s}, {80, 85, u"15. 2. 2024"_s},
          {20, 90, u"VS"_s}, {80, 90, u"240077"_s},
          {20, 110, u"Základ 21 %: 10 000,00"_s},
          {20, 115, u"DPH 21 %: 2 100,00"_s},
          {20, 120, u"Základ 12 %: 2 000,00"_s},
          {20, 125, u"DPH 12 %: 240,00"_s},
          {20, 135, u"K úhradě"_s}, {80, 135, u"14.340,00 CZK"_s}},
         {{Pole::Evcislo, u"2024/0077"_s}, {Pole::Ico, u"45274649"_s}, {Pole::Dic, u"CZ45274649"_s},
          {Pole::Firma, u"Modrá hvězda a.s."_s}, {Pole::Varsymbol, u"240077"_s},
          {Pole::Vystaveno, u"01.02.2024"_s}, {Pole::Plneni, u"31.01.2024"_s}, {Pole::Splatnost, u"15.02.2024"_s},
          {Pole::Zaklad, u"12000,00"_s}, {Pole::Dph, u"2340,00"_s}, {Pole::Celkem, u"14340,00"_s},
          {Pole::Mena, u"CZK"_s}},
         true},
        {"cizí měna, bez označení stran",
         {{20, 20, u"Rechnung / Faktura č. R-88812"_s},
          {20, 30, u"Alpenland GmbH, Wien, DIČ: ATU12345678"_s},
          {20, 35, u"pro: Účetní kancelář Vorna s.r.o., IČ: 27082440"_s},
          {20, 50, u"Datum vystavení: 10.04.2024"_s},
          {20, 55, u"Datum splatnosti: 10.05.2024"_s},
          {20, 80, u"21 %  10.203,31  2.142,70  12.346,01"_s},
          {20, 95, u"Celkem k úhradě: 12.346,01 EUR"_s}},
         {{Pole::Evcislo, u"R-88812"_s}, {Pole::Dic, u"ATU12345678"_s},
          {Pole::Vystaveno, u"10.04.2024"_s}, {Pole::Splatnost, u"10.05.2024"_s},
          {Pole::Zaklad, u"10203,31"_s}, {Pole::Dph, u"2142,70"_s}, {Pole::Celkem, u"12346,01"_s},
          {Pole::Mena, u"EUR"_s}},
         false},
        {"dvě cizí IČ bez stran, splatnost před vystavením, součet nesedí",
         {{20, 20, u"Faktura č. 5501"_s},
          {20, 30, u"Firma A, IČ 25596641"_s},
          {20, 35, u"Firma B, IČ 45274649"_s},
          {20, 50, u"Datum vystavení: 10.04.2024"_s},
          {20, 55, u"Datum splatnosti: 01.04.2024"_s},
          {20, 60, u"Variabilní symbol: 5501"_s},
          {20, 80, u"21 %  1 000,00  210,00  1 210,00"_s},
          {20, 95, u"Celkem k úhradě: 1 300,00 Kč"_s}},
         {{Pole::Evcislo, u"5501"_s}, {Pole::Varsymbol, u"5501"_s}, {Pole::Vystaveno, u"10.04.2024"_s},
          {Pole::Celkem, u"1300,00"_s}, {Pole::Mena, u"CZK"_s}},
         false},
    };
}

class TextFaktury : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber"_s)));
        IniSoubor(slozka.cesta(u"vornafpdf.ini"_s)).writeString(u"Kancelar"_s, u"ICO"_s, k_naseIco);
    }
    ProgramovaSlozka slozka;
};

// Every layout through the loading's recognition; the counts are the accuracy of the text layer.
TEST_F(TextFaktury, PoleZRuznychRozlozeni) {
    int spravne = 0, ocekavano = 0, spatneIco = 0;
    int i = 0;
    for (const Rozlozeni& r : rozlozeni()) {
        SCOPED_TRACE(r.nazev);
        const QString pdf = slozka.cesta(u"f%1.pdf"_s.arg(++i));
        pdf_s_rozlozenim(pdf, r.texty);
        FormularMapa form;
        form.setText(Pole::Mena, vychozi_mena());
        DataQr data;
        const Rozpoznani v = rozpoznej_doklad(pdf, QString(), form, data, {}, slozka.cesta(u"vyber"_s));
        EXPECT_TRUE(v.upozorneni.isEmpty()) << v.upozorneni.join(u'\n').toStdString();
        for (int p = int(Pole::Ico); p <= int(Pole::Mena); ++p) {
            const Pole pole = Pole(p);
            const QString cekam = r.ocekavane.value(pole, pole == Pole::Mena ? vychozi_mena() : QString());
            if (r.ocekavane.contains(pole)) {
                ++ocekavano;
                spravne += form.text(pole) == cekam;
                EXPECT_EQ(v.zdroje.value(pole), Zdroj::Text) << nazev_pole(pole).toStdString();
            }
            if (pole == Pole::Ico && !form.text(pole).isEmpty() && form.text(pole) != cekam)
                ++spatneIco;
            EXPECT_EQ(form.text(pole), cekam) << nazev_pole(pole).toStdString() << ": " << form.text(pole).toStdString();
        }
        EXPECT_EQ(v.faktura, r.faktura);
    }
    std::printf("[ presnost ] textová vrstva: %d polí správně z %d, špatné IČ: %d\n", spravne, ocekavano, spatneIco);
    EXPECT_EQ(spatneIco, 0);
    EXPECT_GE(spravne * 100, ocekavano * 95);
}

// The checks on their own: IČ check digit, the office's own identification, DIČ = "CZ" + IČ.
TEST(KontrolyPoli, IcoDicACastky) {
    for (const auto& [ico, platne] : {std::pair{u"25596641"_s, true}, {u"27082440"_s, true}, {u"45274649"_s, true},
                                      {u"25596642"_s, false}, {u"1234567"_s, false}, {u"2559664a"_s, false}})
        EXPECT_EQ(ico_platne(ico), platne) << ico.toStdString();
    EXPECT_EQ(ico_z_dic(u"cz 255 96 641"_s), u"25596641"_s);
    EXPECT_EQ(ico_z_dic(u"CZ7103192745"_s), QString());
    for (const auto& [text, halere] :
         {std::pair{u"1 210,00 Kč"_s, qint64(121000)}, {u"12.345,50 EUR"_s, qint64(1234550)},
          {u"1,210.00"_s, qint64(121000)}, {u"480.5"_s, qint64(48050)}, {u"-0,50"_s, qint64(-50)}})
        EXPECT_EQ(cti_castku(text), std::optional<qint64>(halere)) << text.toStdString();
    // Three digits after the separator are a thousands group, never decimals.
    EXPECT_EQ(cti_castku(u"12,345"_s), std::optional<qint64>(1234500));
    EXPECT_EQ(cti_castku(u"12,3456"_s), std::nullopt);
    EXPECT_EQ(cti_castku(u"1.2.3"_s), std::nullopt);

    // The customer's IČ stands in the supplier's block of a misprinted invoice: the office's own
    // IČ is never the supplier's, and a DIČ of another company is dropped.
    const QList<RadekTextu> radky{{u"Dodavatel: Něco s.r.o."_s, 50, 100, 200, 110, 1},
                                  {u"IČ: 27082440 DIČ: CZ27082440"_s, 50, 112, 200, 122, 1},
                                  {u"IČ: 25596641 DIČ: CZ45274649"_s, 50, 124, 200, 134, 1}};
    const Nalez n = najdi_pole_v_textu(radky, VlastniFirma{{k_naseIco}, {}}, Zdroj::Ocr);
    EXPECT_EQ(n.pole.value(Pole::Ico).text, u"25596641"_s);
    EXPECT_EQ(n.pole.value(Pole::Ico).zdroj, Zdroj::Ocr);
    EXPECT_FALSE(n.pole.contains(Pole::Dic));
}

} // namespace

namespace {

// A 300-dpi scan of the page: rendered by mutool, turned by `uhel` degrees, with grey noise, and
// with the payment QR code `qr` (when not empty) printed in its lower right corner; made into a PDF
// of an A4 page by img2pdf.
void sken(const QString& textovePdf, const QString& pdf, double uhel, const QByteArray& qr, const QString& slozka) {
    const QString png = slozka + u"/stranka.png"_s;
    spust(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-r"_s, u"300"_s, u"-c"_s, u"gray"_s, u"-o"_s, png, textovePdf, u"1"_s});
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    img = img.convertToFormat(QImage::Format_RGB32);
    if (!qr.isEmpty()) {
        qr_png(qr, slozka + u"/qr.png"_s, 6);
        QPainter p(&img);
        const QImage kod(slozka + u"/qr.png"_s);
        p.drawImage(img.width() - kod.width() - 200, img.height() - kod.height() - 300, kod);
    }
    QImage otocena = img.transformed(QTransform().rotate(uhel), Qt::SmoothTransformation);
    QImage vysledek(img.size(), QImage::Format_RGB32);
    vysledek.fill(Qt::white);
    {
        QPainter p(&vysledek);
        p.drawImage((img.width() - otocena.width()) / 2, (img.height() - otocena.height()) / 2, otocena);
    }
    QRandomGenerator g(42);
    for (int i = 0; i < vysledek.width() * vysledek.height() / 100; ++i) {
        const int x = int(g.bounded(vysledek.width())), y = int(g.bounded(vysledek.height()));
        const int s = int(g.bounded(256));
        vysledek.setPixel(x, y, qRgb(s, s, s));
    }
    vysledek = vysledek.convertToFormat(QImage::Format_Grayscale8);
    vysledek.setDotsPerMeterX(11811);
    vysledek.setDotsPerMeterY(11811);
    const QString skenPng = slozka + u"/sken.png"_s;
    ASSERT_TRUE(vysledek.save(skenPng));
    pdf_z_obrazku({skenPng}, pdf);
}

// Scanned pages through the loading's recognition: OCR of every layout, slightly turned and noisy;
// the first also carries its payment QR code, which is read from the scanned page and is more
// trusted than the OCR.
TEST_F(TextFaktury, SkenyPresOcrAQr) {
    int spravne = 0, ocekavano = 0, spatneIco = 0;
    int i = 0;
    const double uhly[] = {0.6, -0.8, 0.4, -0.5};
    for (const Rozlozeni& r : rozlozeni()) {
        SCOPED_TRACE(r.nazev);
        const QString textove = slozka.cesta(u"t%1.pdf"_s.arg(++i));
        pdf_s_rozlozenim(textove, r.texty);
        const QByteArray qr = i == 1 ? QByteArray("SPD*1.0*ACC:CZ6508000000192000145399*AM:1770.00*CC:CZK*"
                                                  "X-VS:20240131*DT:20240319")
                                     : QByteArray();
        const QString pdf = slozka.cesta(u"sken%1.pdf"_s.arg(i));
        sken(textove, pdf, uhly[i - 1], qr, slozka.slozka());
        FormularMapa form;
        form.setText(Pole::Mena, vychozi_mena());
        DataQr data;
        const Rozpoznani v = rozpoznej_doklad(pdf, QString(), form, data, {}, slozka.cesta(u"vyber"_s));
        EXPECT_TRUE(v.upozorneni.isEmpty()) << v.upozorneni.join(u'\n').toStdString();
        for (int p = int(Pole::Ico); p <= int(Pole::Mena); ++p) {
            const Pole pole = Pole(p);
            const QString cekam = r.ocekavane.value(pole, pole == Pole::Mena ? vychozi_mena() : QString());
            if (r.ocekavane.contains(pole)) {
                ++ocekavano;
                spravne += form.text(pole) == cekam;
            }
            if (pole == Pole::Ico && !form.text(pole).isEmpty() && form.text(pole) != cekam)
                ++spatneIco;
            // What OCR misread stays empty; what it fills is right.
            const bool prazdne = form.text(pole) == (pole == Pole::Mena ? vychozi_mena() : QString());
            EXPECT_TRUE(form.text(pole) == cekam || (prazdne && r.ocekavane.contains(pole)))
                << nazev_pole(pole).toStdString() << ": " << form.text(pole).toStdString() << " / "
                << cekam.toStdString();
        }
        if (i == 1) {
            EXPECT_TRUE(v.qr_nalezen);
            EXPECT_EQ(v.zdroje.value(Pole::Varsymbol), Zdroj::Qr);
            EXPECT_EQ(v.zdroje.value(Pole::Ico), Zdroj::Ocr);
            EXPECT_TRUE(v.faktura);
        } else {
            EXPECT_EQ(v.zdroje.value(Pole::Vystaveno), Zdroj::Ocr);
        }
    }
    std::printf("[ presnost ] OCR skenů 300 dpi: %d polí správně z %d, špatné IČ: %d\n", spravne, ocekavano, spatneIco);
    EXPECT_EQ(spatneIco, 0);
    EXPECT_GE(spravne * 100, ocekavano * 85);
}

} // namespace

namespace {

// A payment QR code drawn as vector graphics (a rectangle per module, 2 cm wide) on a page with
// text: the picture search finds no picture, the rendered page gives the code.
TEST_F(TextFaktury, QrKresbouNaStrance) {
    const QByteArray platba = "SPD*1.0*ACC:CZ6508000000192000145399*AM:480.50*CC:CZK*X-VS:7700123*DT:20240415";
    qr_png(platba, slozka.cesta(u"qr.png"_s), 1);
    const QImage kod = QImage(slozka.cesta(u"qr.png"_s)).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(kod.isNull());
    const QString pdf = slozka.cesta(u"vektor.pdf"_s);
    {
        QPdfWriter w(pdf);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setResolution(300);
        QPainter p(&w);
        QFont f(u"DejaVu Sans"_s);
        f.setPointSizeF(10);
        p.setFont(f);
        p.drawText(250, 300, u"Faktura č. 7700123"_s);
        const double modul = 20.0 / kod.width() * 300 / 25.4; // 2 cm in dots of 300 dpi
        for (int y = 0; y < kod.height(); ++y)
            for (int x = 0; x < kod.width(); ++x)
                if (qGray(kod.pixel(x, y)) < 128)
                    p.fillRect(QRectF(1500 + x * modul, 2500 + y * modul, modul, modul), Qt::black);
    }
    FormularMapa form;
    form.setText(Pole::Mena, vychozi_mena());
    DataQr data;
    const Rozpoznani v = rozpoznej_doklad(pdf, QString(), form, data, {}, slozka.cesta(u"vyber"_s));
    EXPECT_TRUE(v.upozorneni.isEmpty()) << v.upozorneni.join(u'\n').toStdString();
    EXPECT_TRUE(v.qr_nalezen);
    EXPECT_TRUE(v.faktura);
    EXPECT_EQ(form.text(Pole::Varsymbol), u"7700123"_s);
    EXPECT_EQ(form.text(Pole::Celkem), u"480,50"_s);
    EXPECT_EQ(v.zdroje.value(Pole::Varsymbol), Zdroj::Qr);
    EXPECT_EQ(form.text(Pole::Evcislo), u"7700123"_s);
    EXPECT_EQ(v.zdroje.value(Pole::Evcislo), Zdroj::Text);
}

} // namespace

namespace {

// A scan read on a worker thread (the finished scan of the scanner route): the caller's event loop
// keeps running while the tools work, and the result applied afterwards fills the form as loading
// does.
TEST_F(TextFaktury, SkenNaPozadi) {
    const Rozlozeni r = rozlozeni().at(1);
    const QString textove = slozka.cesta(u"pozadi.pdf"_s);
    pdf_s_rozlozenim(textove, r.texty);
    const QString pdf = slozka.cesta(u"pozadi_sken.pdf"_s);
    sken(textove, pdf, 0.3, QByteArray(), slozka.slozka());

    QFutureWatcher<ObsahStran> hlidac;
    QEventLoop smycka;
    QObject::connect(&hlidac, &QFutureWatcher<ObsahStran>::finished, &smycka, &QEventLoop::quit);
    int tiku = 0;
    QTimer tik;
    QObject::connect(&tik, &QTimer::timeout, [&tiku] { ++tiku; });
    tik.start(10);
    QTimer::singleShot(300000, &smycka, &QEventLoop::quit); // a hang ends the test, it does not hide
    hlidac.setFuture(precti_strany_na_pozadi(pdf, false, VlastniFirma{{k_naseIco}, {}}));
    smycka.exec();
    ASSERT_TRUE(hlidac.isFinished());
    EXPECT_GT(tiku, 0) << "the caller's events ran while the scan was read";

    const ObsahStran o = hlidac.result();
    EXPECT_TRUE(o.upozorneni.isEmpty()) << o.upozorneni.join(u'\n').toStdString();
    EXPECT_FALSE(o.text.has_value());
    ASSERT_TRUE(o.ocr.has_value());
    FormularMapa form;
    QMap<Pole, Zdroj> zdroje;
    DataQr data;
    const PouzitiStran p = pouzij_strany(o, form, zdroje, data, {});
    EXPECT_EQ(form.text(Pole::Ico), r.ocekavane.value(Pole::Ico));
    EXPECT_EQ(zdroje.value(Pole::Ico), Zdroj::Ocr);
    EXPECT_EQ(form.text(Pole::Celkem), r.ocekavane.value(Pole::Celkem));
    EXPECT_EQ(p.faktura, !form.text(Pole::Varsymbol).isEmpty());
}

// The scan's recognition reaches the document in the window after the operator may have typed:
// what was typed stays, the rest is filled with its source, and the type follows what was found.
TEST_F(TextFaktury, SkenDoDokladuNechaNapsane) {
    const Rozlozeni r = rozlozeni().at(1);
    const QString textove = slozka.cesta(u"napsane.pdf"_s);
    pdf_s_rozlozenim(textove, r.texty);
    const QString pdf = slozka.cesta(u"napsane_sken.pdf"_s);
    sken(textove, pdf, 0.3, QByteArray(), slozka.slozka());
    const ObsahStran o = precti_strany(obsah_pdf(pdf), false, VlastniFirma{{k_naseIco}, {}});
    ASSERT_TRUE(o.ocr.has_value());
    ASSERT_FALSE(r.ocekavane.value(Pole::Celkem).isEmpty());

    Doklad d;
    d.vycisti(vychozi_formular(QString()));
    d.nahradPdf(pdf);
    d.nastav(Pole::Celkem, u"1,00"_s, Zdroj::Rucne);
    QList<Pole> zmeny;
    QObject::connect(&d, &Doklad::zmenaPole, [&zmeny](Pole p) { zmeny << p; });

    EXPECT_TRUE(pouzij_sken(d, o, {}));
    EXPECT_EQ(d.text(Pole::Celkem), u"1,00"_s) << "a typed value is never replaced";
    EXPECT_EQ(d.zdroj(Pole::Celkem), Zdroj::Rucne);
    EXPECT_FALSE(zmeny.contains(Pole::Celkem));
    EXPECT_EQ(d.text(Pole::Ico), r.ocekavane.value(Pole::Ico));
    EXPECT_EQ(d.zdroj(Pole::Ico), Zdroj::Ocr);
    EXPECT_TRUE(zmeny.contains(Pole::Ico));
    // "přijatá faktura" exactly when the OCR found IČ, VS and the total checked.
    EXPECT_EQ(d.typ() == TypDokladu::Faktura, o.ocr->faktura);
}

} // namespace

namespace {

// A tool that does not start, fails or runs too long ends with a Czech message, never a wait
// without end.
TEST(NastrojeRozpoznani, SelhaniAPrekroceniCasu) {
    struct Pripad {
        QString program;
        QStringList argumenty;
        QString zprava;
    };
    const QList<Pripad> pripady{
        {u"/neexistuje/mutool"_s, {}, u"Zkouška se nepodařilo: program /neexistuje/mutool nelze spustit."_s},
        // the tool's own (English) lines are not the reason shown
        {u"sh"_s, {u"-c"_s, u"echo 'Error in pixReadStream: Unknown format' >&2; exit 3"_s},
         u"Zkouška se nepodařilo: program sh skončil s chybou (kód 3)."_s},
        // killed (by the system for lack of memory, say): a reason, not an empty one
        {u"sh"_s, {u"-c"_s, u"kill -9 $$"_s},
         u"Zkouška se nepodařilo: program sh skončil dřív, než dokončil práci (spadl, nebo ho ukončil jiný program či "
         u"systém, např. pro nedostatek paměti)."_s},
        {u"sleep"_s, {u"60"_s}, u"Zkouška trvalo déle než 1 s a bylo ukončeno."_s},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.program.toStdString());
        try {
            vystup_programu(p.program, p.argumenty, 1000, u"Zkouška"_s);
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), p.zprava);
        }
    }
}

} // namespace
