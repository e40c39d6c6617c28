// Record opening on the demo database (core/register/demo.sql, every record with a one-page PDF):
// the window's double-click from the overview's row to the record in the form and its PDF in the
// viewer, offscreen; the record-opening flow alone; and, as the reference in the same run, the
// bare select of the record's row with its PDF written into a file.
#include "bench/bench_db.h"
#include "bench/bench_demo.h"
#include "app/aplikace/aplikace.h"
#include "core/common/dialogy_test.h"
#include "core/document/doklad.h"
#include "flows/otevreni/otevreni_zaznamu.h"
#include "gui/mainwindow/pripoj.h"
#include <QCoreApplication>
#include <QFile>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// The demo database "vorna_otevreni" made afresh; nothing (and the benchmark skipped) without a
// server.
std::optional<DbNastaveni> demo(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return std::nullopt;
    }
    const DbNastaveni n = bench::nastaveni(u"vorna_otevreni"_s);
    try {
        bench::priprav_demo(n);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return std::nullopt;
    }
    return n;
}

QList<qint64> cisla_zaznamu(DbSpojeni& db) {
    QList<qint64> c;
    for (const DbRadek& r : db.dotaz(u"select porsken from vorna_pdf_zasobnik order by porsken"_s).radky)
        c << r.cele(u"porsken"_s);
    return c;
}

// The window of the standalone start: a row of the overview opened, then cleared (not timed).
void BM_OtevreniZaznamuOkno(benchmark::State& state) {
    const std::optional<DbNastaveni> n = demo(state);
    if (!n)
        return;
    bench::Slozka slozka(*n);
    ZkusebniDialogy dialogy;
    auto okno = std::make_unique<TForm1>(std::make_unique<Aplikace>(QStringList{}));
    okno->show();
    while (okno->nacitaPrehled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const int radku = okno->findChild<QTableView*>(u"DBGrid1"_s)->model()->rowCount();
    if (radku == 0) {
        state.SkipWithError("the overview is empty");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        okno->nastavAktualniRadek(i++ % radku);
        okno->DBGrid1DblClick();
        state.PauseTiming();
        const bool otevren = !okno->doklad().zaznam().isEmpty();
        okno->Button3Click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!otevren || !dialogy.zobrazene.isEmpty()) {
            state.SkipWithError(dialogy.zobrazene.isEmpty() ? "no record opened"
                                                            : dialogy.zobrazene.first().text.toStdString().c_str());
            break;
        }
    }
    state.counters["rows"] = radku;
}

// The flow alone: the record read, the form filled, its PDF written.
void BM_OtevreniZaznamuTok(benchmark::State& state) {
    const std::optional<DbNastaveni> n = demo(state);
    if (!n)
        return;
    bench::Slozka slozka(*n);
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(*n);
    const QList<qint64> cisla = cisla_zaznamu(db);
    Doklad doklad;
    OtevreniZaznamu otevreni(doklad, db);
    int i = 0;
    for (auto _ : state) {
        const OtevrenyDoklad o = otevreni.otevri(cisla[i++ % cisla.size()]);
        benchmark::DoNotOptimize(o.pdf.size());
    }
}

// The reference: the record's row selected by its number and its PDF written into a file.
void BM_OtevreniZaznamuVyber(benchmark::State& state) {
    const std::optional<DbNastaveni> n = demo(state);
    if (!n)
        return;
    bench::Slozka slozka(*n);
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(*n);
    const QList<qint64> cisla = cisla_zaznamu(db);
    const QString soubor = QDir::current().filePath(u"vyber.pdf"_s);
    int i = 0;
    for (auto _ : state) {
        const DbVysledek v = db.dotaz(u"select * from vorna_pdf_zasobnik where porsken = ?"_s,
                                      {DbHodnota::cele(cisla[i++ % cisla.size()])});
        QFile f(soubor);
        if (!f.open(QIODevice::WriteOnly) || f.write(v[0].bajty(u"pdf"_s)) < 0) {
            state.SkipWithError("cannot write the PDF");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_OtevreniZaznamuOkno)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtevreniZaznamuTok)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtevreniZaznamuVyber)->Unit(benchmark::kMillisecond);
