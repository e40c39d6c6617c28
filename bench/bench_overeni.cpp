// Loading a QR invoice with the supplier's check against loading it without, in the same run:
// the answers of the registries (stand-ins on loopback, tests/support/registry_stub.py) kept in the
// database from the first load, as on every later document of a supplier that day. Counter
// "vs_bez_overeni": the loads with the check divided by the loads without. The benchmark
// BM_Overeni_StudenyDotaz measures how long the load waits for a check whose register answers only
// after 8 s (counter "ms_do_zobrazeni": from the loaded document to the check begun in the
// background, the window free again).
#include "bench/bench_db.h"
#include "core/common/soubory.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "flows/overeni/overeni_dodavatele.h"
#include "tests/registry/registry_stub.h"
#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

using Hodiny = std::chrono::steady_clock;

struct ProstrediOvereni {
    QTemporaryDir slozka;
    QString pdf;
    QString pomaly;
    test::Registry registr{true};
    DbSpojeni db;

    QString faktura(const QString& jmeno, const QByteArray& kod) {
        QProcess q;
        q.start(u"qrencode"_s, {u"-8"_s, u"-s"_s, u"4"_s, u"-o"_s, u"-"_s});
        q.write(kod);
        q.closeWriteChannel();
        q.waitForFinished(30000);
        const QImage img = QImage::fromData(q.readAllStandardOutput(), "PNG");
        const QString cesta = slozka.filePath(jmeno);
        QPdfWriter w(cesta);
        w.setResolution(300);
        QPainter p(&w);
        p.drawImage(QRect(1700, 2600, 500, 500), img);
        return cesta;
    }

    ProstrediOvereni() {
        QDir().mkpath(slozka.filePath(u"vyber_dat"_s));
        pdf = faktura(u"faktura.pdf"_s, "SPD*1.0*ACC:CZ7555000000000000351361*AM:480.50*CC:CZK*X-VS:222*"
                                         "DT:20240320*VII:CZ26835746*INI:26835746");
        pomaly = faktura(u"pomaly.pdf"_s, "SPD*1.0*ACC:CZ7555000000000000351361*AM:480.50*CC:CZK*X-VS:223*"
                                          "DT:20240320*VII:CZ22222222");
        db.nastav(bench::nastaveni(u"mysql"_s));
        db.prikaz(u"drop database if exists vorna_bench_overeni"_s);
        db.prikaz(u"create database vorna_bench_overeni"_s);
        db.nastav(bench::nastaveni(u"vorna_bench_overeni"_s));
        bench::vytvor_schema(db);
    }
};

ProstrediOvereni& prostredi() {
    static ProstrediOvereni p;
    set_program_folder(p.slozka.path() + u'/');
    QDir::setCurrent(p.slozka.path());
    return p;
}

double nacti(Doklad& d, const QString& pdf, OvereniDodavatele* overeni) {
    const auto t0 = Hodiny::now();
    d.vycisti();
    rozpoznej_doklad(pdf, QString(), d, {}, QString());
    d.nacti(pdf, {}, {});
    if (overeni && d.overeniBezi())
        throw std::runtime_error("the answer was not kept");
    return std::chrono::duration<double>(Hodiny::now() - t0).count();
}

void BM_Overeni_NacteniSOverenim(benchmark::State& state) {
    ProstrediOvereni& p = prostredi();
    Doklad s;
    OvereniDodavatele overeni(s, p.db, [&p] { return p.registr.nastaveni(); });
    Doklad bez;
    // The first load asks the registries and keeps their answers.
    s.vycisti();
    rozpoznej_doklad(p.pdf, QString(), s, {}, QString());
    s.nacti(p.pdf, {}, {});
    for (int i = 0; i < 500 && s.overeniBezi(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    double sOverenim = 0;
    double bezOvereni = 0;
    for (auto _ : state) {
        const double t = nacti(s, p.pdf, &overeni);
        sOverenim += t;
        bezOvereni += nacti(bez, p.pdf, nullptr);
        state.SetIterationTime(t);
    }
    state.counters["vs_bez_overeni"] = sOverenim / bezOvereni;
}

void BM_Overeni_StudenyDotaz(benchmark::State& state) {
    ProstrediOvereni& p = prostredi();
    Doklad d;
    OvereniDodavatele overeni(d, p.db, [&p] { return p.registr.nastaveni(); });
    double celkem = 0;
    for (auto _ : state) {
        rozpoznej_doklad(p.pomaly, QString(), d, {}, QString());
        const auto t0 = Hodiny::now();
        d.nacti(p.pomaly, {}, {});
        const double t = std::chrono::duration<double>(Hodiny::now() - t0).count();
        if (!d.overeniBezi())
            throw std::runtime_error("the check did not run in the background");
        celkem += t;
        state.SetIterationTime(t);
        // The check ends (the limit) before the next document.
        while (d.overeniBezi()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        d.vycisti();
        // Cold again: a register that did not answer is otherwise not asked for ten minutes.
        p.db.prikaz(u"delete from vornafpdf_registr"_s);
    }
    state.counters["ms_do_zobrazeni"] = 1000 * celkem / double(state.iterations());
}

} // namespace

BENCHMARK(BM_Overeni_NacteniSOverenim)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Overeni_StudenyDotaz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
