// The stamping program against qpdf's overlay of the same stamp: the stamp picture placed onto
// page 1 of a one-page invoice and of a 5 MB PDF. The overlay gets a page of the same size that
// holds only the stamp at the same place (made by our stamper on an empty page), so both write
// the same result. Reported per file: the stamper's and the overlay's time per run and their ratio.
#include "inbox/razitko.h"
#include "tools/razitko/pdf.h"
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// A one-page A4 PDF with one line of text, written with its cross-reference table.
void jedna_strana(const QString& cesta) {
    const QByteArray obsah = "BT /F1 24 Tf 72 720 Td (Faktura 2024017) Tj ET\n";
    const QList<QByteArray> objekty{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(obsah.size()) + " >>\nstream\n" + obsah + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posuny;
    for (int i = 0; i < objekty.size(); ++i) {
        posuny << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objekty[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objekty.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posuny)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objekty.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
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
        jedna_strana(prazdna);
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
    const QString razitko = QCoreApplication::applicationDirPath() + u"/razitko"_s;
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
