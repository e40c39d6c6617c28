// The statement trace's line (opened, its size looked at for the rotation, appended) against the
// bare append of the same line (opened and appended, as the trace was written before it was
// rotated), in the same run, over a trace file below the rotation limit. Reported: the time per
// line of each and the ratio.
#include "core/database/stopa.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

void BM_RadekStopy(benchmark::State& state) {
    QTemporaryDir dir;
    const QString nase = dir.filePath(u"monitor.sql"_s), holy = dir.filePath(u"holy.sql"_s);
    const QByteArray radek = "2027-01-05 01:00:00.000 Execute: select porsken from vorna_pdf_zasobnik where id = 1\r\n";
    double msNase = 0, msHoly = 0;
    qint64 radku = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        pripis_do_stopy(nase, radek);
        msNase += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        t = std::chrono::steady_clock::now();
        {
            QFile f(holy);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.write(radek);
        }
        msHoly += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        ++radku;
        if (radku % 20000 == 0) { // stay below the rotation limit
            QFile::remove(nase);
            QFile::remove(holy);
        }
    }
    state.counters["us_radek_stopy"] = 1000 * msNase / double(radku);
    state.counters["us_holy_zapis"] = 1000 * msHoly / double(radku);
    state.counters["pomer"] = msNase / msHoly;
}
BENCHMARK(BM_RadekStopy)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace
