// The overview query over 100,000 inbox records on a real server, and the numbering query.
// The records go into their own database "vorna_bench" (built from core/register/schema.sql and kept
// between runs); the server comes from VORNA_TEST_DB_HOST/PORT/USER/PASSWORD.
#include "bench/bench_db.h"
#include "core/database/db.h"
#include "core/register/cislovani.h"
#include "core/register/prehled.h"
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Times the list queries of the register and the query for the next record number on one shared
// connection. Each overview case passes its filter condition to a common runner, which builds the
// query once and then opens it and counts its rows in every iteration. The numbering case calls
// its query directly. The connection, schema and rows are made on first use, so the check for the
// port variable has to come before it.
constexpr int kRadku = 100000;
const QString kDatabaze = u"vorna_bench"_s;

// The lambda runs on the first call only, which the callers make ahead of their timing loops, so
// filling the tables is not measured. The first settings name no database, because "vorna_bench"
// may not exist until the next statement has run.
DbSpojeni& spojeni() {
    static std::unique_ptr<DbSpojeni> db = [] {
        auto s = std::make_unique<DbSpojeni>();
        s->nastavTrace(QString());
        s->nastav(bench::nastaveni(QString()));
        s->prikaz(u"create database if not exists vorna_bench default character set cp1250"_s);
        s->nastav(bench::nastaveni(kDatabaze));
        if (s->dotaz(u"select 1 from information_schema.tables where table_schema = ? and table_name = "
                     "'vorna_pdf_zasobnik'"_s,
                     {DbHodnota::text(kDatabaze)})
                .prazdny())
            bench::vytvor_schema(*s);
        // Any count other than 100,000 starts a fill, such as 0 right after the schema was made;
        // the full count keeps the rows of an earlier run.
        if (s->dotaz(u"select count(*) as c from vorna_pdf_zasobnik"_s)[0].cele(u"c"_s) != kRadku)
            bench::napln_zasobnik(*s, kRadku);
        return s;
    }();
    return *db;
}

void spustPrehled(benchmark::State& state, const PodminkaPrehledu& podminka) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return;
    }
    DbSpojeni& db = spojeni();
    const DotazPrehledu dotaz = dotaz_prehledu(podminka);
    qint64 radku = 0;
    for (auto _ : state) {
        const DbVysledek v = otevri(db, dotaz);
        radku = v.pocet();
        benchmark::DoNotOptimize(v.radky.data());
    }
    state.counters["rows"] = double(radku);
    // The rate multiplies the rows of one opening by the iterations: 500 rows, 10 iterations and 2
    // s give 2,500 rows/s.
    state.counters["rows/s"] =
        benchmark::Counter(double(radku), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrehledNezpracovane(benchmark::State& s) {
    spustPrehled(s, podminka_nezpracovane());
}
void BM_PrehledRezimN(benchmark::State& s) {
    spustPrehled(s, podminka_rezimu(u"N"_s, u"1"_s));
}
void BM_PrehledRezimK(benchmark::State& s) {
    spustPrehled(s, podminka_rezimu(u"K"_s, u"1"_s));
}
void BM_PrehledZrusene(benchmark::State& s) {
    spustPrehled(s, podminka_zrusene());
}
void BM_PrehledPoznamky(benchmark::State& s) {
    spustPrehled(s, podminka_poznamky());
}

void BM_CisloNovehoZaznamu(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return;
    }
    DbSpojeni& db = spojeni();
    // The fixed date gives every iteration the same argument, whatever day the run takes place.
    for (auto _ : state)
        benchmark::DoNotOptimize(dalsi_porsken(db, QDate(2023, 6, 1)));
}

} // namespace

BENCHMARK(BM_PrehledNezpracovane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrehledRezimN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrehledRezimK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrehledZrusene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrehledPoznamky)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CisloNovehoZaznamu)->Unit(benchmark::kMicrosecond);
