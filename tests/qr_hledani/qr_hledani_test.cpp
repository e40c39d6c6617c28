// The search for payment QR codes among the pictures of a PDF, with the real extractor and reader.
#include "core/common/chyba.h"
#include "core/common/soubory.h"
#include "core/recognition/qr_hledani.h"
#include "tests/support/fixtures.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

const QByteArray k_prvni = "SPD*1.0*ACC:CZ5855000000001265098001*AM:1480.50*CC:CZK*X-VS:2024017*"
                           "RN:Žluťoučký kůň s.r.o.*MSG:Úhrada faktury č. 17 – ďábelské ódy";
const QByteArray k_druhy = "SPD*1.0*ACC:CZ6508000000192000145399*AM:99.90*CC:EUR*RN:Řezník Šťastný";

QString hodnota(const DataQr& d, const QString& klic) {
    const int i = d.najdi(klic);
    return i < 0 ? u"<no key>"_s : d[i].hodnota;
}

class QrHledani : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(vyberDat()));
        ASSERT_TRUE(QDir().mkpath(dokumenty()));
        ASSERT_TRUE(QDir().mkpath(hledani()));
    }

    QString vyberDat() const { return m_slozka.cesta(u"vyber_dat"_s); }
    // A search folder of the test's own, where the extracted pictures stay to be looked at.
    QString hledani() const { return m_slozka.cesta(u"hledani"_s); }
    bool hledej(const QString& pdf, DataQr& data) { return Prohledat_fa(pdf, data, hledani()); }
    // What lies directly in "vyber_dat".
    QStringList obsahVyberu() const {
        return QDir(vyberDat()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    // Every file below "vyber_dat" (its path there), but the lock of this process's folder, which
    // stays while the process runs; and the folders that hold anything else.
    QStringList zbytky() const {
        QStringList z;
        QDirIterator it(vyberDat(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString cesta = QDir(vyberDat()).relativeFilePath(it.filePath());
            const bool slozkaProcesu = it.fileInfo().isDir() && !cesta.contains(u'/') &&
                                       QDir(it.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                     QDir::Hidden) == QStringList{u".hledani_qr.lock"_s};
            if (it.fileName() != u".hledani_qr.lock"_s && !slozkaProcesu)
                z << cesta;
        }
        z.sort();
        return z;
    }
    QString dokumenty() const { return m_slozka.cesta(u"došlé faktury"_s); }

    // A QR picture without transparency (the PDF then holds the one picture, no mask beside it).
    QString qr(const QByteArray& symbol, const QString& nazev, int modul = 4) {
        const QString png = dokumenty() + u'/' + nazev;
        test::qr_png(symbol, png, modul);
        QImage img(png);
        EXPECT_FALSE(img.isNull());
        EXPECT_TRUE(img.convertToFormat(QImage::Format_RGB888).save(png));
        return png;
    }
    // A company logo: colours and shapes, no code; a JPEG is kept as JPEG by the extractor.
    QString logo(const QString& nazev) {
        QImage img(320, 120, QImage::Format_RGB888);
        img.fill(QColor(20, 80, 160));
        QPainter p(&img);
        p.setBrush(QColor(240, 200, 30));
        p.drawEllipse(20, 10, 100, 100);
        p.fillRect(150, 30, 150, 60, QColor(200, 30, 40));
        p.end();
        const QString cesta = dokumenty() + u'/' + nazev;
        EXPECT_TRUE(img.save(cesta));
        return cesta;
    }
    QString pdf(const QStringList& obrazky, const QString& nazev) {
        const QString cesta = dokumenty() + u'/' + nazev;
        test::pdf_z_obrazku(obrazky, cesta);
        return cesta;
    }
    // Files directly in the test's search folder in the order the file system lists them.
    QStringList vypis() const {
        QStringList v;
        QDirIterator it(hledani(), QDir::Files);
        while (it.hasNext()) {
            it.next();
            v << it.fileName();
        }
        return v;
    }

    test::ProgramovaSlozka m_slozka;
    DataQr m_data;
};

// The modules of a QR code as qrencode draws them in text ("##" a dark module).
QVector<QString> moduly(const QByteArray& symbol) {
    const QByteArray text =
        test::spust(u"qrencode"_s, {u"-8"_s, u"-t"_s, u"ASCII"_s, u"-m"_s, u"2"_s}, symbol);
    QVector<QString> radky;
    for (const QByteArray& r : text.split('\n'))
        if (!r.isEmpty())
            radky << QString::fromLatin1(r);
    return radky;
}

} // namespace

TEST_F(QrHledani, OnlyPictureIsAPaymentCode) {
    const QString soubor = pdf({qr(k_prvni, u"platba.png"_s)}, u"jen kód.pdf"_s);
    EXPECT_TRUE(Prohledat_fa(soubor, m_data));
    EXPECT_EQ(hodnota(m_data, u"ACC"_s), u"CZ5855000000001265098001"_s);
    EXPECT_EQ(hodnota(m_data, u"AM"_s), u"1480.50"_s);
    EXPECT_EQ(hodnota(m_data, u"X-VS"_s), u"2024017"_s);
    // Czech letters survive the reader byte for byte
    EXPECT_EQ(hodnota(m_data, u"RN"_s), u"Žluťoučký kůň s.r.o."_s);
    EXPECT_EQ(hodnota(m_data, u"MSG"_s), u"Úhrada faktury č. 17 – ďábelské ódy"_s);
    // the search worked in a folder of its own below "vyber_dat", which is gone now; the folder of
    // this process holds only its lock
    EXPECT_TRUE(zbytky().isEmpty()) << zbytky().join(u' ').toStdString();
    ASSERT_EQ(obsahVyberu().size(), 1);
    EXPECT_TRUE(obsahVyberu()[0].contains(u'-' + QString::number(QCoreApplication::applicationPid()) + u'-'))
        << obsahVyberu()[0].toStdString();

    // in a folder given to it, the extracted picture stays until the next search there
    DataQr data;
    EXPECT_TRUE(hledej(soubor, data));
    EXPECT_EQ(hodnota(data, u"RN"_s), u"Žluťoučký kůň s.r.o."_s);
    EXPECT_FALSE(vypis().filter(u".png"_s).isEmpty());
}

TEST_F(QrHledani, LogoBesideTheCodeInEitherOrder) {
    const QString kod = qr(k_prvni, u"platba.png"_s);
    const QStringList loga{logo(u"logo.png"_s), logo(u"logo.jpg"_s)};
    for (const QString& l : loga) {
        for (bool logoPrvni : {true, false}) {
            SCOPED_TRACE(
                QString(QFileInfo(l).fileName() + (logoPrvni ? u" first"_s : u" second"_s)).toStdString());
            DataQr data;
            const QString soubor =
                pdf(logoPrvni ? QStringList{l, kod} : QStringList{kod, l}, u"faktura s logem.pdf"_s);
            EXPECT_TRUE(hledej(soubor, data));
            EXPECT_EQ(hodnota(data, u"AM"_s), u"1480.50"_s);
            EXPECT_EQ(vypis().size(), 2) << vypis().join(u' ').toStdString();
        }
    }
    // the JPEG logo was taken as a picture too
    DataQr data;
    hledej(pdf({loga[1]}, u"jen logo.pdf"_s), data);
    EXPECT_EQ(vypis().filter(u".jpg"_s).size(), 1) << vypis().join(u' ').toStdString();
}

TEST_F(QrHledani, TwoCodesThePictureListedLaterWins) {
    // told apart by their size: module 4 and module 7
    const QString a = qr(k_prvni, u"prvni.png"_s, 4);
    const QString b = qr(k_druhy, u"druhy.png"_s, 7);
    const int sirkaA = QImage(a).width();
    const int sirkaB = QImage(b).width();
    ASSERT_NE(sirkaA, sirkaB);
    EXPECT_TRUE(hledej(pdf({a, b}, u"dva kódy.pdf"_s), m_data));

    QStringList poradi; // which code each extracted picture holds, in listing order
    for (const QString& nazev : vypis()) {
        const int w = QImage(hledani() + u'/' + nazev).width();
        poradi << (w == sirkaA ? u"prvni"_s : w == sirkaB ? u"druhy"_s : u"?"_s);
    }
    ASSERT_EQ(poradi.size(), 2) << poradi.join(u' ').toStdString();
    ASSERT_NE(poradi[0], poradi[1]);
    const bool druhyPozdeji = poradi[1] == u"druhy"_s;
    // keys both codes carry: the later picture's value
    EXPECT_EQ(hodnota(m_data, u"AM"_s), druhyPozdeji ? u"99.90"_s : u"1480.50"_s);
    EXPECT_EQ(hodnota(m_data, u"CC"_s), druhyPozdeji ? u"EUR"_s : u"CZK"_s);
    EXPECT_EQ(hodnota(m_data, u"RN"_s), druhyPozdeji ? u"Řezník Šťastný"_s : u"Žluťoučký kůň s.r.o."_s);
    // keys only the first code carries stay
    EXPECT_EQ(hodnota(m_data, u"X-VS"_s), u"2024017"_s);
    EXPECT_EQ(hodnota(m_data, u"MSG"_s), u"Úhrada faktury č. 17 – ďábelské ódy"_s);
}

TEST_F(QrHledani, CodeDrawnAsVectorGraphicsIsNotFound) {
    const QString soubor = dokumenty() + u"/vektorový kód.pdf"_s;
    {
        QPdfWriter w(soubor);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setResolution(300);
        QPainter p(&w);
        const QVector<QString> m = moduly(k_prvni);
        const int modul = 12;
        for (int y = 0; y < m.size(); ++y)
            for (int x = 0; 2 * x + 1 < m[y].size(); ++x)
                if (m[y].at(2 * x) == u'#')
                    p.fillRect(200 + x * modul, 200 + y * modul, modul, modul, Qt::black);
        p.drawText(200, 150, u"Faktura 17"_s);
    }
    // the code itself is readable: drawn into a picture, the reader finds it
    const QString obraz = dokumenty() + u"/vykresleno.png"_s;
    test::spust(u"mutool"_s, {u"draw"_s, u"-r"_s, u"100"_s, u"-o"_s, obraz, soubor, u"1"_s});
    EXPECT_TRUE(test::spust(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, u"-Sqrcode.binary"_s, u"--nodbus"_s, obraz})
                    .startsWith(k_prvni));

    EXPECT_FALSE(hledej(soubor, m_data));
    EXPECT_EQ(hodnota(m_data, u"AM"_s), QString());
    // the extractor wrote the font but no picture; other files are left alone
    EXPECT_TRUE(vypis().filter(u".png"_s).isEmpty() && vypis().filter(u".jpg"_s).isEmpty());
    const QStringList pismo = vypis().filter(u"font-"_s);
    EXPECT_FALSE(pismo.isEmpty()) << vypis().join(u' ').toStdString();
    hledej(soubor, m_data);
    for (const QString& f : pismo)
        EXPECT_TRUE(QFileInfo::exists(hledani() + u'/' + f)) << f.toStdString();
}

TEST_F(QrHledani, LeftoversGoCapitalExtensionsAndOtherFilesStay) {
    // pictures of an earlier search, each holding a payment code
    const QStringList stare{u"image-0099.png"_s, u"starý.jpg"_s, u"sken.bmp"_s, u"obr.png.tmp"_s};
    for (const QString& s : stare)
        QFile::copy(qr(k_druhy, u"zdroj-"_s + s + u".png"_s), hledani() + u'/' + s);
    // not pictures by their name: capital extension, other files, a picture in a subfolder
    const QStringList zustanou{u"STARY.PNG"_s, u"obr.Jpg"_s, u"poznámka.txt"_s, u"font-0001.ttf"_s};
    for (const QString& s : zustanou)
        QFile::copy(qr(k_druhy, u"zdroj-"_s + s + u".png"_s), hledani() + u'/' + s);
    ASSERT_TRUE(QDir().mkpath(hledani() + u"/podsložka"_s));
    QFile::copy(qr(k_druhy, u"zdroj-pod.png"_s), hledani() + u"/podsložka/image-0001.png"_s);

    EXPECT_FALSE(hledej(pdf({logo(u"logo.png"_s)}, u"bez kódu.pdf"_s), m_data));
    EXPECT_EQ(hodnota(m_data, u"AM"_s), QString()); // none of the old or capital-named codes was read
    for (const QString& s : stare)
        EXPECT_FALSE(QFileInfo::exists(hledani() + u'/' + s)) << s.toStdString();
    for (const QString& s : zustanou)
        EXPECT_TRUE(QFileInfo::exists(hledani() + u'/' + s)) << s.toStdString();
    EXPECT_TRUE(QFileInfo::exists(hledani() + u"/podsložka/image-0001.png"_s));

    // pictures lying directly in "vyber_dat" are no search's: never read, never touched
    for (const QString& s : stare)
        QFile::copy(qr(k_druhy, u"zdroj2-"_s + s + u".png"_s), vyberDat() + u'/' + s);
    DataQr data;
    EXPECT_FALSE(Prohledat_fa(pdf({logo(u"logo.png"_s)}, u"bez kódu.pdf"_s), data));
    EXPECT_EQ(hodnota(data, u"AM"_s), QString());
    for (const QString& s : stare)
        EXPECT_TRUE(QFileInfo::exists(vyberDat() + u'/' + s)) << s.toStdString();
}

TEST_F(QrHledani, ToolsBesidePicturesStayAlsoWhenTheFolderNameLooksLikeAPicture) {
    // a program folder whose path holds ".png"; the tools are kept in "vyber_dat" below it
    const QString jina = m_slozka.cesta(u"program.png.jpg/"_s);
    ASSERT_TRUE(QDir().mkpath(jina + u"vyber_dat"_s));
    ASSERT_TRUE(QFile::link(u"/usr/bin/mutool"_s, jina + u"vyber_dat/mutool"_s));
    ASSERT_TRUE(QFile::link(u"/usr/bin/zbarimg"_s, jina + u"vyber_dat/zbarimg"_s));
    test::zapis(jina + u"vyber_dat/nastaveni.ini"_s, "x");
    const QString soubor = pdf({qr(k_prvni, u"platba.png"_s)}, u"kód.pdf"_s);
    set_program_folder(jina);
    EXPECT_TRUE(Prohledat_fa(soubor, m_data));
    EXPECT_TRUE(Prohledat_fa(soubor, m_data)); // and again, with the tools still there
    set_program_folder(m_slozka.slozka());
    for (const char* f : {"mutool", "zbarimg", "nastaveni.ini"})
        EXPECT_TRUE(QFileInfo::exists(jina + u"vyber_dat/"_s + QLatin1String(f))) << f;
    EXPECT_EQ(hodnota(m_data, u"AM"_s), u"1480.50"_s);
}

TEST_F(QrHledani, WorkingFolderIsTheProgramFolderAfterwards) {
    QTemporaryDir jinde;
    const QString soubor = pdf({qr(k_prvni, u"platba.png"_s)}, u"kód.pdf"_s);
    QDir::setCurrent(jinde.path());
    EXPECT_TRUE(Prohledat_fa(soubor, m_data));
    EXPECT_EQ(QDir::current(), QDir(m_slozka.slozka()));

    // also when the search ends with an error: "vyber_dat" is a file, not a folder
    QDir::setCurrent(jinde.path());
    ASSERT_TRUE(QDir(vyberDat()).removeRecursively());
    test::zapis(vyberDat(), "x");
    try {
        Prohledat_fa(soubor, m_data);
        ADD_FAILURE() << "no error for a vyber_dat that cannot be made";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().startsWith(u"Složku %1 nelze vytvořit."_s.arg(QDir::toNativeSeparators(vyberDat()))))
            << e.zprava().toStdString();
    }
    EXPECT_EQ(QDir::current(), QDir(m_slozka.slozka()));
}

// A program folder made by copying only the programs has no "vyber_dat": the search makes it.
TEST_F(QrHledani, AMissingVyberDatIsMade) {
    const QString soubor = pdf({qr(k_prvni, u"platba.png"_s)}, u"kód.pdf"_s);
    ASSERT_TRUE(QDir(vyberDat()).removeRecursively());
    EXPECT_TRUE(Prohledat_fa(soubor, m_data));
    EXPECT_TRUE(QFileInfo(vyberDat()).isDir());
}

TEST_F(QrHledani, NothingExtractedFromAMissingPdf) {
    test::zapis(hledani() + u"/image-0001.png"_s, "stary");
    EXPECT_FALSE(hledej(dokumenty() + u"/není.pdf"_s, m_data));
    EXPECT_TRUE(vypis().isEmpty()) << vypis().join(u' ').toStdString();
}

namespace {

// A PDF whose only picture is the QR code of `symbol` drawn as a 1-bit stencil (/ImageMask true):
// a set bit leaves the page white, a clear bit paints it black.
void pdf_se_sablonou(const QByteArray& symbol, const QString& png, const QString& cesta) {
    test::qr_png(symbol, png, 4);
    const QImage img = QImage(png).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(img.isNull());
    const int w = img.width();
    const int h = img.height();
    QByteArray bity;
    for (int y = 0; y < h; ++y) {
        QByteArray radek((w + 7) / 8, '\0');
        for (int x = 0; x < w; ++x)
            if (qGray(img.pixel(x, y)) >= 128) // light: not painted
                radek[x / 8] = char(radek[x / 8] | (0x80 >> (x % 8)));
        bity += radek;
    }
    const QByteArray obsah = "q 0 g 200 0 0 200 100 500 cm /Im1 Do Q\n";
    QList<QByteArray> objekty{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(obsah.size()) + " >>\nstream\n" + obsah + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height " +
            QByteArray::number(h) + " /ImageMask true /BitsPerComponent 1 /Length " +
            QByteArray::number(bity.size()) + " >>\nstream\n" + bity + "\nendstream",
    };
    test::zapis_pdf_objekty(cesta, objekty);
}

} // namespace

// A code drawn as a 1-bit stencil picture: the extractor writes it light on dark, and it is found.
TEST_F(QrHledani, StencilPictureCodeIsFound) {
    const QString soubor = dokumenty() + u"/šablona.pdf"_s;
    pdf_se_sablonou(k_prvni, dokumenty() + u"/zdroj.png"_s, soubor);
    EXPECT_TRUE(hledej(soubor, m_data));
    EXPECT_EQ(hodnota(m_data, u"AM"_s), u"1480.50"_s);
    EXPECT_EQ(hodnota(m_data, u"RN"_s), u"Žluťoučký kůň s.r.o."_s);

    // the fixture shows the fault: the extracted picture is inverted, a plain read finds nothing
    const QStringList obrazky = vypis().filter(u".png"_s);
    ASSERT_EQ(obrazky.size(), 1) << vypis().join(u' ').toStdString();
    QProcess zbarimg;
    zbarimg.start(u"zbarimg"_s,
                  {u"--raw"_s, u"-q"_s, u"-Sqrcode.binary"_s, u"--nodbus"_s, hledani() + u'/' + obrazky[0]});
    ASSERT_TRUE(zbarimg.waitForFinished(30000));
    EXPECT_EQ(zbarimg.exitCode(), 4);
    EXPECT_TRUE(zbarimg.readAllStandardOutput().isEmpty());
}

namespace {

// Shell text that writes a line into `protokol` at each start of the reader: "davka" for a run over
// several pictures, "sam" for one picture alone (five options before the pictures).
QByteArray zapis_protokolu(const QString& protokol) {
    return "if [ $# -gt 6 ]; then echo davka; else echo sam; fi >>'" + protokol.toUtf8() + "'\n";
}

// A reader in "vyber_dat" that writes its protocol line and then runs the system's reader; `pred`
// is shell text run before that.
void ctecka_s_protokolem(const QString& vyber, const QString& protokol, const QByteArray& pred = {}) {
    const QString ctecka = vyber + u"/zbarimg"_s;
    test::zapis(ctecka, "#!/bin/sh\n" + zapis_protokolu(protokol) + pred + "\nexec zbarimg \"$@\"\n");
    ASSERT_TRUE(QFile::setPermissions(ctecka, QFile::permissions(ctecka) | QFileDevice::ExeOwner));
}

QStringList radky_souboru(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

const QByteArray k_ascii = "SPD*1.0*ACC:CZ6508000000192000145399*AM:250.00*CC:CZK*X-VS:77";

} // namespace

// Two loads at once in one program folder: the second one runs on another thread while the
// first waits for the reader. Each works in its own folder, both succeed with their own codes, and
// nothing of either is left in "vyber_dat".
TEST_F(QrHledani, SearchesAtOnceEachFindTheirOwnCodes) {
    const QString a = pdf({qr(k_prvni, u"a.png"_s)}, u"a.pdf"_s);
    const QString b = pdf({qr(k_druhy, u"b.png"_s)}, u"b.pdf"_s);
    // A reader that waits (at most 20 s) until the other search's reader has started too, so the
    // two searches overlap for sure.
    const QString protokol = m_slozka.cesta(u"protokol"_s);
    ctecka_s_protokolem(vyberDat(), protokol,
                        "i=0; while [ \"$(wc -l < '" + protokol.toUtf8() +
                            "')\" -lt 2 ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done");

    DataQr druha;
    QString chyba;
    bool druhaNalezla = false;
    std::atomic<bool> prvniBezi{true};
    bool bezel = false;
    std::thread druhe([&] {
        // Once the first search waits for its reader.
        for (int i = 0; i < 2000 && radky_souboru(protokol).isEmpty(); ++i)
            QThread::msleep(10);
        bezel = prvniBezi.load();
        try {
            druhaNalezla = Prohledat_fa(b, druha);
        } catch (const Chyba& e) {
            chyba = e.zprava();
        }
    });
    EXPECT_TRUE(Prohledat_fa(a, m_data));
    prvniBezi = false;
    druhe.join();
    ASSERT_TRUE(bezel);
    EXPECT_EQ(chyba, QString());
    EXPECT_TRUE(druhaNalezla);
    EXPECT_EQ(hodnota(m_data, u"AM"_s), u"1480.50"_s);
    EXPECT_EQ(hodnota(m_data, u"CC"_s), u"CZK"_s);
    EXPECT_EQ(hodnota(druha, u"AM"_s), u"99.90"_s);
    EXPECT_EQ(hodnota(druha, u"CC"_s), u"EUR"_s);
    EXPECT_EQ(hodnota(druha, u"X-VS"_s), QString()); // nothing of the first one's code
    EXPECT_EQ(zbytky(), QStringList{u"zbarimg"_s});
}

// Folders that ended runs of this computer left below "vyber_dat" go at the next search; a running
// search's folder, another computer's and one whose lock is not written yet stay.
TEST_F(QrHledani, LeftFoldersOfEndedRunsOfThisComputerGo) {
    QProcess skoncil;
    skoncil.start(u"true"_s, {});
    ASSERT_TRUE(skoncil.waitForStarted(30000));
    const qint64 mrtvy = skoncil.processId();
    ASSERT_TRUE(skoncil.waitForFinished(30000));
    QProcess bezi;
    bezi.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(bezi.waitForStarted(30000));
    const qint64 zivy = bezi.processId();

    // A lock as a run writes it, then changed to name another process, program or computer.
    QLockFile vzor(m_slozka.cesta(u"vzor.lock"_s));
    ASSERT_TRUE(vzor.tryLock(0));
    QFile vzorSoubor(m_slozka.cesta(u"vzor.lock"_s));
    ASSERT_TRUE(vzorSoubor.open(QIODevice::ReadOnly));
    const QList<QByteArray> radky = vzorSoubor.readAll().split('\n');
    vzor.unlock();
    ASSERT_GE(radky.size(), 3);
    const auto slozka = [&](const QString& nazev, qint64 pid, const QByteArray& program, const QByteArray& pocitac) {
        const QString cesta = vyberDat() + u'/' + nazev;
        EXPECT_TRUE(QDir().mkpath(cesta));
        test::zapis(cesta + u"/image-0001.png"_s, "obrázek");
        if (pid == 0)
            return cesta;
        QList<QByteArray> zamek = radky;
        zamek[0] = QByteArray::number(pid);
        zamek[1] = program;
        zamek[2] = pocitac;
        test::zapis(cesta + u"/.hledani_qr.lock"_s, zamek.join('\n'));
        return cesta;
    };
    const QByteArray tento = radky[2];
    const QString vyber = vyberDat();
    const auto nazev = [&](qint64 pid, const QString& znacka) {
        return QFileInfo(slozka_procesu_qr(vyber, pid, znacka)).fileName();
    };
    const QString skoncenyBeh = slozka(nazev(mrtvy, u"a1"_s), mrtvy, radky[1], tento);
    // the process id now belongs to another program: the run that wrote the lock is gone
    const QString jinyProgram = slozka(nazev(zivy, u"b2"_s), zivy, "vornafpdf", tento);
    const QString bezici = slozka(nazev(zivy, u"c3"_s), zivy, "sleep", tento);
    const QString bezZamku = slozka(nazev(mrtvy, u"d4"_s), 0, {}, {});
    const QString jinyPocitac =
        slozka(u"jiny-pocitac-"_s + QString::number(mrtvy) + u"-0"_s, mrtvy, radky[1], "jiny-pocitac");
    const QString cizi = slozka(u"archiv-1-2"_s, mrtvy, radky[1], tento);

    EXPECT_TRUE(Prohledat_fa(pdf({qr(k_prvni, u"platba.png"_s)}, u"kód.pdf"_s), m_data));
    EXPECT_FALSE(QFileInfo::exists(skoncenyBeh));
    EXPECT_FALSE(QFileInfo::exists(jinyProgram));
    for (const QString& zustava : {bezici, bezZamku, jinyPocitac, cizi}) {
        EXPECT_TRUE(QFileInfo::exists(zustava + u"/image-0001.png"_s)) << zustava.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(bezici + u"/.hledani_qr.lock"_s));
    // the four, and the folder of this process
    EXPECT_EQ(obsahVyberu().size(), 5) << obsahVyberu().join(u' ').toStdString();
    bezi.kill();
    bezi.waitForFinished(30000);
}

// A "vyber_dat" where no folder can be made (a full disk): the message says so and names the
// folder; it does not blame another load.
TEST_F(QrHledani, NoRoomForTheSearchFolderIsSaid) {
    const QString soubor = pdf({qr(k_prvni, u"platba.png"_s)}, u"kód.pdf"_s);
    // A file system of one inode (its root): full for any new file or folder. Without the right
    // to mount, a folder without the right to write.
    const bool pripojeno =
        QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k,nr_inodes=1"_s, u"tmpfs"_s,
                                       vyberDat()}) == 0;
    if (!pripojeno) {
        ASSERT_TRUE(QFile::setPermissions(vyberDat(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    QString zprava;
    try {
        Prohledat_fa(soubor, m_data);
    } catch (const Chyba& e) {
        zprava = e.zprava();
    }
    if (pripojeno)
        EXPECT_EQ(QProcess::execute(u"umount"_s, {vyberDat()}), 0);
    else
        QFile::setPermissions(vyberDat(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(zprava, u"Složku pro obrázky z PDF nelze ve složce %1 vytvořit (je disk plný, nebo chybí "
                      u"právo zápisu?)."_s.arg(QDir::toNativeSeparators(vyberDat())));
    EXPECT_EQ(QDir::current(), QDir(m_slozka.slozka()));
    // with room again, the search works
    EXPECT_TRUE(Prohledat_fa(soubor, m_data));
}

// All pictures of a PDF go to one reader run, each picture's codes kept apart byte for byte:
// Czech letters, and a code with a line break of its own.
TEST_F(QrHledani, OneReaderRunForAllPictures) {
    const QString protokol = m_slozka.cesta(u"protokol"_s);
    ctecka_s_protokolem(vyberDat(), protokol);
    QStringList obrazky;
    for (int i = 0; i < 5; ++i)
        obrazky << logo(u"logo%1.png"_s.arg(i));
    obrazky << qr(k_ascii, u"platba.png"_s);
    EXPECT_TRUE(Prohledat_fa(pdf(obrazky, u"šest obrázků.pdf"_s), m_data));
    EXPECT_EQ(hodnota(m_data, u"AM"_s), u"250.00"_s);
    EXPECT_EQ(hodnota(m_data, u"X-VS"_s), u"77"_s);
    EXPECT_EQ(radky_souboru(protokol), QStringList{u"davka"_s});

    // one picture: one run, nothing to separate
    QFile::remove(protokol);
    DataQr jeden;
    EXPECT_TRUE(Prohledat_fa(pdf({qr(k_prvni, u"jen kód.png"_s)}, u"jeden obrázek.pdf"_s), jeden));
    EXPECT_EQ(hodnota(jeden, u"MSG"_s), u"Úhrada faktury č. 17 – ďábelské ódy"_s);
    EXPECT_EQ(radky_souboru(protokol), QStringList{u"sam"_s});

    QFile::remove(protokol);
    DataQr data;
    obrazky << qr(k_prvni, u"česká platba.png"_s) << qr("SPD*1.0*DT:20240320*X-KS:0308\nřádek navíc", u"dva řádky.png"_s);
    EXPECT_TRUE(Prohledat_fa(pdf(obrazky, u"osm obrázků.pdf"_s), data));
    EXPECT_EQ(hodnota(data, u"MSG"_s), u"Úhrada faktury č. 17 – ďábelské ódy"_s);
    EXPECT_EQ(hodnota(data, u"RN"_s), u"Žluťoučký kůň s.r.o."_s);
    EXPECT_EQ(hodnota(data, u"X-KS"_s), u"0308"_s); // its first line, nothing of the next picture
    EXPECT_EQ(hodnota(data, u"DT"_s), u"20240320"_s);
    EXPECT_EQ(radky_souboru(protokol), QStringList{u"davka"_s});
    EXPECT_EQ(zbytky(), QStringList{u"zbarimg"_s});
}

// A picture that stops the reader (here: gone before it is read) costs only that picture: the
// pictures after it are read in a new run.
TEST_F(QrHledani, PicturesAfterOneThatStopsTheReaderAreRead) {
    const QString protokol = m_slozka.cesta(u"protokol"_s);
    // the first run loses its second picture (the argument after the first separator)
    ctecka_s_protokolem(vyberDat(), protokol,
                        "if [ \"$(wc -l <'" + protokol.toUtf8() + "')\" = 1 ]; then rm -f \"$8\"; fi");
    // two pictures hold the code, so whichever is listed first, one after it holds it too
    const QStringList obrazky{qr(k_ascii, u"a.png"_s, 4), logo(u"logo.png"_s), qr(k_ascii, u"b.png"_s, 6)};
    EXPECT_TRUE(Prohledat_fa(pdf(obrazky, u"tři obrázky.pdf"_s), m_data));
    EXPECT_EQ(hodnota(m_data, u"AM"_s), u"250.00"_s);
    // the batch, the stopping picture alone, the rest (here one picture) in a new run
    EXPECT_EQ(radky_souboru(protokol), (QStringList{u"davka"_s, u"sam"_s, u"sam"_s}));
}

// The search in a folder of its own leaves "vyber_dat" alone.
TEST_F(QrHledani, SearchInAFolderOfItsOwn) {
    QTemporaryDir vlastni;
    test::zapis(vyberDat() + u"/image-0001.png"_s, "cizí");
    EXPECT_TRUE(Prohledat_fa(pdf({qr(k_prvni, u"platba.png"_s)}, u"kód.pdf"_s), m_data, vlastni.path()));
    EXPECT_EQ(hodnota(m_data, u"AM"_s), u"1480.50"_s);
    EXPECT_EQ(obsahVyberu(), QStringList{u"image-0001.png"_s});
    EXPECT_FALSE(QDir(vlastni.path()).entryList({u"*.png"_s}, QDir::Files).isEmpty());
    EXPECT_EQ(QDir::current(), QDir(m_slozka.slozka()));
}

// A reader that does not read the separator between the pictures (its bar code type switched off)
// still reads every picture: each on its own, in listing order.
TEST_F(QrHledani, ReaderWithoutTheSeparatorReadsEachPictureAlone) {
    const QString protokol = m_slozka.cesta(u"protokol"_s);
    const QString ctecka = vyberDat() + u"/zbarimg"_s;
    test::zapis(ctecka, "#!/bin/sh\n" + zapis_protokolu(protokol) + "exec zbarimg -Sean13.disable \"$@\"\n");
    ASSERT_TRUE(QFile::setPermissions(ctecka, QFile::permissions(ctecka) | QFileDevice::ExeOwner));
    EXPECT_TRUE(hledej(pdf({logo(u"logo.png"_s), qr(k_prvni, u"platba.png"_s)}, u"dva obrázky.pdf"_s), m_data));
    EXPECT_EQ(hodnota(m_data, u"MSG"_s), u"Úhrada faktury č. 17 – ďábelské ódy"_s);
    EXPECT_EQ(radky_souboru(protokol), (QStringList{u"davka"_s, u"sam"_s, u"sam"_s}));
    EXPECT_FALSE(QFileInfo::exists(hledani() + u"/oddelovac-obrazku"_s));
}
