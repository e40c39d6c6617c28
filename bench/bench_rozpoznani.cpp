// The QR search of a received PDF against the bare tool runs it is made of (the extractor once,
// the barcode reader once over all images), on the same files in the same run:
//  - a PDF whose only picture is a payment QR code,
//  - a one-page invoice with a company logo and a payment QR code,
//  - a 20-page PDF with 40 embedded images (20 payment codes with Czech letters).
// Each search iteration is followed by the bare runs; the counter "vs_nastroje" is the search's
// time divided by the bare runs' time over all iterations.
//
// The recognition of the content, each against what it is made of, in the same run:
//  - a PDF without embedded files, text or pictures: the whole recognition against the QR search
//    alone (what loading did before), counter "vs_qr";
//  - a one-page text invoice: its text layer read and searched against the bare "mutool draw -F
//    stext", counter "navic_ms" (milliseconds more per document);
//  - a PDF with an embedded Factur-X invoice: the structured data, counter "ms" per document;
//  - a one-page 300-dpi scan: rendering, OCR and the field search against the bare "tesseract" run
//    on the rendered page, counter "vs_tesseract".
#include "core/common/soubory.h"
#include "core/document/nacitani.h"
#include "core/recognition/ocr.h"
#include "core/recognition/qr_hledani.h"
#include "core/recognition/strukturovana.h"
#include "core/recognition/text.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds sample PDFs and times the program's recognition functions on them, mostly next to the
// bare tools or the narrower search they are compared with, in the same iteration. Two fixtures,
// each made on first use, keep the samples in temporary folders; the one for the recognition cases
// also calls the QR one, which sets the program folder and the current directory. Where a case
// sets the iteration time by hand, only the function's own time reaches the framework, and the
// compared run shows up just in a counter. The measured tools are started by a thin spawn helper
// and must be waited for by the caller.
extern char** environ;

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

using Hodiny = std::chrono::steady_clock;

// The text goes in through standard input and the PNG comes back through standard output, so no
// file is needed. A missing program or a timeout is not tested separately: without a complete PNG
// the image is null and the function throws.
QImage qr_obrazek(const QByteArray& text, int modul) {
    QProcess p;
    p.start(u"qrencode"_s, {u"-8"_s, u"-s"_s, QString::number(modul), u"-o"_s, u"-"_s});
    p.write(text);
    // Closing the channel marks the end of the input; without it qrencode would go on waiting for
    // more text.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    QImage img = QImage::fromData(p.readAllStandardOutput(), "PNG");
    if (img.isNull())
        throw std::runtime_error("qrencode failed");
    return img.convertToFormat(QImage::Format_RGB888);
}

// The hue is taken modulo 360 because fromHsv accepts 0 to 359. The bar lies 120 degrees further:
// a hue of 323 gives (323 + 120) % 360 = 83.
QImage logo(int odstin) {
    QImage img(360, 140, QImage::Format_RGB888);
    img.fill(QColor::fromHsv(odstin % 360, 160, 200));
    QPainter p(&img);
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(20, 20, 100, 100);
    p.fillRect(150, 40, 180, 60, QColor::fromHsv((odstin + 120) % 360, 200, 150));
    return img;
}

// The number changes the amount, the variable symbol and the message, so different numbers give
// different codes: 3 gives AM:1003.50 and X-VS:2024003. The Czech letters are UTF-8 bytes, which
// is why the code is made in 8-bit mode.
QByteArray platba(int i) {
    return "SPD*1.0*ACC:CZ5855000000001265098001*AM:" + QByteArray::number(1000 + i) +
           ".50*CC:CZK*X-VS:" + QByteArray::number(2024000 + i) + "*RN:Žluťoučký kůň s.r.o.*MSG:Faktura č. " +
           QByteArray::number(i);
}

// The program folder of the benchmarks with "vyber_dat" and the two PDFs, made once.
struct Prostredi {
    // Removed with everything in it when the fixture is destroyed, so the paths below are valid
    // only as long as the fixture lives.
    QTemporaryDir slozka;
    QString jedenObrazek;
    QString faktura;
    QString dvacetStran;
    // Full paths are looked up here because posix_spawn, unlike posix_spawnp, does not search
    // PATH.
    QString mutool = QStandardPaths::findExecutable(u"mutool"_s);
    QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);

    Prostredi() {
        const QString pf = slozka.path() + u'/';
        set_program_folder(pf);
        // The bare run starts the extractor inside this folder, so it has to exist beforehand.
        QDir().mkpath(pf + u"vyber_dat"_s);
        jedenObrazek = pf + u"jen kód.pdf"_s;
        faktura = pf + u"faktura s logem.pdf"_s;
        dvacetStran = pf + u"dvacet stran.pdf"_s;
        {
            // The painter is declared after the writer and so is destroyed first, which completes
            // the PDF at the end of the block. Later steps may read the file only after that.
            QPdfWriter w(jedenObrazek);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            // At 300 dpi the 500 units are 500/300 inch, about 42 mm on paper.
            p.drawImage(QRect(1700, 2600, 500, 500), qr_obrazek(platba(0), 4));
        }
        {
            QPdfWriter w(faktura);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            p.drawImage(QRect(150, 150, 720, 280), logo(210));
            p.setFont(QFont(u"Sans"_s, 14));
            p.drawText(150, 600, u"Faktura - daňový doklad č. 2024017"_s);
            // The last row lies at 800 + 19 * 60 = 1940, clear of the code that starts at 2600.
            for (int r = 0; r < 20; ++r)
                p.drawText(150, 800 + r * 60, u"Položka %1 ........ %2 Kč"_s.arg(r + 1).arg(100 * (r + 1)));
            p.drawImage(QRect(1700, 2600, 500, 500), qr_obrazek(platba(0), 4));
        }
        {
            QPdfWriter w(dvacetStran);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            for (int s = 0; s < 20; ++s) {
                if (s > 0)
                    w.newPage();
                p.drawImage(QRect(150, 150, 720, 280), logo(s * 17)); // every image its own
                // The payments run from 1 to 20, so no code repeats and the 20 pages really hold
                // 40 different pictures instead of references to a shared one.
                p.drawImage(QRect(1700, 2600, 500, 500), qr_obrazek(platba(s + 1), 4));
            }
        }
    }
};

// The files are made once, but the program folder and the current directory are set again on every
// call, so each case starts from the same place.
Prostredi& prostredi() {
    static Prostredi p;
    set_program_folder(p.slozka.path() + u'/');
    QDir::setCurrent(p.slozka.path());
    return p;
}

// Starts a program without waiting and returns its pid, or -1 when it could not be started. With a
// descriptor in "vystup" both standard output and standard error go there; a negative value sends
// both to /dev/null. A null "slozka" leaves the child in the current directory.
pid_t spust(const QString& program, const QStringList& argumenty, const char* slozka, int vystup) {
    std::vector<QByteArray> texty{QFile::encodeName(program)};
    for (const QString& a : argumenty)
        texty.push_back(QFile::encodeName(a));
    // These pointers lead into the buffers of "texty", so all the texts are converted first and
    // the vector stays untouched until the spawn is done.
    std::vector<char*> argv;
    for (QByteArray& t : texty)
        argv.push_back(t.data());
    // The argument list must end with a null pointer, as that is how the child finds its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t akce;
    posix_spawn_file_actions_init(&akce);
    if (vystup >= 0) {
        // The duplicated descriptors do not inherit close-on-exec, so they stay open in the child
        // although the pipe itself was opened with O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&akce, vystup, 1);
        posix_spawn_file_actions_adddup2(&akce, vystup, 2);
    } else {
        posix_spawn_file_actions_addopen(&akce, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&akce, 2, "/dev/null", O_WRONLY, 0);
    }
    // Changes the directory in the child only; the benchmark's own current directory stays as it
    // is.
    if (slozka)
        posix_spawn_file_actions_addchdir_np(&akce, slozka);
    pid_t pid = 0;
    // posix_spawn returns an error number and does not report through a negative result, hence the
    // comparison with 0.
    if (posix_spawn(&pid, texty[0].constData(), &akce, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&akce);
    return pid;
}

// The bare runs: the old files go, the extractor writes the new ones, the reader reads all images
// in one run. Returns the bytes the reader printed, so nothing is optimised away.
size_t nastroje(const Prostredi& p, const QString& pdf) {
    const QString vd = p.slozka.path() + u"/vyber_dat"_s;
    const QByteArray vdB = QFile::encodeName(vd);
    // Pictures left from an earlier extraction would otherwise be listed below and read along with
    // the new ones, which would make the bare run look slower.
    QDirIterator stare(vd, QDir::Files);
    while (stare.hasNext())
        QFile::remove(stare.next());
    int st = 0;
    // The extractor writes into its current directory, so it is started in "vyber_dat". It must
    // have ended before the folder is listed, or pictures would be missing from the reader's
    // arguments.
    const pid_t m = spust(p.mutool, {u"extract"_s, pdf}, vdB.constData(), -1);
    waitpid(m, &st, 0);
    size_t bajtu = 0;
    QStringList argumenty{u"--raw"_s, u"--nodisplay"_s, u"-Sqrcode.binary"_s, u"-Stest-inverted"_s, u"--nodbus"_s};
    QDirIterator it(vd, QDir::Files);
    while (it.hasNext()) {
        // fileName() belongs to the entry that next() has just moved to, so the order of the two
        // calls matters. Testing the name alone keeps a ".png" somewhere in the folder's path from
        // matching.
        const QString obrazek = it.next();
        const QString nazev = it.fileName();
        if (nazev.contains(u".png"_s) || nazev.contains(u".jpg"_s) || nazev.contains(u".bmp"_s))
            argumenty << obrazek; // fonts and the like are no images
    }
    int roura[2];
    // With O_CLOEXEC the child keeps only its copies on 1 and 2 and no stray end of the pipe.
    if (pipe2(roura, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const pid_t z = spust(p.zbarimg, argumenty, nullptr, roura[1]);
    // The parent's writing end must go before the reading starts; while it is open, read() would
    // never report the end and the loop would hang.
    close(roura[1]);
    char buf[65536];
    ssize_t n;
    // The pipe is emptied before the wait. In the opposite order a reader with more output than
    // the pipe can hold would block on writing while the parent waits for it to end.
    while ((n = read(roura[0], buf, sizeof buf)) > 0)
        bajtu += size_t(n);
    close(roura[0]);
    waitpid(z, &st, 0);
    return bajtu;
}

// Counts what the last extraction left in the folder, so it makes sense only after a run of the
// tools; both callers ask after their loops, whose last step is such a run.
int pocet_obrazku(const Prostredi& p) {
    return QDir(p.slozka.path() + u"/vyber_dat"_s).entryList({u"*.png"_s, u"*.jpg"_s}, QDir::Files).size();
}

enum class Pdf { JedenObrazek, Faktura, DvacetStran };

// Returns a reference to the fixture's member, valid while the fixture exists.
const QString& soubor(const Prostredi& p, Pdf pdf) {
    return pdf == Pdf::JedenObrazek ? p.jedenObrazek : pdf == Pdf::Faktura ? p.faktura : p.dvacetStran;
}

void hledani(benchmark::State& state, Pdf co) {
    Prostredi& p = prostredi();
    const QString pdf = soubor(p, co);
    DataQr data;
    // One search outside the measurement shows that the sample can be read at all. It also brings
    // the file and the tools into the system's cache before the first timed pass.
    if (!Prohledat_fa(pdf, data)) {
        state.SkipWithError("no QR code found in the benchmark PDF");
        return;
    }
    double hledani = 0, nastrojeCas = 0;
    for (auto _ : state) {
        const auto t0 = Hodiny::now();
        benchmark::DoNotOptimize(Prohledat_fa(pdf, data));
        const auto t1 = Hodiny::now();
        benchmark::DoNotOptimize(nastroje(p, pdf));
        const auto t2 = Hodiny::now();
        // Only the search goes to the framework. A search of 0.30 s followed by tools of 0.24 s is
        // reported as 300 ms, with the counter at 1.25.
        const double h = std::chrono::duration<double>(t1 - t0).count();
        hledani += h;
        nastrojeCas += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(h);
    }
    state.counters["obrazku"] = pocet_obrazku(p);
    // The ratio is made from the two sums, so long iterations weigh more than in an average of
    // single ratios; the test avoids a division by zero.
    state.counters["vs_nastroje"] = nastrojeCas > 0 ? hledani / nastrojeCas : 0;
}

void holeNastroje(benchmark::State& state, Pdf co) {
    Prostredi& p = prostredi();
    const QString pdf = soubor(p, co);
    for (auto _ : state)
        benchmark::DoNotOptimize(nastroje(p, pdf));
    state.counters["obrazku"] = pocet_obrazku(p);
}

void BM_QrHledani_1Obrazek(benchmark::State& s) {
    hledani(s, Pdf::JedenObrazek);
}
void BM_Nastroje_1Obrazek(benchmark::State& s) {
    holeNastroje(s, Pdf::JedenObrazek);
}
void BM_QrHledani_Faktura(benchmark::State& s) {
    hledani(s, Pdf::Faktura);
}
void BM_Nastroje_Faktura(benchmark::State& s) {
    holeNastroje(s, Pdf::Faktura);
}
void BM_QrHledani_20Stran40Obrazku(benchmark::State& s) {
    hledani(s, Pdf::DvacetStran);
}
void BM_Nastroje_20Stran40Obrazku(benchmark::State& s) {
    holeNastroje(s, Pdf::DvacetStran);
}

} // namespace

namespace {

// The documents of the recognition benchmarks, made once.
struct Doklady {
    QTemporaryDir slozka;
    QString prazdny, textovy, vlozeny, sken, skenPng;

    // Used for preparing the samples, where the cost of QProcess does not matter. A tool that is
    // missing, runs over 120 s or returns an error stops the construction by an exception.
    static void spust_nastroj(const QString& program, const QStringList& a) {
        QProcess p;
        p.start(program, a);
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            throw std::runtime_error("tool failed: " + program.toStdString());
    }

    Doklady() {
        const QString d = slozka.path() + u'/';
        prazdny = d + u"prazdny.pdf"_s;
        textovy = d + u"textovy.pdf"_s;
        vlozeny = d + u"vlozeny.pdf"_s;
        sken = d + u"sken.pdf"_s;
        {
            QPdfWriter w(prazdny);
            w.setPageSize(QPageSize(QPageSize::A4));
            QPainter p(&w);
            // An outline is a drawing, neither text nor an embedded picture, so the page has
            // content while the recognition finds nothing to read.
            p.drawRect(100, 100, 200, 200);
        }
        {
            QPdfWriter w(textovy);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            p.setFont(QFont(u"DejaVu Sans"_s, 9));
            // The amounts agree with each other: 1,000 plus 21 % tax of 210 is 1,210. The XML
            // below carries the same sums, tax number and payment reference.
            const QStringList radky{u"Faktura - daňový doklad č. FV-2024-0131"_s, u"Dodavatel:"_s,
                                    u"Žlutý kůň s.r.o."_s, u"IČ: 25596641"_s, u"DIČ: CZ25596641"_s,
                                    u"Datum vystavení: 05.03.2024"_s, u"DUZP: 04.03.2024"_s,
                                    u"Datum splatnosti: 19.03.2024"_s, u"Variabilní symbol: 20240131"_s,
                                    u"21 %   1 000,00   210,00   1 210,00"_s, u"Celkem k úhradě: 1 210,00 Kč"_s};
            for (int i = 0; i < radky.size(); ++i)
                p.drawText(250, 300 + 80 * i, radky[i]);
            for (int r = 0; r < 20; ++r)
                p.drawText(250, 1400 + r * 60, u"Položka %1 ........ %2 Kč"_s.arg(r + 1).arg(100 * (r + 1)));
        }
        QFile x(d + u"factur-x.xml"_s);
        if (!x.open(QIODevice::WriteOnly))
            throw std::runtime_error("factur-x.xml");
        x.write("<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:"
                "CrossIndustryInvoice:100\" xmlns:ram=\"urn:un:unece:uncefact:data:standard:"
                "ReusableAggregateBusinessInformationEntity:100\" xmlns:udt=\"urn:un:unece:uncefact:data:standard:"
                "UnqualifiedDataType:100\"><rsm:ExchangedDocument><ram:ID>FX-1</ram:ID><ram:TypeCode>380</ram:TypeCode>"
                "<ram:IssueDateTime><udt:DateTimeString format=\"102\">20240305</udt:DateTimeString></ram:IssueDateTime>"
                "</rsm:ExchangedDocument><rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeAgreement>"
                "<ram:SellerTradeParty><ram:Name>Žlutý kůň s.r.o.</ram:Name><ram:SpecifiedTaxRegistration>"
                "<ram:ID schemeID=\"VA\">CZ25596641</ram:ID></ram:SpecifiedTaxRegistration></ram:SellerTradeParty>"
                "</ram:ApplicableHeaderTradeAgreement><ram:ApplicableHeaderTradeSettlement><ram:PaymentReference>"
                "20240131</ram:PaymentReference><ram:InvoiceCurrencyCode>CZK</ram:InvoiceCurrencyCode>"
                "<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:TaxBasisTotalAmount>1000.00"
                "</ram:TaxBasisTotalAmount><ram:TaxTotalAmount currencyID=\"CZK\">210.00</ram:TaxTotalAmount>"
                "<ram:GrandTotalAmount>1210.00</ram:GrandTotalAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
                "</ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>");
        // Closing writes out the buffered bytes; qpdf opens the file in the next step and could
        // otherwise get an incomplete XML.
        x.close();
        // The result is the text invoice with the XML attached, so it still has its text layer as
        // well.
        spust_nastroj(u"qpdf"_s, {textovy, u"--add-attachment"_s, d + u"factur-x.xml"_s, u"--"_s, vlozeny});
        // The scan: the text invoice rendered at 300 dpi, made a picture-only PDF of an A4 page.
        const QString png = d + u"sken.png"_s;
        spust_nastroj(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-r"_s, u"300"_s, u"-c"_s, u"gray"_s, u"-o"_s, png, textovy, u"1"_s});
        spust_nastroj(u"img2pdf"_s, {u"--pagesize"_s, u"A4"_s, u"-o"_s, sken, png});
        skenPng = d + u"strana.png"_s;
        // The page for the bare tesseract run is drawn from the finished scan PDF, not taken from
        // the first picture, so it has gone through the same PDF as the page the measured path
        // renders.
        spust_nastroj(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-r"_s, u"300"_s, u"-c"_s, u"gray"_s, u"-o"_s, skenPng, sken, u"1"_s});
    }
};

Doklady& doklady() {
    static Doklady d;
    // Called for its effect only: it sets the program folder and the current directory for the
    // recognition that follows.
    prostredi();
    return d;
}

double sekundy(Hodiny::time_point a, Hodiny::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_Rozpoznani_BezObsahu(benchmark::State& state) {
    const Doklady& d = doklady();
    double nove = 0, dnes = 0;
    for (auto _ : state) {
        // The form and the data start empty in every iteration, and making them stays outside the
        // measured span.
        FormularMapa form;
        DataQr data;
        const auto t0 = Hodiny::now();
        benchmark::DoNotOptimize(rozpoznej_doklad(d.prazdny, QString(), form, data, {}));
        const auto t1 = Hodiny::now();
        benchmark::DoNotOptimize(Prohledat_fa(d.prazdny, data));
        const auto t2 = Hodiny::now();
        nove += sekundy(t0, t1);
        dnes += sekundy(t1, t2);
        state.SetIterationTime(sekundy(t0, t1));
    }
    // A value of 1.2 means that the whole recognition takes 20 % longer than the QR search alone.
    state.counters["vs_qr"] = dnes > 0 ? nove / dnes : 0;
}

void BM_Rozpoznani_Text(benchmark::State& state) {
    const Doklady& d = doklady();
    const QString mutool = QStandardPaths::findExecutable(u"mutool"_s);
    double nase = 0, hole = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Hodiny::now();
        const Nalez v = najdi_pole_v_textu(text_pdf(d.textovy), {}, Zdroj::Text);
        benchmark::DoNotOptimize(v.pole.size());
        const auto t1 = Hodiny::now();
        int st = 0;
        // The tool prints to standard output, which the -1 sends to /dev/null, so only its own
        // work is timed. The wait is part of the span, because the spawn returns at once.
        waitpid(spust(mutool, {u"draw"_s, u"-q"_s, u"-F"_s, u"stext"_s, u"-o"_s, u"-"_s, d.textovy}, nullptr, -1), &st, 0);
        const auto t2 = Hodiny::now();
        // The result is checked after both spans, so the check adds to neither time.
        if (!v.faktura)
            state.SkipWithError("the text invoice was not recognised");
        nase += sekundy(t0, t1);
        hole += sekundy(t1, t2);
        ++n;
        state.SetIterationTime(sekundy(t0, t1));
    }
    // With 0.9 s against 0.6 s over 10 documents this gives 30 ms. The value is negative when our
    // reading is faster than the bare tool.
    state.counters["navic_ms"] = n ? (nase - hole) * 1000 / n : 0;
}

void BM_Rozpoznani_VlozenaEFaktura(benchmark::State& state) {
    const Doklady& d = doklady();
    double cas = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Hodiny::now();
        const StrukturovanaData s = najdi_strukturovana(d.vlozeny, false);
        const auto t1 = Hodiny::now();
        if (!s.efaktura)
            state.SkipWithError("the embedded e-invoice was not read");
        cas += sekundy(t0, t1);
        ++n;
        state.SetIterationTime(sekundy(t0, t1));
    }
    // The mean over all iterations; nothing else is run for comparison here.
    state.counters["ms"] = n ? cas * 1000 / n : 0;
}

void BM_Rozpoznani_Sken(benchmark::State& state) {
    const Doklady& d = doklady();
    const QString tesseract = QStandardPaths::findExecutable(u"tesseract"_s);
    double nase = 0, hole = 0;
    for (auto _ : state) {
        // A new folder for each iteration, so no earlier rendering can be found in it. It is made
        // before the first time stamp and removed after the last, outside the measurement.
        const QTemporaryDir t;
        const auto t0 = Hodiny::now();
        const QString png = vykresli_stranu(d.sken, 1, t.path());
        // The measured span covers rendering, OCR and the field search together, while the
        // compared run below gets a page rendered in advance, so the ratio includes the cost of
        // rendering.
        const Nalez v = najdi_pole_v_textu(ocr_obrazku(png, 1), {}, Zdroj::Ocr);
        const auto t1 = Hodiny::now();
        int st = 0;
        waitpid(spust(tesseract, {d.skenPng, u"stdout"_s, u"-l"_s, u"ces"_s, u"tsv"_s}, nullptr, -1), &st, 0);
        const auto t2 = Hodiny::now();
        // One field found by the search serves as the sign that the OCR gave usable text.
        if (!v.pole.contains(Pole::Ico))
            state.SkipWithError("the scan was not recognised");
        nase += sekundy(t0, t1);
        hole += sekundy(t1, t2);
        state.SetIterationTime(sekundy(t0, t1));
    }
    state.counters["vs_tesseract"] = hole > 0 ? nase / hole : 0;
}

} // namespace

// Manual time is needed because the loop also contains the compared run. The minimum time is
// judged by the manual time too, so the case really lasts longer than the 2 s.
BENCHMARK(BM_Rozpoznani_BezObsahu)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Rozpoznani_Text)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Rozpoznani_VlozenaEFaktura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
// A fixed count instead of a minimum time: four passes, each with one recognition and one
// tesseract run.
BENCHMARK(BM_Rozpoznani_Sken)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_QrHledani_1Obrazek)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Real time, because the work is done in child processes, whose CPU time is not counted for this
// one.
BENCHMARK(BM_Nastroje_1Obrazek)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QrHledani_Faktura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Nastroje_Faktura)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QrHledani_20Stran40Obrazku)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_Nastroje_20Stran40Obrazku)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
