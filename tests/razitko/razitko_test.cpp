// The stamping program on real PDFs: where the stamp appears when mutool shows the page, on turned
// pages, on page boxes not at 0 0 or inherited, in object streams and encrypted files; its
// failures; the stamp picture; the stamp's place from the page box; the run through the tool table.
#include "core/common/soubory.h"
#include "core/register/razitko.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "core/tools/nastroje.h"
#include "core/pdf/pdf.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

const QString k_razitko = QStringLiteral(VORNA_BIN_DIR "/razitko");

struct Vysledek {
    int kod = -1;
    QString chyby;
};

Vysledek spust_razitko(const QStringList& argumenty, const QString& slozka = {}) {
    QProcess p;
    if (!slozka.isEmpty())
        p.setWorkingDirectory(slozka);
    p.start(k_razitko, argumenty);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QStringList argumenty(const QString& obrazek, double x, double y, const QString& pdf, int strana = 1) {
    return {u"-i"_s, obrazek, u"-l"_s, QString::number(x) + u',' + QString::number(y), u"-p"_s,
            QString::number(strana), pdf};
}

QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stamp picture that shows which way it is turned: a blue frame and a filled blue block in its
// upper left part only. 400 × 120 pixels: 96 × 28.8 points at 300 dpi.
constexpr int k_sirkaPx = 400, k_vyskaPx = 120;
QString zkusebni_razitko(const QString& cesta) {
    QImage obr(k_sirkaPx, k_vyskaPx, QImage::Format_RGB32);
    obr.fill(Qt::white);
    QPainter p(&obr);
    p.fillRect(0, 0, k_sirkaPx, 8, Qt::blue);
    p.fillRect(0, k_vyskaPx - 8, k_sirkaPx, 8, Qt::blue);
    p.fillRect(0, 0, 8, k_vyskaPx, Qt::blue);
    p.fillRect(k_sirkaPx - 8, 0, 8, k_vyskaPx, Qt::blue);
    p.fillRect(20, 20, 100, 40, Qt::blue); // upper left
    p.end();
    if (!obr.save(cesta))
        throw std::runtime_error("stamp picture not written");
    return cesta;
}

// The stamp must cover exactly the rectangle of the picture at (x, y) from the shown page's lower
// left corner, upright: the block in its upper left part, nothing at the opposite place.
void over_razitko(const QImage& strana, double x, double y) {
    const double w = k_sirkaPx * 72.0 / 300.0, h = k_vyskaPx * 72.0 / 300.0;
    const QRect modre = test::modre_pixely(strana);
    ASSERT_FALSE(modre.isNull()) << "no stamp on the page";
    const double vlevo = x, nahore = strana.height() - y - h;
    EXPECT_NEAR(modre.left(), vlevo, 1.5);
    EXPECT_NEAR(modre.right() + 1, vlevo + w, 1.5);
    EXPECT_NEAR(modre.top(), nahore, 1.5);
    EXPECT_NEAR(modre.bottom() + 1, nahore + h, 1.5);
    // the block: 20..120 × 20..60 pixels of the picture, its middle at 70, 40
    const QPoint blok(qRound(vlevo + 70 * 72.0 / 300), qRound(nahore + 40 * 72.0 / 300));
    const QPoint naproti(qRound(vlevo + w - 70 * 72.0 / 300), qRound(nahore + h - 40 * 72.0 / 300));
    EXPECT_TRUE(test::modry(strana.pixel(blok))) << "the picture is not upright";
    EXPECT_FALSE(test::modry(strana.pixel(naproti))) << "the picture is turned or mirrored";
}

enum class Uprava { Zadna, ObjektoveProudy, Sifrovani };

test::StranaPdf strana(const QString& text, const QString& media, const QString& crop = {}, int otoceni = 0,
                       const QString& predText = {}) {
    test::StranaPdf s;
    s.text = text;
    s.mediaBox = media;
    s.cropBox = crop;
    s.otoceni = otoceni;
    s.predText = predText;
    return s;
}

struct Pripad {
    const char* popis;
    test::StranaPdf prvni;
    bool zdedene = false;
    Uprava uprava = Uprava::Zadna;
    PoziceRazitka pozice; // the place pozice_razitka computes: shown width − 130, height − 30
};

const QString k_a4 = u"0 0 595.28 841.89"_s;

const Pripad k_pripady[] = {
    {"A4", strana(u"Strana 1"_s, k_a4), false, Uprava::Zadna, {465, 811}},
    {"turned by 90", strana(u"Strana 1"_s, k_a4, {}, 90), false, Uprava::Zadna, {711, 565}},
    {"turned by 180", strana(u"Strana 1"_s, k_a4, {}, 180), false, Uprava::Zadna, {465, 811}},
    {"turned by 270", strana(u"Strana 1"_s, k_a4, {}, 270), false, Uprava::Zadna, {711, 565}},
    {"turned by -90", strana(u"Strana 1"_s, k_a4, {}, -90), false, Uprava::Zadna, {711, 565}},
    {"MediaBox not at 0 0", strana(u"Strana 1"_s, u"100 200 712 992"_s), false, Uprava::Zadna, {482, 762}},
    {"CropBox inside the MediaBox", strana(u"Strana 1"_s, u"0 0 600 800"_s, u"50 60 550 760"_s), false,
     Uprava::Zadna, {370, 670}},
    {"CropBox not at 0 0 on a page turned by 90",
     strana(u"Strana 1"_s, u"-30 -40 630 840"_s, u"80 90 580 790"_s, 90), false, Uprava::Zadna, {570, 470}},
    {"boxes and rotation inherited from the page tree",
     strana(u"Strana 1"_s, u"100 200 712 992"_s, u"110 210 700 980"_s, 270), true, Uprava::Zadna, {640, 560}},
    {"compressed object streams", strana(u"Strana 1"_s, k_a4, {}, 90), false, Uprava::ObjektoveProudy,
     {711, 565}},
    {"encrypted, empty user password", strana(u"Strana 1"_s, u"0 0 612 792"_s), true, Uprava::Sifrovani,
     {482, 762}},
    {"content leaves a changed graphics state",
     strana(u"Strana 1"_s, k_a4, {}, 0, u"0.5 0 0 0.5 100 100 cm 1 0 0 rg 1 0 0 RG 5 w"_s), false, Uprava::Zadna,
     {465, 811}},
    {"content saves states it does not restore",
     strana(u"Strana 1"_s, k_a4, {}, 90, u"q q 0.5 0 0 0.5 0 0 cm q 1 0 0 1 30 30 cm"_s), false, Uprava::Zadna,
     {711, 565}},
    {"content restores more states than it saves",
     strana(u"Strana 1"_s, k_a4, {}, 0, u"Q Q 0.5 0 0 0.5 0 0 cm"_s), false, Uprava::Zadna, {465, 811}},
};

// The case as a two-page file: the second page must stay without a stamp.
QString priprav(const Pripad& c, const test::ProgramovaSlozka& slozka, const QString& nazev) {
    test::DokumentPdf d;
    d.zdedene = c.zdedene;
    d.strany << c.prvni;
    test::StranaPdf druha = c.prvni;
    druha.text = u"Strana 2"_s;
    d.strany << druha;
    const QString puvodni = slozka.cesta(nazev + u"-zdroj.pdf"_s);
    const QString pdf = slozka.cesta(nazev + u".pdf"_s);
    test::zapis_pdf(d, c.uprava == Uprava::Zadna ? pdf : puvodni);
    if (c.uprava == Uprava::ObjektoveProudy)
        test::spust(u"qpdf"_s, {u"--object-streams=generate"_s, puvodni, pdf});
    else if (c.uprava == Uprava::Sifrovani)
        test::spust(u"qpdf"_s, {u"--encrypt"_s, u""_s, u"vlastnik"_s, u"256"_s, u"--"_s, puvodni, pdf});
    return pdf;
}

} // namespace

TEST(Razitko, StampAppearsUprightAtItsPlaceOnThePageAsShown) {
    test::ProgramovaSlozka slozka;
    const QString obrazek = zkusebni_razitko(slozka.cesta(u"stamp.png"_s));
    int i = 0;
    for (const Pripad& c : k_pripady) {
        SCOPED_TRACE(c.popis);
        const QString pdf = priprav(c, slozka, u"doklad %1"_s.arg(++i));
        const QByteArray predtim = obsah(pdf);
        if (c.uprava == Uprava::ObjektoveProudy) {
            ASSERT_TRUE(predtim.contains("/ObjStm"));
        }

        // the place the save computes, and one near the lower left corner of the shown page
        EXPECT_EQ(pozice_razitka(pdf).x, c.pozice.x);
        EXPECT_EQ(pozice_razitka(pdf).y, c.pozice.y);
        for (const QPointF& bod : {QPointF(c.pozice.x, c.pozice.y), QPointF(40, 50)}) {
            SCOPED_TRACE(u"at %1,%2"_s.arg(bod.x()).arg(bod.y()).toStdString());
            const Vysledek v = spust_razitko(argumenty(obrazek, bod.x(), bod.y(), pdf));
            ASSERT_EQ(v.kod, 0) << v.chyby.toStdString();
            const QString orazitkovany = cesta_orazitkovaneho(pdf);
            ASSERT_TRUE(QFileInfo::exists(orazitkovany));
            EXPECT_EQ(obsah(pdf), predtim) << "the PDF itself changed";

            const QImage prvni = test::vykresli(orazitkovany, 1);
            const QImage bez = test::vykresli(pdf, 1);
            EXPECT_EQ(prvni.size(), bez.size());
            over_razitko(prvni, bod.x(), bod.y());
            // the rest of the page as it was: the page's own content drawn unchanged
            EXPECT_EQ(test::text_strany(orazitkovany, 1), u"Strana 1"_s);
            QImage jen_strana = prvni;
            const QRect modre = test::modre_pixely(prvni);
            QImage puvodni = bez;
            QPainter(&jen_strana).fillRect(modre.adjusted(-1, -1, 1, 1), Qt::white);
            QPainter(&puvodni).fillRect(modre.adjusted(-1, -1, 1, 1), Qt::white);
            EXPECT_TRUE(jen_strana == puvodni) << "the page's own content looks different";
            // the second page stays without the stamp
            EXPECT_TRUE(test::modre_pixely(test::vykresli(orazitkovany, 2)).isNull());
            EXPECT_EQ(test::text_strany(orazitkovany, 2), u"Strana 2"_s);
            EXPECT_EQ(pocet_stran_pdf(orazitkovany), 2);
            if (c.uprava == Uprava::Sifrovani) {
                EXPECT_NO_THROW(test::spust(u"qpdf"_s, {u"--is-encrypted"_s, orazitkovany})) << "no longer encrypted";
            }
            if (c.uprava == Uprava::ObjektoveProudy) {
                EXPECT_TRUE(obsah(orazitkovany).contains("/ObjStm"));
            }
            QFile::remove(orazitkovany);
        }
    }
}

TEST(Razitko, PageBoxesInheritedFromThePageTreeAreReallyNotOnThePage) {
    // the fixture's inheritance is what the case above relies on
    test::ProgramovaSlozka slozka;
    test::DokumentPdf d;
    d.zdedene = true;
    d.strany << strana(u"Strana 1"_s, u"100 200 712 992"_s, {}, 90);
    test::zapis_pdf(d, slozka.cesta(u"a.pdf"_s));
    const QByteArray text = obsah(slozka.cesta(u"a.pdf"_s));
    const qsizetype stranka = text.indexOf("/Type /Page ");
    ASSERT_GE(stranka, 0);
    EXPECT_FALSE(text.mid(stranka, text.indexOf(">>", stranka) - stranka).contains("/MediaBox"));
    const VelikostStrany v = velikost_strany(slozka.cesta(u"a.pdf"_s));
    EXPECT_DOUBLE_EQ(v.sirka, 792);
    EXPECT_DOUBLE_EQ(v.vyska, 612);
    EXPECT_EQ(v.otoceni, 90);
}

TEST(Razitko, StampedCopyIsNamedByTheFileNameOnly) {
    struct {
        QString pdf, orazitkovany;
    } pripady[] = {
        {u"/doklady/faktura.pdf"_s, u"/doklady/faktura_stamped.pdf"_s},
        {u"/doklady.pdf/Faktura.PDF"_s, u"/doklady.pdf/Faktura_stamped.pdf"_s},
        {u"/a/kopie.pdf.pdf"_s, u"/a/kopie_stamped.pdf_stamped.pdf"_s},
        {u"faktura.Pdf"_s, u"faktura_stamped.pdf"_s},
        {u"/doklady.pdf/faktura"_s, QString()},
        {u"/doklady/"_s, QString()},
    };
    for (const auto& c : pripady)
        EXPECT_EQ(cesta_orazitkovaneho(c.pdf), c.orazitkovany) << c.pdf.toStdString();

    // the program writes there, also with blanks and Czech letters in the path
    test::ProgramovaSlozka slozka;
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"došlé doklady.pdf"_s)));
    const QString pdf = slozka.cesta(u"došlé doklady.pdf/Faktura č. 1.PDF"_s);
    test::jednoduche_pdf(pdf, 1);
    const Vysledek v = spust_razitko(argumenty(zkusebni_razitko(slozka.cesta(u"s.png"_s)), 10, 10, pdf));
    ASSERT_EQ(v.kod, 0) << v.chyby.toStdString();
    EXPECT_TRUE(QFileInfo::exists(slozka.cesta(u"došlé doklady.pdf/Faktura č. 1_stamped.pdf"_s)));
    EXPECT_EQ(QDir(slozka.cesta(u"došlé doklady.pdf"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Razitko, FailureEndsWithAnExitCodeAndNoStampedCopy) {
    test::ProgramovaSlozka slozka;
    const QString obrazek = zkusebni_razitko(slozka.cesta(u"stamp.png"_s));
    const QString pdf = slozka.cesta(u"faktura.pdf"_s);
    test::jednoduche_pdf(pdf, 2);
    const QString nepdf = slozka.cesta(u"text.pdf"_s);
    test::zapis(nepdf, "Toto není PDF, jen text.\n");
    const QString chraneny = slozka.cesta(u"heslo.pdf"_s);
    test::spust(u"qpdf"_s, {u"--encrypt"_s, u"uzivatel"_s, u"vlastnik"_s, u"256"_s, u"--"_s, pdf, chraneny});
    const QString neobrazek = slozka.cesta(u"obrazek.png"_s);
    test::zapis(neobrazek, "není obrázek");
    const QString txt = slozka.cesta(u"faktura.txt"_s);
    QFile::copy(pdf, txt);

    struct {
        const char* popis;
        QStringList argumenty;
        QString pdf; // whose stamped copy must not be there
    } pripady[] = {
        {"no arguments", {}, pdf},
        {"PDF missing", argumenty(obrazek, 10, 10, slozka.cesta(u"neni.pdf"_s)), slozka.cesta(u"neni.pdf"_s)},
        {"not a PDF", argumenty(obrazek, 10, 10, nepdf), nepdf},
        {"user password needed", argumenty(obrazek, 10, 10, chraneny), chraneny},
        {"picture missing", argumenty(slozka.cesta(u"neni.png"_s), 10, 10, pdf), pdf},
        {"picture not a picture", argumenty(neobrazek, 10, 10, pdf), pdf},
        {"page beyond the last", argumenty(obrazek, 10, 10, pdf, 3), pdf},
        {"page 0", argumenty(obrazek, 10, 10, pdf, 0), pdf},
        {"page not a number", {u"-i"_s, obrazek, u"-l"_s, u"10,10"_s, u"-p"_s, u"první"_s, pdf}, pdf},
        {"position without a comma", {u"-i"_s, obrazek, u"-l"_s, u"465"_s, u"-p"_s, u"1"_s, pdf}, pdf},
        {"position not numbers", {u"-i"_s, obrazek, u"-l"_s, u"x,y"_s, u"-p"_s, u"1"_s, pdf}, pdf},
        {"position with three numbers", {u"-i"_s, obrazek, u"-l"_s, u"1,2,3"_s, u"-p"_s, u"1"_s, pdf}, pdf},
        {"no picture given", {u"-l"_s, u"10,10"_s, u"-p"_s, u"1"_s, pdf}, pdf},
        {"option without its value", {u"-i"_s, obrazek, u"-l"_s, u"10,10"_s, pdf, u"-p"_s}, pdf},
        {"unknown option", argumenty(obrazek, 10, 10, pdf) << u"-x"_s, pdf},
        {"two PDF files", argumenty(obrazek, 10, 10, pdf) << pdf, pdf},
        {"no PDF given", {u"-i"_s, obrazek, u"-l"_s, u"10,10"_s, u"-p"_s, u"1"_s}, pdf},
        {"name without .pdf", argumenty(obrazek, 10, 10, txt), txt},
    };
    const QByteArray puvodni = obsah(pdf);
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        const Vysledek v = spust_razitko(c.argumenty, slozka.slozka());
        EXPECT_NE(v.kod, 0);
        EXPECT_NE(v.kod, -1) << "the program crashed or did not run";
        EXPECT_FALSE(v.chyby.isEmpty());
        const QString vystup = cesta_orazitkovaneho(c.pdf);
        if (!vystup.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(vystup));
        }
        EXPECT_EQ(obsah(pdf), puvodni);
        EXPECT_EQ(obsah(txt), puvodni);
    }
    // nothing else written into the folder (no temporary files left behind)
    EXPECT_EQ(QDir(slozka.slozka()).entryList(QDir::Files | QDir::Hidden).size(), 6);

    // a stamped copy of an earlier run is not left to look like the result of a failed one
    test::zapis(cesta_orazitkovaneho(nepdf), "stará kopie");
    EXPECT_NE(spust_razitko(argumenty(obrazek, 10, 10, nepdf)).kod, 0);
    EXPECT_FALSE(QFileInfo::exists(cesta_orazitkovaneho(nepdf)));
}

TEST(ObrazekRazitka, TextInItsFontSizeColourAndFrame) {
    const QString pismo = pismo_razitka();
    const QStringList rodiny = QFontDatabase::families();
    const QString ocekavane = rodiny.contains(u"Tahoma"_s)            ? u"Tahoma"_s
                              : rodiny.contains(u"Liberation Sans"_s) ? u"Liberation Sans"_s
                                                                      : u"DejaVu Sans"_s;
    EXPECT_EQ(pismo, ocekavane);
    EXPECT_EQ(text_razitka(QDate(2024, 1, 3)), u"03.01.2024"_s);

    struct {
        QString barva;
        QColor c;
    } barvy[] = {{u"blue"_s, QColor(0, 0, 255)}, {u"red"_s, QColor(255, 0, 0)}, {u"green"_s, QColor(255, 0, 0)},
                 {QString(), QColor(255, 0, 0)}};
    for (const auto& b : barvy) {
        SCOPED_TRACE(b.barva.toStdString());
        const QString text = u"15.10.2023"_s;
        const QImage obr = obrazek_razitka(text, b.barva, 40);
        // the measured text (40 points at 96 dpi) plus 4 pixels
        QFont f(pismo);
        f.setPointSize(40);
        QImage vzor(1, 1, QImage::Format_RGB32);
        vzor.setDotsPerMeterX(qRound(96 / 0.0254));
        vzor.setDotsPerMeterY(qRound(96 / 0.0254));
        const QFontMetrics m(f, &vzor);
        EXPECT_EQ(obr.width(), m.horizontalAdvance(text) + 4);
        EXPECT_EQ(obr.height(), m.height() + 4);
        EXPECT_NEAR(m.height(), 53 * 1.15, 53 * 0.25); // 40 points are 53 pixels at 96 dpi
        const int w = obr.width(), h = obr.height();
        // the frame: two pixels on each side, in the colour
        for (const QPoint& p : {QPoint(1, 1), QPoint(2, h / 2), QPoint(w - 1, h - 1), QPoint(w - 2, h / 2),
                                QPoint(w / 2, 1), QPoint(w / 2, h - 2), QPoint(1, h - 1), QPoint(w - 1, 1)})
            EXPECT_EQ(obr.pixelColor(p), b.c) << p.x() << "," << p.y();
        // inside: white background and text in the colour, nothing else
        int bile = 0, barevne = 0, jine = 0;
        for (int y = 4; y < h - 4; ++y)
            for (int x = 4; x < w - 4; ++x) {
                const QColor c = obr.pixelColor(x, y);
                if (c == QColor(255, 255, 255))
                    ++bile;
                else if (c == b.c)
                    ++barevne;
                else if ((b.c.red() == 255 ? c.red() : c.blue()) != 255)
                    ++jine; // antialiased edges mix the colour with white only
            }
        EXPECT_GT(bile, (w - 8) * (h - 8) / 2);
        EXPECT_GT(barevne, 200);
        EXPECT_EQ(jine, 0);
    }
}

TEST(ObrazekRazitka, SavedAsPngReplacingTheOldFile) {
    test::ProgramovaSlozka slozka;
    test::zapis(slozka.cesta(u"stamp.png"_s), "staré razítko");
    // each save its own text, colour and size, also after a picture drawn before (one of the same
    // text is kept and written again as it was)
    const struct {
        QString text, barva;
        int velikost;
    } pripady[] = {{u"03.01.2024"_s, u"blue"_s, 40}, {u"03.01.2024"_s, u"blue"_s, 40}, {u"04.01.2024"_s, u"blue"_s, 40},
                   {u"04.01.2024"_s, u"red"_s, 40},  {u"04.01.2024"_s, u"red"_s, 20},  {u"03.01.2024"_s, u"blue"_s, 40}};
    for (const auto& c : pripady) {
        SCOPED_TRACE(QString(c.text + u' ' + c.barva + u' ' + QString::number(c.velikost)).toStdString());
        ASSERT_TRUE(uloz_razitko(u"stamp.png"_s, c.text, c.barva, c.velikost));
        QImage obr;
        ASSERT_TRUE(obr.load(slozka.cesta(u"stamp.png"_s), "PNG"));
        EXPECT_TRUE(obr.convertToFormat(QImage::Format_RGB32) == obrazek_razitka(c.text, c.barva, c.velikost));
    }

    // a folder that is not there: not written, and no old file left
    EXPECT_FALSE(uloz_razitko(slozka.cesta(u"není/stamp.png"_s), u"x"_s, u"blue"_s, 40));
    EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"není/stamp.png"_s)));
}

TEST(ObrazekRazitka, StampedThroughTheToolTableAtTheComputedPlace) {
    // the whole road of a save: the picture, its place from the page box, the program of the
    // program folder started from the table
    test::ProgramovaSlozka slozka;
    ASSERT_TRUE(QFile::copy(k_razitko, slozka.cesta(u"razitko"_s)));
    ASSERT_TRUE(QFile::setPermissions(slozka.cesta(u"razitko"_s),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(uloz_razitko(u"stamp.png"_s, u"15.10.2023"_s, u"blue"_s, 40));
    const QImage obr(slozka.cesta(u"stamp.png"_s));
    struct {
        const char* popis;
        test::StranaPdf s;
    } pripady[] = {
        {"A4", strana(u"Strana 1"_s, k_a4)},
        {"turned by 90 with a box not at 0 0", strana(u"Strana 1"_s, u"100 200 712 992"_s, {}, 90)},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        test::DokumentPdf d;
        d.strany << c.s;
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"doklady z e-mailu"_s)));
        const QString pdf = slozka.cesta(u"doklady z e-mailu/faktura 1.pdf"_s);
        test::zapis_pdf(d, pdf);
        test::zapis(cesta_orazitkovaneho(pdf), "stará kopie");
        const PoziceRazitka pozice = pozice_razitka(pdf);
        const QString orazitkovany = orazitkuj(pdf, pozice);
        EXPECT_EQ(orazitkovany, slozka.cesta(u"doklady z e-mailu/faktura 1_stamped.pdf"_s));
        const QImage strana = test::vykresli(orazitkovany, 1);
        const QRect modre = test::modre_pixely(strana);
        ASSERT_FALSE(modre.isNull());
        EXPECT_NEAR(modre.left(), pozice.x, 1.5);
        EXPECT_NEAR(modre.bottom() + 1, strana.height() - pozice.y, 1.5);
        EXPECT_NEAR(modre.width(), obr.width() * 72.0 / 300, 1.5);
        EXPECT_NEAR(modre.height(), obr.height() * 72.0 / 300, 1.5);
        QFile::remove(orazitkovany);
    }

    // a stamper that leaves nothing: the save is told, and no old copy is taken instead
    QFile::remove(slozka.cesta(u"razitko"_s));
    test::zapis(slozka.cesta(u"razitko"_s), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(slozka.cesta(u"razitko"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString pdf = slozka.cesta(u"doklady z e-mailu/faktura 1.pdf"_s);
    test::zapis(cesta_orazitkovaneho(pdf), "stará kopie");
    EXPECT_THROW(orazitkuj(pdf, {465, 811}), Chyba);
    EXPECT_FALSE(QFileInfo::exists(cesta_orazitkovaneho(pdf)));
    // one that writes something else than the stamped PDF
    test::zapis(slozka.cesta(u"razitko"_s), "#!/bin/sh\nfor a; do f=\"$a\"; done\necho x > \"${f%.pdf}_stamped.pdf\"\n");
    EXPECT_THROW(orazitkuj(pdf, {465, 811}), Chyba);
    EXPECT_FALSE(QFileInfo::exists(cesta_orazitkovaneho(pdf)));
    // not a PDF: its page box cannot be read
    EXPECT_THROW(pozice_razitka(slozka.cesta(u"stamp.png"_s)), Chyba);
    EXPECT_THROW(pozice_razitka(slozka.cesta(u"není.pdf"_s)), Chyba);
}

TEST(Razitko, TransparentPartsOfThePictureLetThePageShowThrough) {
    test::ProgramovaSlozka slozka;
    // a transparent picture with only a blue frame, laid over the page's text
    QImage obr(400, 200, QImage::Format_ARGB32);
    obr.fill(QColor(255, 255, 255, 0)); // white where it is transparent: without its mask it would hide the page
    QPainter p(&obr);
    p.setPen(QPen(Qt::blue, 12));
    p.drawRect(6, 6, 388, 188);
    p.end();
    const QString png = slozka.cesta(u"ramecek.png"_s);
    ASSERT_TRUE(obr.save(png));
    const QString pdf = slozka.cesta(u"faktura.pdf"_s);
    test::jednoduche_pdf(pdf, 1); // "Strana 1" at 40, 40
    const Vysledek v = spust_razitko(argumenty(png, 20, 20, pdf));
    ASSERT_EQ(v.kod, 0) << v.chyby.toStdString();
    const QImage strana = test::vykresli(cesta_orazitkovaneho(pdf), 1);
    const QRect modre = test::modre_pixely(strana);
    EXPECT_NEAR(modre.left(), 20, 1.5);
    EXPECT_NEAR(modre.bottom() + 1, strana.height() - 20, 1.5);
    // inside the frame the page as it was, with its text
    const QImage bez = test::vykresli(pdf, 1);
    int cerne = 0, jine = 0;
    for (int y = modre.top() + 5; y < modre.bottom() - 5; ++y)
        for (int x = modre.left() + 5; x < modre.right() - 5; ++x) {
            cerne += qGray(strana.pixel(x, y)) < 80;
            jine += strana.pixel(x, y) != bez.pixel(x, y);
        }
    EXPECT_GT(cerne, 20) << "the text under the picture is hidden";
    EXPECT_EQ(jine, 0);
}

// A page box beyond what a PDF page may be (1 to 14,400 points each way, coordinates within a PDF
// integer) is refused with a Czech message, by the place of the stamp and by the stamping program;
// the limits themselves pass.
TEST(Razitko, PageBoxesBeyondThePageSizeLimitsAreRefused) {
    test::ProgramovaSlozka slozka;
    const QString obrazek = zkusebni_razitko(slozka.cesta(u"stamp.png"_s));
    const QString obrovske = u"1"_s + QString(400, u'0'); // 1e400 written out
    const QString nepripustna = u"nepřípustnou velikost"_s;
    const QString necitelna = u"nemá čitelnou velikost"_s; // a number beyond what PDF numbers hold
    struct {
        const char* popis;
        QString media;
        QString crop;
        QString zprava;
    } odmitnute[] = {
        {"10 000 000 000 points wide", u"0 0 10000000000 842"_s, {}, nepripustna},
        {"1e400 points wide, an integer", u"0 0 "_s + obrovske + u" 842"_s, {}, necitelna},
        {"1e400 points wide, a real", u"0 0 "_s + obrovske + u".0 842"_s, {}, nepripustna},
        {"1e10 written with an exponent", u"0 0 1e10 842"_s, {}, {}},
        {"3 000 000 000 points high", u"0 0 595 3000000000"_s, {}, nepripustna},
        {"14 401 points wide", u"0 0 14401 842"_s, {}, nepripustna},
        {"half a point high", u"0 0 595 0.5"_s, {}, nepripustna},
        {"no area", u"0 0 0 0"_s, {}, nepripustna},
        {"far from the origin", u"3000000000 0 3000000595 842"_s, {}, nepripustna},
        {"a crop box that leaves a huge page", u"0 0 20000 20000"_s, u"0 0 15000 800"_s, nepripustna},
    };
    for (const auto& c : odmitnute) {
        SCOPED_TRACE(c.popis);
        test::DokumentPdf d;
        d.strany << strana(u"Strana 1"_s, c.media, c.crop);
        const QString pdf = slozka.cesta(u"velka.pdf"_s);
        test::zapis_pdf(d, pdf);
        QString zprava;
        try {
            pozice_razitka(pdf);
        } catch (const Chyba& e) {
            zprava = e.zprava();
        }
        // refused with a Czech message; either as no size at all or as a size beyond the limits
        EXPECT_TRUE(zprava.startsWith(u"Strana PDF "_s)) << zprava.toStdString();
        if (!c.zprava.isEmpty()) {
            EXPECT_TRUE(zprava.contains(c.zprava)) << zprava.toStdString();
        }
        if (c.zprava == nepripustna) {
            EXPECT_TRUE(zprava.contains(u"14 400 bodů (200 palců)"_s)) << zprava.toStdString();
        }
        const Vysledek v = spust_razitko(argumenty(obrazek, 10, 10, pdf), slozka.slozka());
        EXPECT_EQ(v.kod, 1) << v.chyby.toStdString();
        EXPECT_TRUE(v.chyby.contains(u"razitko: Strana PDF "_s)) << v.chyby.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cesta_orazitkovaneho(pdf)));
    }
    struct {
        QString media;
        PoziceRazitka pozice;
    } prijate[] = {{u"0 0 14400 14400"_s, {14270, 14370}}, {u"0 0 1 1"_s, {-129, -29}},
                   {u"-32767 -32767 -18367 -18367"_s, {14270, 14370}}};
    for (const auto& c : prijate) {
        SCOPED_TRACE(c.media.toStdString());
        test::DokumentPdf d;
        d.strany << strana(u"Strana 1"_s, c.media);
        const QString pdf = slozka.cesta(u"mezni.pdf"_s);
        test::zapis_pdf(d, pdf);
        const PoziceRazitka p = pozice_razitka(pdf);
        EXPECT_EQ(p.x, c.pozice.x);
        EXPECT_EQ(p.y, c.pozice.y);
    }
}
