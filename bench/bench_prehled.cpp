// The overview query over 100,000 inbox records on a real server, and the numbering query.
// The records go into their own database "vorna_bench" (built from inbox/schema.sql and kept
// between runs); the server comes from VORNA_TEST_DB_HOST/PORT/USER/PASSWORD.
#include "bench/bench_db.h"
#include "common/db.h"
#include "inbox/cislovani.h"
#include "inbox/prehled.h"
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRadku = 100000;
const QString kDatabaze = u"vorna_bench"_s;

// Fills the inbox with kRadku records of five years in a realistic mix: most filed, some new,
// waiting, approved, cancelled or rejected. A real PDF (tens of KiB and more) is stored off-page and
// leaves a 20-byte pointer in the row; a 20-byte value gives the rows the same size without
// gigabytes of test data.
void napln(DbSpojeni& db) {
    db.prikaz(u"delete from vorna_pdf_zasobnik"_s);
    db.prikaz(u"insert into vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, "
              u"varsymbol, "
              "evcislo, firma, poznamka, mess_id, vlozeno, pdf) "
              "select (2020 + s.seq div 20000) * 1000000 + s.seq mod 20000 + 1, "
              "  case when s.seq mod 100 < 78 then (2020 + s.seq div 20000) * 1000000 + s.seq mod 20000 + 1 "
              "       when s.seq mod 100 = 78 then 0 when s.seq mod 100 = 79 then 9999999999 else null end, "
              "  case when s.seq mod 100 < 78 then 'K' when s.seq mod 100 < 90 then 'N' "
              "       when s.seq mod 100 < 95 then 'W' else 'K' end, "
              "  case when s.seq mod 100 = 78 then 'Z' when s.seq mod 100 = 79 then 'A' else '' end, "
              "  '2020-01-01' + interval (s.seq div 55) day, "
              "  1 + s.seq mod 5, lpad(10000000 + s.seq mod 3000, 8, '0'), s.seq, concat('FV-', s.seq), "
              "  concat('Dodavatel č. ', s.seq mod 3000, ' s.r.o.'), "
              "  case when s.seq mod 100 >= 95 or s.seq mod 100 < 10 then 'bez ověření' "
              "       when s.seq mod 100 = 79 then 'Odmítnuta při převzetí: chyba' else '' end, "
              "  case when s.seq mod 3 = 0 then concat('<', s.seq, '@mail.example>') else '' end, "
              "  now(), repeat('P', 20) "
              "from seq_0_to_99999 s"_s);
    db.prikaz(u"analyze table vorna_pdf_zasobnik"_s);
}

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
        if (s->dotaz(u"select count(*) as c from vorna_pdf_zasobnik"_s)[0].cele(u"c"_s) != kRadku)
            napln(*s);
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
