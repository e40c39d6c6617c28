// The standalone start of the main window: from constructing TForm1 (stray viewers ended,
// settings read, connection set up, style applied) to the window shown with its overview
// loaded, offscreen; and the overview's start at 1,000 to 1,000,000 records beside the bare
// mariadb client. The database "vorna_start" is built from core/register/schema.sql and filled with
// core/register/demo.sql by the mariadb client; the server comes from VORNA_TEST_DB_HOST/PORT/USER/PASSWORD.
#include "bench/bench_db.h"
#include "bench/bench_demo.h"
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "core/common/soubory.h"
#include "core/register/prehled.h"
#include "core/register/prehled_model.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>
#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

const QString kDatabaze = u"vorna_start"_s;

using bench::obsah;
using bench::Slozka;

// The demo database, built once per run.
void pripravDatabazi(const DbNastaveni& n) {
    bench::priprav_demo(n);
}

// The benchmarks' demo database made afresh; nothing (and the benchmark skipped) without a server.
std::optional<DbNastaveni> databaze_startu(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return std::nullopt;
    }
    const DbNastaveni n = bench::nastaveni(kDatabaze);
    try {
        pripravDatabazi(n);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return std::nullopt;
    }
    return n;
}

void BM_StartOkna(benchmark::State& state) {
    const std::optional<DbNastaveni> n = databaze_startu(state);
    if (!n)
        return;
    Slozka slozka(*n);
    ZkusebniDialogy dialogy; // a dialog would block the run: every one is recorded and declined
    int radku = 0;
    for (auto _ : state) {
        auto okno = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
        okno->show();
        QCoreApplication::processEvents();
        while (okno->nacitaPrehled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        radku = okno->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount();
        okno.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!dialogy.zobrazene.isEmpty()) {
            state.SkipWithError(dialogy.zobrazene.first().text.toStdString().c_str());
            break;
        }
        if (radku == 0) {
            state.SkipWithError("the overview is empty");
            break;
        }
    }
    state.counters["rows"] = radku;
}

// ---------------------------------------------------------------- the first paint

// Waits until `okno` has been painted once (offscreen: into its backing store).
class PrvniVykresleni : public QObject {
  public:
    explicit PrvniVykresleni(QWidget* okno) : m_okno(okno) { okno->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_okno && e->type() == QEvent::Paint)
            vykresleno = true;
        return false;
    }
    void cekej() {
        QElapsedTimer t;
        t.start();
        while (!vykresleno && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool vykresleno = false;

  private:
    QWidget* m_okno;
};

// The standalone start up to the window's first paint: settings read, the connection made, the
// window built and shown (its overview's rows may still be coming). "okno_ms" the same per
// iteration; BM_PrvniVykresleniQt is the reference in the same run.
void BM_PrvniVykresleniOkna(benchmark::State& state) {
    const std::optional<DbNastaveni> n = databaze_startu(state);
    if (!n)
        return;
    Slozka slozka(*n);
    ZkusebniDialogy dialogy;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto okno = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
        PrvniVykresleni p(okno.get());
        okno->show();
        p.cekej();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        while (okno->nacitaPrehled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        okno.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!p.vykresleno) {
            state.SkipWithError("the window was not painted");
            break;
        }
        if (!dialogy.zobrazene.isEmpty()) {
            state.SkipWithError(dialogy.zobrazene.first().text.toStdString().c_str());
            break;
        }
    }
}

// The reference: a minimal Qt window with a table of the overview's size (18 rows, six columns),
// from its construction to its first paint.
void BM_PrvniVykresleniQt(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto okno = std::make_unique<QWidget>();
        okno->resize(1224, 821);
        auto* tabulka = new QTableView(okno.get());
        tabulka->setGeometry(10, 10, 800, 400);
        auto* model = new QStandardItemModel(18, 6, tabulka);
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < 6; ++c)
                model->setItem(r, c, new QStandardItem(QStringLiteral("%1").arg(2025000000 + r * 6 + c)));
        tabulka->setModel(model);
        PrvniVykresleni p(okno.get());
        okno->show();
        p.cekej();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        okno.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------- the overview at office size

// The resident memory of this process (VmRSS), in MiB.
double rezidentni_mib() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& r : f.readAll().split('\n'))
        if (r.startsWith("VmRSS:"))
            return r.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A database of `pocet` inbox records (all of them new with `vseNove`), built once and kept.
DbNastaveni databaze_velikosti(int pocet, bool vseNove) {
    const QString nazev = u"vorna_prehled_%1%2"_s.arg(pocet).arg(vseNove ? u"_nove"_s : QString());
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(bench::nastaveni(QString()));
    db.prikaz(u"create database if not exists "_s + nazev + u" default character set cp1250"_s);
    db.nastav(bench::nastaveni(nazev));
    if (db.dotaz(u"select 1 from information_schema.tables where table_schema = ? and table_name = "
                 "'vorna_pdf_zasobnik'"_s,
                 {DbHodnota::text(nazev)})
            .prazdny())
        bench::vytvor_schema(db);
    if (db.dotaz(u"select count(*) as c from vorna_pdf_zasobnik"_s)[0].cele(u"c"_s) != pocet)
        bench::napln_zasobnik(db, pocet, vseNove);
    return bench::nastaveni(nazev);
}

// The standalone start over range(0) records (range(1) = 1: all of them new): from constructing
// the window to the window shown ("okno_ms"), to the first rows in the grid ("prvni_ms") and to
// the whole overview loaded (the iteration's time); the process's resident memory with the first
// window's overview loaded ("rss_MiB", the highest after any window "rss_max_MiB") and what the
// grid's rows take ("B/radek").
void BM_OtevreniPrehledu(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return;
    }
    const DbNastaveni n = databaze_velikosti(int(state.range(0)), state.range(1) == 1);
    Slozka slozka(n);
    ZkusebniDialogy dialogy;
    double okno = 0, prvni = 0, rss = 0, rssMax = 0, naRadek = 0;
    int radku = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
        w->show();
        QCoreApplication::processEvents();
        const double tOkno = double(t.nsecsElapsed()) / 1e6;
        auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        double tPrvni = -1;
        while (w->nacitaPrehled()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (tPrvni < 0 && grid->model()->rowCount() > 0)
                tPrvni = double(t.nsecsElapsed()) / 1e6;
        }
        const double tVse = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(tVse / 1e3);
        okno += tOkno;
        prvni += tPrvni < 0 ? tVse : tPrvni;
        radku = grid->model()->rowCount();
        if (rss == 0)
            rss = rezidentni_mib(); // the first window: what a start of the program holds
        rssMax = std::max(rssMax, rezidentni_mib());
        const auto* m = dynamic_cast<const PrehledModel*>(grid->model());
        naRadek = m && radku ? double(m->bajtu()) / radku : 0;
        w.reset();
        QCoreApplication::processEvents();
        if (!dialogy.zobrazene.isEmpty()) {
            state.SkipWithError(dialogy.zobrazene.first().text.toStdString().c_str());
            break;
        }
    }
    const double it = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["okno_ms"] = okno / it;
    state.counters["prvni_ms"] = prvni / it;
    state.counters["rss_MiB"] = rss;
    state.counters["rss_max_MiB"] = rssMax;
    state.counters["B/radek"] = naRadek;
    state.counters["rows"] = radku;
}

// The overview's query in the background as the window runs it, without the window: the first
// batch of rows ("prvni_ms") and all rows (the iteration's time). range(2) = 1: the first screen on
// its own and the rest by keyset; 0: the whole query in one statement, as before, to compare with
// in the same run.
void BM_NacitaniPrehledu(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return;
    }
    const DbNastaveni n = databaze_velikosti(int(state.range(0)), state.range(1) == 1);
    DotazPrehledu dotaz = dotaz_prehledu(podminka_nezpracovane());
    if (state.range(2) == 0)
        dotaz.podminka.reset();
    NacitaniPrehledu nacitani;
    double prvni = 0;
    int radku = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double tPrvni = -1;
        int r = 0;
        const auto spojeni = QObject::connect(&nacitani, &NacitaniPrehledu::radky,
                                              [&](quint64, const RadkyPrehledu& d) {
                                                  if (tPrvni < 0)
                                                      tPrvni = double(t.nsecsElapsed()) / 1e6;
                                                  r += d.pocet();
                                              });
        nacitani.spust(n, QString(), dotaz);
        while (nacitani.bezi())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(spojeni);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        prvni += tPrvni;
        radku = r;
    }
    state.counters["prvni_ms"] = prvni / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["rows"] = radku;
}

// The bare client over the same data: the mariadb command-line client runs the standalone
// overview's query and writes its rows to /dev/null. "maxrss_MiB" is the client's largest
// resident memory (measured by /usr/bin/time).
void BM_KlientPrehledu(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return;
    }
    const DbNastaveni n = databaze_velikosti(int(state.range(0)), state.range(1) == 1);
    QString sql = dotaz_prehledu(podminka_nezpracovane()).sql;
    sql.replace(u'\n', u' ');
    QTemporaryDir dir;
    const QString mereni = dir.filePath(u"rss"_s);
    double rss = 0;
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!n.password.isEmpty())
            env.insert(u"MYSQL_PWD"_s, n.password);
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(u"/usr/bin/time"_s,
                {u"-f"_s, u"%M"_s, u"-o"_s, mereni, u"mariadb"_s, u"--no-defaults"_s, u"--protocol=tcp"_s,
                 u"-h"_s + n.host, u"-P"_s + QString::number(n.port), u"-u"_s + n.user,
                 u"--default-character-set=cp1250"_s, u"-N"_s, u"-B"_s, n.database, u"-e"_s, sql});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("the mariadb client failed");
            break;
        }
        QFile f(mereni);
        if (f.open(QIODevice::ReadOnly))
            rss = std::max(rss, f.readAll().trimmed().toDouble() / 1024.0);
    }
    state.counters["maxrss_MiB"] = rss;
}

void velikosti(benchmark::internal::Benchmark* b) {
    b->Args({1000, 0})->Args({100000, 0})->Args({1000000, 0})->Args({100000, 1});
}

} // namespace

BENCHMARK(BM_StartOkna)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrvniVykresleniOkna)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrvniVykresleniQt)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtevreniPrehledu)->Apply(velikosti)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NacitaniPrehledu)
    ->ArgsProduct({{1000, 100000, 1000000}, {0}, {0, 1}})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KlientPrehledu)->Apply(velikosti)->Iterations(5)->Unit(benchmark::kMillisecond);
