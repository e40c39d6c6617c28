// The stamping program against qpdf's overlay of the same stamp: the stamp picture placed onto
// page 1 of a one-page invoice and of a 5 MB PDF. The overlay gets a page of the same size that
// holds only the stamp at the same place (made by our stamper on an empty page), so both write
// the same result. Reported per file: the stamper's and the overlay's time per run and their ratio.
#include "core/register/razitko.h"
#include "core/pdf/pdf.h"
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// A one-page A4 PDF with one line of text.
void jedna_strana(const QString& cesta, bool sTextem = true) {
    QPdfWriter pdf(cesta);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(72);
    QPainter p(&pdf);
    if (sTextem)
        p.drawText(72, 100, u"Faktura 2024017"_s);
    if (!p.end())
        throw std::runtime_error("cannot write the PDF");
}

struct Soubory {
    QTemporaryDir dir;
    QString stamp, maly, velky, stranaRazitka;
    PoziceRazitka pozice;
};

Soubory& soubory() {
    static Soubory* s = [] {
        auto* s = new Soubory;
        s->stamp = s->dir.filePath(u"stamp.png"_s);
        if (!uloz_razitko(s->stamp, u"15.10.2023"_s, u"blue"_s, 40))
            throw std::runtime_error("stamp.png not written");
        s->maly = s->dir.filePath(u"faktura.pdf"_s);
        jedna_strana(s->maly);
        s->pozice = pozice_razitka(s->maly);
        // 5 MB: a scanned page as a picture of noise (it does not compress)
        QImage sum(1300, 1300, QImage::Format_RGB888);
        for (int y = 0; y < sum.height(); ++y) {
            uchar* r = sum.scanLine(y);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(r), sum.width() * 3 / 4);
        }
        const QString sken = s->dir.filePath(u"sken.png"_s);
        sum.save(sken);
        s->velky = s->dir.filePath(u"sken.pdf"_s);
        orazitkuj_pdf(s->maly, sken, 0, 0, 1, s->velky);
        // the overlay's page: the same stamp at the same place on an empty page of the same size
        const QString prazdna = s->dir.filePath(u"prazdna.pdf"_s);
        jedna_strana(prazdna, false);
        s->stranaRazitka = s->dir.filePath(u"razitko.pdf"_s);
        orazitkuj_pdf(prazdna, s->stamp, s->pozice.x, s->pozice.y, 1, s->stranaRazitka);
        return s;
    }();
    return *s;
}

double behem(const QString& program, const QStringList& argumenty) {
    const auto start = std::chrono::steady_clock::now();
    QProcess p;
    p.start(program, argumenty);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the program failed: " + program.toStdString());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_RazitkoProtiQpdfOverlay(benchmark::State& state) {
    Soubory& s = soubory();
    const QString pdf = state.range(0) == 0 ? s.maly : s.velky;
    const QString razitko = QStringLiteral(VORNA_BIN_DIR "/razitko");
    const QString overlay = s.dir.filePath(u"overlay.pdf"_s);
    double nase = 0, qpdf = 0;
    for (auto _ : state) {
        const double a = behem(razitko, {u"-i"_s, s.stamp, u"-l"_s,
                                         QString::number(s.pozice.x) + u',' + QString::number(s.pozice.y),
                                         u"-p"_s, u"1"_s, pdf});
        const double b = behem(u"qpdf"_s, {pdf, u"--overlay"_s, s.stranaRazitka, u"--"_s, overlay});
        nase += a;
        qpdf += b;
        state.SetIterationTime((a + b) / 1000);
    }
    state.counters["razitko_ms"] = benchmark::Counter(nase, benchmark::Counter::kAvgIterations);
    state.counters["overlay_ms"] = benchmark::Counter(qpdf, benchmark::Counter::kAvgIterations);
    state.counters["pomer"] = nase / qpdf;
    state.counters["MB"] = static_cast<double>(QFile(pdf).size()) / 1e6;
    state.SetLabel(state.range(0) == 0 ? "1 strana" : "5 MB");
}

} // namespace

BENCHMARK(BM_RazitkoProtiQpdfOverlay)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
