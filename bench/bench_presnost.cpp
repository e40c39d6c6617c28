// Accuracy of the recognition on invoices it has never been tested on: invoices of the generator's
// grammar drawn from seeds that the tests never use (held out), every kind of document alike. Each
// is given to the built vornafpdf-inspect (the whole process: start, QR search, text layer, field
// search), its fields compared with the invoice's truth; in the same run the bare "mutool draw -F
// stext" of the same file is timed.
// Counters: per kind and in all the share of fields right ("<kind>_pct", "pct"), the values found
// wrong ("spatne") and the wrong IČ ("spatne_ico"), the mean whole-process time per PDF ("ms") and
// its ratio to the bare tool ("vs_mutool").
#include "core/common/formular.h"
#include "tests/support/generator_faktur.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

using Hodiny = std::chrono::steady_clock;

// The held-out seeds: the tests use seeds below 1000.
constexpr quint32 k_odlozenaSeminka = 1'000'000;
constexpr int k_naDruh = 40;

double sekundy(Hodiny::time_point a, Hodiny::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

QByteArray spust(const QString& program, const QStringList& argumenty) {
    QProcess p;
    p.start(program, argumenty);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("failed: " + program.toStdString() + " " + argumenty.join(u' ').toStdString() + ": " +
                                 p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

// The fields the recognition filled (its block "rozpoznani"), as the form shows them.
QMap<Pole, QString> nalezene(const QByteArray& json) {
    const QJsonObject pole = QJsonDocument::fromJson(json).object().value(u"rozpoznani"_s).toObject().value(u"pole"_s).toObject();
    QMap<Pole, QString> v;
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
        const QJsonObject h = pole.value(nazev_pole(Pole(i))).toObject();
        if (!h.isEmpty())
            v[Pole(i)] = h.value(u"hodnota"_s).toString();
    }
    return v;
}

// A program folder with the office's own identification (never taken as the supplier's).
QString programova_slozka(const QTemporaryDir& d) {
    const QString s = d.path() + u"/program"_s;
    QDir().mkpath(s);
    QFile ini(s + u"/vornafpdf.ini"_s);
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Kancelar]\nICO=27082440\nDIC=CZ27082440\n") < 0)
        throw std::runtime_error("vornafpdf.ini");
    return s;
}

void BM_Presnost_TextovaVrstva(benchmark::State& state) {
    const QString inspect = QStringLiteral(VORNA_BIN_DIR "/vornafpdf-inspect");
    const QString mutool = QStandardPaths::findExecutable(u"mutool"_s);
    QTemporaryDir d;
    const QString slozka = programova_slozka(d);
    QMap<QString, Hodnoceni> podleDruhu;
    Hodnoceni vse;
    double proces = 0, hole = 0;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < k_naDruh * k_pocetDruhu; ++i) {
            const quint32 seminko = k_odlozenaSeminka + quint32(i);
            VolbyGeneratoru volby;
            volby.druh = DruhFaktury(i % k_pocetDruhu);
            const GenerovanaFaktura f = vygeneruj_fakturu(seminko, volby);
            const QString pdf = d.path() + u"/f%1.pdf"_s.arg(seminko);
            vykresli_fakturu(f, pdf);
            const auto t0 = Hodiny::now();
            const QByteArray json = spust(inspect, {u"--slozka"_s, slozka, pdf});
            const auto t1 = Hodiny::now();
            spust(mutool, {u"draw"_s, u"-q"_s, u"-F"_s, u"stext"_s, u"-o"_s, u"-"_s, pdf});
            const auto t2 = Hodiny::now();
            proces += sekundy(t0, t1);
            hole += sekundy(t1, t2);
            ++n;
            const Hodnoceni h = porovnej_s_pravdou(f, nalezene(json));
            podleDruhu[nazev_druhu(f.druh)].pricti(h);
            vse.pricti(h);
            if (state.range(0))
                for (const QString& c : h.chyby)
                    std::fprintf(stderr, "  semínko %u (%s, %s): %s\n", seminko, qPrintable(f.jazyk),
                                 qPrintable(f.rozlozeni), qPrintable(c));
            QFile::remove(pdf);
        }
        state.SetIterationTime(proces);
    }
    for (auto it = podleDruhu.cbegin(); it != podleDruhu.cend(); ++it) {
        state.counters[QString(it.key() + u"_pct"_s).toStdString()] = 100.0 * it->spravne / std::max(1, it->ocekavano);
        std::fprintf(stderr, "[ presnost ] %-10s %4d z %4d polí (%.1f %%), špatně %d\n", qPrintable(it.key()),
                     it->spravne, it->ocekavano, 100.0 * it->spravne / std::max(1, it->ocekavano), it->spatne);
    }
    state.counters["pct"] = 100.0 * vse.spravne / std::max(1, vse.ocekavano);
    state.counters["spatne"] = vse.spatne;
    state.counters["spatne_ico"] = vse.spatneIco;
    state.counters["ms"] = n ? proces * 1000 / n : 0;
    state.counters["vs_mutool"] = hole > 0 ? proces / hole : 0;
    std::fprintf(stderr, "[ presnost ] odložená semínka %u–%u: %d z %d polí (%.1f %%), špatně %d, špatné IČ %d; "
                         "%.1f ms na PDF celým procesem, %.2f× holý mutool\n",
                 k_odlozenaSeminka, k_odlozenaSeminka + k_naDruh * k_pocetDruhu - 1, vse.spravne, vse.ocekavano,
                 100.0 * vse.spravne / std::max(1, vse.ocekavano), vse.spatne, vse.spatneIco, n ? proces * 1000 / n : 0,
                 hole > 0 ? proces / hole : 0);
}
// Argument 1 lists every miss (to look at a failure, not to tune on).
BENCHMARK(BM_Presnost_TextovaVrstva)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
