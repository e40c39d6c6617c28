// Scans and phone photos of generated invoices (fixed seeds) through the loading's recognition:
// upright, on either side, upside down, skewed, at 200 and 300 dpi, photographed at an angle in
// uneven light, two pages. What OCR fills must be right (an empty field rather than a wrong one);
// IČ never wrong. And the bounds: a page of any size, a text layer of any length, each picture read
// for a code once, OCR only where something is left to find.
#include "core/common/ini.h"
#include "core/document/nacitani.h"
#include "core/common/chyba.h"
#include "core/recognition/beh_nastroje.h"
#include "core/recognition/obsah.h"
#include "core/recognition/ocr.h"
#include "core/recognition/text.h"
#include "tests/support/fixtures.h"
#include "tests/support/generator_faktur.h"
#include "tests/support/skeny.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

const QString k_kancelarIco = u"27082440"_s;

class Skeny : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber"_s)));
        IniSoubor ini(slozka.cesta(u"vornafpdf.ini"_s));
        ini.writeString(u"Kancelar"_s, u"ICO"_s, k_kancelarIco);
        ini.writeString(u"Kancelar"_s, u"DIC"_s, u"CZ"_s + k_kancelarIco);
    }

    // The scan of the generated invoice of `seminko` through the loading's recognition: the
    // fields it filled (those with a source).
    QMap<Pole, QString> rozpoznej_sken(const GenerovanaFaktura& f, const VolbySkenu& v, Rozpoznani* vysledek = nullptr) {
        const QString textove = slozka.cesta(u"t%1.pdf"_s.arg(f.seminko));
        vykresli_fakturu(f, textove);
        const QString pdf = slozka.cesta(u"sken%1-%2.pdf"_s.arg(f.seminko).arg(++m_poradi));
        naskenuj(textove, pdf, v, f.seminko, slozka.slozka());
        FormularMapa form;
        form.setText(Pole::Mena, vychozi_mena());
        DataQr data;
        const Rozpoznani r = rozpoznej_doklad(pdf, QString(), form, data, {}, slozka.cesta(u"vyber"_s));
        EXPECT_TRUE(r.upozorneni.isEmpty()) << r.upozorneni.join(u'\n').toStdString();
        QMap<Pole, QString> v2;
        for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i)
            if (r.zdroje.value(Pole(i), Zdroj::Zadny) != Zdroj::Zadny)
                v2[Pole(i)] = form.text(Pole(i));
        if (vysledek)
            *vysledek = r;
        return v2;
    }

    ProgramovaSlozka slozka;
    int m_poradi = 0;
};

// Each position and condition of the sheet, on the same invoices: nothing wrong, and most fields
// found whichever way the sheet lay.
TEST_F(Skeny, PolohyAPodminkyListu) {
    struct Pripad {
        const char* nazev;
        VolbySkenu v;
    };
    VolbySkenu rovne;
    VolbySkenu dpi200 = rovne;
    dpi200.dpi = 200;
    VolbySkenu vzhuru = rovne;
    vzhuru.otoceni = 180;
    VolbySkenu doprava = rovne;
    doprava.otoceni = 90;
    VolbySkenu doleva = rovne;
    doleva.otoceni = 270;
    doleva.dpi = 200;
    VolbySkenu sikmo = rovne;
    sikmo.sklon = 3.0;
    VolbySkenu foto = rovne;
    foto.perspektiva = foto.svetlo = foto.jpeg = true;
    foto.rozmazani = 0.6;
    foto.sklon = -1.5;
    const QList<Pripad> pripady{{"rovně 300 dpi", rovne},   {"rovně 200 dpi", dpi200},  {"vzhůru nohama", vzhuru},
                                {"na pravém boku", doprava}, {"na levém boku 200 dpi", doleva},
                                {"šikmo o 3°", sikmo},       {"fotografie telefonem", foto}};
    Hodnoceni vse;
    for (const quint32 seminko : {5u, 12u}) {
        VolbyGeneratoru g;
        g.druh = DruhFaktury::Faktura;
        const GenerovanaFaktura f = vygeneruj_fakturu(seminko, g);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(std::string(p.nazev) + ", semínko " + std::to_string(seminko));
            const Hodnoceni h = porovnej_s_pravdou(f, rozpoznej_sken(f, p.v));
            for (const QString& c : h.chyby)
                std::printf("  %s, semínko %u: %s\n", p.nazev, seminko, qPrintable(c));
            EXPECT_EQ(h.spatne, 0) << "a wrong value is worse than an empty field";
            EXPECT_GE(h.spravne * 100, h.ocekavano * 60) << h.spravne << " of " << h.ocekavano;
            vse.pricti(h);
        }
    }
    std::printf("[ presnost ] skeny a fotografie: %d z %d polí, špatně %d, špatné IČ %d\n", vse.spravne, vse.ocekavano,
                vse.spatne, vse.spatneIco);
    EXPECT_EQ(vse.spatneIco, 0);
    EXPECT_GE(vse.spravne * 100, vse.ocekavano * 85);
}

// A two-page scan: both pages are read (the totals may stand on the second), at the same time.
TEST_F(Skeny, DveStrany) {
    GenerovanaFaktura f;
    for (quint32 s = 1; s < 400 && f.stran != 2; ++s) {
        VolbyGeneratoru g;
        g.druh = DruhFaktury::Faktura;
        f = vygeneruj_fakturu(s, g);
    }
    ASSERT_EQ(f.stran, 2) << "the generator draws two-page invoices";
    VolbySkenu v;
    v.dpi = 200;
    const Hodnoceni h = porovnej_s_pravdou(f, rozpoznej_sken(f, v));
    for (const QString& c : h.chyby)
        std::printf("  semínko %u: %s\n", f.seminko, qPrintable(c));
    EXPECT_EQ(h.spatne, 0);
    EXPECT_GE(h.spravne * 100, h.ocekavano * 70) << h.spravne << " of " << h.ocekavano;
    // A value of the second page: the total to pay stands at the end of the invoice.
    EXPECT_TRUE(h.chyby.filter(u"celkem"_s).isEmpty()) << h.chyby.join(u'\n').toStdString();
}

} // namespace

namespace {

// A scanned page of 14,400 × 14,400 points (a 200-inch square) with its text drawn to scale: at a
// fixed 300 dpi it would be a picture of 60,000 pixels square (3.6 GB grey); the resolution chosen
// from its size keeps it within the bound, and its text is still read.
TEST_F(Skeny, ObrovskaStranaVMezichPixelu) {
    QImage obr(2000, 2000, QImage::Format_Grayscale8);
    obr.fill(255);
    {
        QPainter p(&obr);
        QFont pismo(u"DejaVu Sans"_s);
        pismo.setPixelSize(60);
        p.setFont(pismo);
        p.drawText(100, 300, u"Dodavatel: Žlutý kůň s.r.o."_s);
        p.drawText(100, 400, u"IČ: 25596641"_s);
        p.drawText(100, 500, u"Variabilní symbol: 20240131"_s);
    }
    obr.setDotsPerMeterX(394); // 10 dpi: the page is 200 inches = 14,400 points across
    obr.setDotsPerMeterY(394);
    const QString png = slozka.cesta(u"obrovska.png"_s);
    ASSERT_TRUE(obr.save(png));
    const QString pdf = slozka.cesta(u"obrovska.pdf"_s);
    pdf_z_obrazku({png}, pdf);

    const ObsahPdf o = obsah_pdf(pdf);
    ASSERT_EQ(o.velikost.size(), 1);
    EXPECT_NEAR(o.velikost[0].width(), 14400, 2);
    ASSERT_TRUE(o.sken.value(0));
    const int dpi = dpi_stranky(o.velikost[0].width(), o.velikost[0].height());
    const QString vykreslena = vykresli_stranu(pdf, 1, slozka.slozka(), 60000, dpi);
    const QImage v(vykreslena);
    ASSERT_FALSE(v.isNull());
    EXPECT_LE(qint64(v.width()) * v.height(), k_nejvicPixelu);
    EXPECT_LE(std::max(v.width(), v.height()), k_nejdelsiStranaPixelu);
    EXPECT_GE(v.width(), 1500) << "as much of the page as the bound allows";

    FormularMapa form;
    DataQr data;
    QElapsedTimer t;
    t.start();
    const Rozpoznani r = rozpoznej_doklad(pdf, QString(), form, data, {}, slozka.cesta(u"vyber"_s));
    EXPECT_TRUE(r.upozorneni.isEmpty()) << r.upozorneni.join(u'\n').toStdString();
    EXPECT_EQ(form.text(Pole::Ico), u"25596641"_s);
    EXPECT_EQ(form.text(Pole::Varsymbol), u"20240131"_s);
    EXPECT_LT(t.elapsed(), 30000);
}

// A text layer far longer than any invoice's is read only up to the bound of characters, and the
// tool is ended there instead of passing all of it through memory.
TEST_F(Skeny, TextovaVrstvaJenPoMez) {
    const QString pdf = slozka.cesta(u"dlouhy.pdf"_s);
    const QString radek = QString(u"Položka %1 ........ 1 000,00 Kč  "_s).repeated(3);
    int radku = 0;
    {
        QPdfWriter w(pdf);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setResolution(300);
        QPainter p(&w);
        QFont f(u"DejaVu Sans"_s);
        f.setPointSizeF(5);
        p.setFont(f);
        p.drawText(100, 100, u"Dodavatel: Žlutý kůň s.r.o., IČ: 25596641"_s);
        // 40 pages of 70 lines of some 100 characters: 280,000 characters.
        for (int s = 0; s < 40; ++s) {
            if (s > 0)
                w.newPage();
            for (int i = 0; i < 70; ++i, ++radku)
                p.drawText(100, 200 + 45 * i, radek.arg(radku));
        }
    }
    const QList<RadekTextu> radky = text_pdf(pdf);
    qsizetype znaku = 0;
    for (const RadekTextu& l : radky)
        znaku += l.text.size();
    ASSERT_FALSE(radky.isEmpty());
    EXPECT_TRUE(radky.first().text.contains(u"25596641"_s)) << "the text is read from its start";
    EXPECT_LE(znaku, k_nejvicZnakuTextu) << "read up to the bound, not all of it";
    EXPECT_GE(znaku, k_nejvicZnakuTextu * 9 / 10);
    EXPECT_LT(radky.last().strana, 40);
}

} // namespace

namespace {

// A tool of the program folder that writes each call's arguments into `zaznam` and hands the call
// on to the system's own.
void zaznamenavac(const QString& cesta, const QString& skutecny, const QString& zaznam) {
    QFile f(cesta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u"#!/bin/sh\necho \"$*\" >> '%1'\nexec '%2' \"$@\"\n"_s.arg(zaznam, skutecny).toUtf8());
    f.close();
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

// The pictures each barcode reader run of the record read (its arguments that name a picture).
int prectenych_obrazku(const QString& zaznam) {
    QFile f(zaznam);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    for (const QByteArray& r : f.readAll().split('\n'))
        for (const QByteArray& a : r.split(' '))
            if (a.contains(".png") || a.contains(".jpg") || a.contains(".pgm") || a.contains(".pam"))
                ++n;
    return n;
}

// Each picture is read for a code once, and OCR runs only where something is left to find: the
// picture of a scanned page is read on the rendered page beside its text (not first by the QR search
// and again on the rendered page), and a PDF whose only picture is a payment code is never rendered
// for OCR.
TEST_F(Skeny, KazdyObrazekJednouAOcrJenKdyzJeCoHledat) {
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
    const QString zaznamCtecky = slozka.cesta(u"ctecka.log"_s);
    zaznamenavac(slozka.cesta(u"vyber_dat/zbarimg"_s), u"/usr/bin/zbarimg"_s, zaznamCtecky);
    const QString zaznamMutool = slozka.cesta(u"mutool.log"_s);
    zaznamenavac(slozka.cesta(u"vyber_dat/mutool"_s), u"/usr/bin/mutool"_s, zaznamMutool);

    // A scan whose page carries the payment code.
    VolbyGeneratoru g;
    g.druh = DruhFaktury::Faktura;
    const GenerovanaFaktura f = vygeneruj_fakturu(5, g);
    const QString textove = slozka.cesta(u"kod_t.pdf"_s);
    vykresli_fakturu(f, textove);
    VolbySkenu v;
    v.sum = 0.1;
    const QString sken = slozka.cesta(u"kod_sken.pdf"_s);
    naskenuj(textove, sken, v, 5, slozka.slozka());
    // The code printed onto the scanned page's picture.
    const QString strana = slozka.cesta(u"kod_strana.png"_s);
    spust(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-r"_s, u"200"_s, u"-c"_s, u"gray"_s, u"-o"_s, strana, sken, u"1"_s});
    QImage obr(strana);
    ASSERT_FALSE(obr.isNull());
    obr = obr.convertToFormat(QImage::Format_RGB32);
    qr_png("SPD*1.0*ACC:CZ6508000000192000145399*AM:1770.00*CC:CZK*X-VS:20240131*DT:20240319",
           slozka.cesta(u"kod.png"_s), 5);
    {
        QPainter p(&obr);
        p.drawImage(obr.width() - 420, obr.height() - 520, QImage(slozka.cesta(u"kod.png"_s)));
    }
    obr = obr.convertToFormat(QImage::Format_Grayscale8);
    obr.setDotsPerMeterX(7874);
    obr.setDotsPerMeterY(7874);
    ASSERT_TRUE(obr.save(strana));
    const QString skenSKodem = slozka.cesta(u"sken_s_kodem.pdf"_s);
    pdf_z_obrazku({strana}, skenSKodem);

    {
        FormularMapa form;
        form.setText(Pole::Mena, vychozi_mena());
        DataQr data;
        const Rozpoznani r = rozpoznej_doklad(skenSKodem, QString(), form, data, {}, slozka.cesta(u"vyber"_s));
        EXPECT_TRUE(r.upozorneni.isEmpty()) << r.upozorneni.join(u'\n').toStdString();
        EXPECT_TRUE(r.qr_nalezen) << "the code on the scanned page is found";
        EXPECT_EQ(form.text(Pole::Varsymbol), u"20240131"_s);
        EXPECT_EQ(r.zdroje.value(Pole::Varsymbol), Zdroj::Qr);
        EXPECT_EQ(r.zdroje.value(Pole::Ico), Zdroj::Ocr) << "the rest from the page's text";
        EXPECT_EQ(prectenych_obrazku(zaznamCtecky), 1) << "the page's one picture is read once";
    }

    // A PDF whose only picture is a payment code: no page is rendered for OCR.
    QFile::remove(zaznamCtecky);
    QFile::remove(zaznamMutool);
    const QString jenKod = slozka.cesta(u"jen_kod.pdf"_s);
    {
        QPdfWriter w(jenKod);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setResolution(300);
        QPainter p(&w);
        p.drawImage(QRect(1700, 2600, 500, 500), QImage(slozka.cesta(u"kod.png"_s)));
    }
    FormularMapa form;
    DataQr data;
    const Rozpoznani r = rozpoznej_doklad(jenKod, QString(), form, data, {}, slozka.cesta(u"vyber"_s));
    EXPECT_TRUE(r.qr_nalezen);
    EXPECT_EQ(form.text(Pole::Varsymbol), u"20240131"_s);
    EXPECT_EQ(prectenych_obrazku(zaznamCtecky), 1);
    QFile m(zaznamMutool);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QByteArray volani = m.readAll();
    EXPECT_TRUE(volani.contains("extract")) << volani.toStdString();
    EXPECT_FALSE(volani.contains("draw")) << "nothing rendered for OCR: " << volani.toStdString();
}

} // namespace

namespace {

// The recognition's tool runs within their bounds: a tool that does not start, fails, outlives its
// time, writes without end or wants more memory than k_pametNastroje ends with a Czech message (the
// tool ended), never a wait without end or a computer that swaps; one read piece by piece is ended
// as soon as enough has come.
TEST(BehNastroje, MezeCasuVystupuAPameti) {
    struct Pripad {
        const char* nazev;
        BehNastroje b;
        QString zprava; // the message's beginning
    };
    const auto beh = [](const QString& program, const QStringList& a, int casMs = 10000, qint64 vystup = 1 << 20) {
        BehNastroje b;
        b.program = program;
        b.argumenty = a;
        b.casMs = casMs;
        b.co = u"Zkouška"_s;
        b.nejvicVystupu = vystup;
        return b;
    };
    const QList<Pripad> pripady{
        {"nespustí se", beh(u"/neexistuje/tesseract"_s, {}), u"Zkouška se nepodařilo: program /neexistuje/tesseract nelze spustit."_s},
        {"chyba", beh(u"sh"_s, {u"-c"_s, u"echo chyba >&2; exit 3"_s}), u"Zkouška se nepodařilo: chyba"_s},
        {"čas", beh(u"sleep"_s, {u"60"_s}, 1000), u"Zkouška trvalo déle než 1 s a bylo ukončeno."_s},
        {"výstup bez konce", beh(u"yes"_s, {}), u"Zkouška se nepodařilo: program vypsal více než 1 MB."_s},
        {"paměť", beh(u"python3"_s, {u"-c"_s, u"x = bytearray(600 * 1024 * 1024)"_s}), u"Zkouška se nepodařilo: "_s},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        QElapsedTimer t;
        t.start();
        try {
            spust_nastroj(p.b);
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().startsWith(p.zprava)) << e.zprava().toStdString();
        }
        EXPECT_LT(t.elapsed(), 8000);
    }
    // Read piece by piece: ended as soon as 64 KB have come.
    BehNastroje b = beh(u"yes"_s, {});
    qint64 preceteno = 0;
    b.prubezne = [&preceteno](const QByteArray& kus) {
        preceteno += kus.size();
        return preceteno < 64 * 1024;
    };
    EXPECT_NO_THROW(spust_nastroj(b));
    EXPECT_GE(preceteno, 64 * 1024);
    EXPECT_LT(preceteno, 1 << 20);
    // One thread of computation for Tesseract's OpenMP.
    EXPECT_EQ(spust_nastroj(beh(u"sh"_s, {u"-c"_s, u"printf %s \"$OMP_THREAD_LIMIT\""_s})), QByteArray("1"));
}

} // namespace
