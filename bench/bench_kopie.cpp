// The archive copy (written under a temporary name, flushed to the disk, renamed) against the bare
// tools in the same run: cp alone (nothing waits for the disk) and cp followed by "sync FILE" (the
// copy's data on the disk, as ours). Files of 2 MB and 20 MB of random bytes in a temporary folder.
// Reported: the time per copy of each and the ratios.
#include "core/common/soubory.h"
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

double ms_od(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void spust(const QString& program, const QStringList& argumenty) {
    QProcess p;
    p.start(program, argumenty);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the program failed: " + program.toStdString());
}

void BM_KopieDoArchivu(benchmark::State& state) {
    QTemporaryDir dir;
    const QString zdroj = dir.filePath(u"zdroj.pdf"_s);
    {
        QByteArray data(int(state.range(0)) * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        QFile f(zdroj);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            throw std::runtime_error("the source was not written");
    }
    const QString nase = dir.filePath(u"nase.pdf"_s), cp = dir.filePath(u"cp.pdf"_s), cpSync = dir.filePath(u"sync.pdf"_s);
    double tNase = 0, tCp = 0, tCpSync = 0;
    for (auto _ : state) {
        for (const QString& f : {nase, cp, cpSync})
            QFile::remove(f);
        auto start = std::chrono::steady_clock::now();
        zkopiruj_soubor(zdroj, nase);
        const double a = ms_od(start);
        start = std::chrono::steady_clock::now();
        spust(u"cp"_s, {zdroj, cp});
        const double b = ms_od(start);
        start = std::chrono::steady_clock::now();
        spust(u"cp"_s, {zdroj, cpSync});
        spust(u"sync"_s, {cpSync});
        const double c = ms_od(start);
        tNase += a;
        tCp += b;
        tCpSync += c;
        state.SetIterationTime((a + b + c) / 1000);
    }
    state.counters["nase_ms"] = benchmark::Counter(tNase, benchmark::Counter::kAvgIterations);
    state.counters["cp_ms"] = benchmark::Counter(tCp, benchmark::Counter::kAvgIterations);
    state.counters["cp_sync_ms"] = benchmark::Counter(tCpSync, benchmark::Counter::kAvgIterations);
    state.counters["pomer_cp"] = tNase / tCp;
    state.counters["pomer_cp_sync"] = tNase / tCpSync;
    state.SetLabel(std::to_string(state.range(0)) + " MB");
}

} // namespace

BENCHMARK(BM_KopieDoArchivu)->Arg(2)->Arg(20)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
