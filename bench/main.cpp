// Benchmark runner: one QApplication (offscreen) for benchmarks that need Qt's GUI classes.
#include "core/pdf/modul.h"
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorna::nastav_slozku_modulu_pdf(QStringLiteral(VORNA_BIN_DIR)); // the build's PDF module
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
