// The PDF viewer inside the window: the first page of a one-page invoice shown in a panel of the
// main window's size (the file read, the document loaded, the page drawn at the panel's width as
// the view draws it) beside the bare `mutool draw` of the same page at the same width (its process
// start included, as the viewer process was started before). The ratio of the two is the figure.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "gui/viewer/prohlizec.h"
#include "core/common/dialogy_test.h"
#include <stdexcept>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

constexpr int k_sirka = 606; // the panel's width in the window of its original size

// An A4 invoice page: text lines, a table's bars and a QR-like block of squares.
const QString& faktura() {
    static QTemporaryDir d;
    static const QString cesta = [] {
        const QString c = d.filePath(u"faktura.pdf"_s);
        QPdfWriter w(c);
        w.setResolution(300);
        QPainter p(&w);
        QFont f(u"DejaVu Sans"_s);
        f.setPointSize(10);
        p.setFont(f);
        for (int i = 0; i < 40; ++i)
            p.drawText(200, 300 + i * 60, u"Řádek faktury %1 – Cement CEM II 32,5 R, 40 pytlů    1 000,00 Kč"_s.arg(i));
        for (int i = 0; i < 25; ++i)
            for (int j = 0; j < 25; ++j)
                if ((i * 7 + j * 13) % 3 == 0)
                    p.fillRect(200 + i * 16, 2900 + j * 16, 16, 16, Qt::black);
        return c;
    }();
    return cesta;
}

void BM_ProhlizecPrvniStrana(benchmark::State& state) {
    ZkusebniDialogy dialogy;
    QWidget okno;
    okno.resize(1224, 821);
    auto* panel = new QLabel(&okno);
    panel->setGeometry(618, 58, k_sirka, 763);
    auto* tlacitko = new QPushButton(&okno);
    tlacitko->setProperty("tag", 0);
    Prohlizec prohlizec(ProhlizecOkno{panel, tlacitko, {}});
    okno.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        tlacitko->setProperty("tag", 0); // fitted to the width each time
        prohlizec.UkazPDF(faktura());
        QPdfDocument* d = prohlizec.pohled()->document();
        const QSizeF strana = d->pagePointSize(0);
        const QSize cil(k_sirka, int(k_sirka * strana.height() / strana.width()));
        const QImage obraz = d->render(0, cil);
        if (obraz.isNull())
            throw std::runtime_error("the page was not drawn");
        benchmark::DoNotOptimize(obraz.constBits());
        prohlizec.zavri();
    }
}

void BM_MutoolDrawPrvniStrana(benchmark::State& state) {
    const QString mutool = QStandardPaths::findExecutable(u"mutool"_s);
    if (mutool.isEmpty()) {
        state.SkipWithError("no mutool");
        return;
    }
    QTemporaryDir d;
    const QString vystup = d.filePath(u"strana.png"_s);
    for (auto _ : state) {
        QProcess p;
        p.start(mutool, {u"draw"_s, u"-q"_s, u"-w"_s, QString::number(k_sirka), u"-o"_s, vystup, faktura(), u"1"_s});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            throw std::runtime_error("mutool draw failed");
    }
}

} // namespace

BENCHMARK(BM_ProhlizecPrvniStrana)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MutoolDrawPrvniStrana)->Unit(benchmark::kMillisecond);
