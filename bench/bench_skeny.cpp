// Scans through the whole process (the built vornafpdf-inspect: start, structured data, QR search,
// rendering, OCR, field search), each against the bare tools in the same run:
//  - a one-page 300-dpi scan against the bare "tesseract" on the page rendered by mutool
//    (counter "vs_tesseract"; "vs_tesseract_1vlakno" against it with one thread, as the program
//    runs it: on a busy computer the bare run's threads may spin for seconds);
//  - a two-page scan: the time per page ("ms_na_stranu");
//  - a PDF whose only picture is a payment QR code against the bare "mutool extract" and
//    "zbarimg" (counter "navic_ms": milliseconds more per document, the process start included);
//  - a page of 14,400 × 14,400 points: the time and the peak memory of the process and its tools
//    ("max_mb");
//  - a text layer of some 2 million characters: the time against the bare "mutool draw -F stext"
//    of it all and the peak memory;
// and the accuracy of scans and phone photos of invoices of the generator's grammar on held-out
// seeds (the tests use seeds below 1000): resolution, turn, skew, noise, blur and in one of three a
// photo (perspective, uneven light, JPEG) drawn from the seed; counters "pct" (fields right),
// "spatne" (values found wrong), "spatne_ico", "ms_na_stranu".
#include "core/common/formular.h"
#include "tests/support/generator_faktur.h"
#include "tests/support/skeny.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

using Hodiny = std::chrono::steady_clock;

constexpr quint32 k_odlozenaSeminka = 2'000'000;
constexpr int k_odlozenych = 60;

double sekundy(Hodiny::time_point a, Hodiny::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

QByteArray spust(const QString& program, const QStringList& argumenty, const QString& slozka = {},
                 const QList<int>& dobre = {0}) {
    QProcess p;
    if (!slozka.isEmpty())
        p.setWorkingDirectory(slozka);
    p.start(program, argumenty);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || !dobre.contains(p.exitCode()))
        throw std::runtime_error("failed: " + program.toStdString() + " " + argumenty.join(u' ').toStdString() + ": " +
                                 p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

QString nastroj(const QString& nazev) {
    return QStandardPaths::findExecutable(nazev);
}

struct Prostredi {
    QTemporaryDir d;
    QString program, inspect = QStringLiteral(VORNA_BIN_DIR "/vornafpdf-inspect");
    QString sken, skenPng, dveStrany, jenKod, obrovska;

    Prostredi() {
        program = d.path() + u"/program"_s;
        QDir().mkpath(program + u"/vyber_dat"_s);
        QFile ini(program + u"/vornafpdf.ini"_s);
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Kancelar]\nICO=27082440\nDIC=CZ27082440\n") < 0)
            throw std::runtime_error("vornafpdf.ini");
        ini.close();
        VolbyGeneratoru g;
        g.druh = DruhFaktury::Faktura;
        const GenerovanaFaktura f = vygeneruj_fakturu(k_odlozenaSeminka - 1, g);
        const QString t = d.path() + u"/t.pdf"_s;
        vykresli_fakturu(f, t);
        VolbySkenu v;
        sken = d.path() + u"/sken.pdf"_s;
        naskenuj(t, sken, v, 1, d.path());
        skenPng = d.path() + u"/sken_strana.png"_s;
        spust(nastroj(u"mutool"_s), {u"draw"_s, u"-q"_s, u"-r"_s, u"300"_s, u"-c"_s, u"gray"_s, u"-o"_s, skenPng, sken, u"1"_s});
        GenerovanaFaktura dve;
        for (quint32 s = k_odlozenaSeminka; dve.stran != 2; ++s)
            dve = vygeneruj_fakturu(s, g);
        const QString t2 = d.path() + u"/t2.pdf"_s;
        vykresli_fakturu(dve, t2);
        dveStrany = d.path() + u"/dve.pdf"_s;
        naskenuj(t2, dveStrany, v, 2, d.path());

        const QString kod = d.path() + u"/kod.png"_s;
        QProcess q;
        q.start(nastroj(u"qrencode"_s), {u"-8"_s, u"-s"_s, u"4"_s, u"-o"_s, kod});
        q.write("SPD*1.0*ACC:CZ5855000000001265098001*AM:1000.50*CC:CZK*X-VS:2024000*RN:Žluťoučký kůň s.r.o.");
        q.closeWriteChannel();
        q.waitForFinished(30000);
        jenKod = d.path() + u"/jen_kod.pdf"_s;
        {
            QPdfWriter w(jenKod);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            p.drawImage(QRect(1700, 2600, 500, 500), QImage(kod));
        }
        QImage velka(2000, 2000, QImage::Format_Grayscale8);
        velka.fill(255);
        {
            QPainter p(&velka);
            QFont pismo(u"DejaVu Sans"_s);
            pismo.setPixelSize(60);
            p.setFont(pismo);
            p.drawText(100, 300, u"IČ: 25596641"_s);
        }
        velka.setDotsPerMeterX(394);
        velka.setDotsPerMeterY(394);
        velka.save(d.path() + u"/velka.png"_s);
        obrovska = d.path() + u"/obrovska.pdf"_s;
        spust(nastroj(u"img2pdf"_s), {u"-o"_s, obrovska, d.path() + u"/velka.png"_s});
    }

    QByteArray prozkoumej(const QString& pdf) const { return spust(inspect, {u"--slozka"_s, program, pdf}); }
};

Prostredi& prostredi() {
    static Prostredi p;
    return p;
}

void BM_Proces_Sken(benchmark::State& state) {
    const Prostredi& p = prostredi();
    const QString tesseract = nastroj(u"tesseract"_s);
    double nase = 0, hole = 0, jednoVlakno = 0;
    for (auto _ : state) {
        const auto t0 = Hodiny::now();
        const QByteArray json = p.prozkoumej(p.sken);
        const auto t1 = Hodiny::now();
        spust(tesseract, {p.skenPng, u"stdout"_s, u"-l"_s, u"ces"_s, u"tsv"_s});
        const auto t2 = Hodiny::now();
        // The same with one thread of computation, as the program runs it.
        spust(u"env"_s, {u"OMP_THREAD_LIMIT=1"_s, tesseract, p.skenPng, u"stdout"_s, u"-l"_s, u"ces"_s, u"tsv"_s});
        jednoVlakno += sekundy(t2, Hodiny::now());
        if (QJsonDocument::fromJson(json).object().value(u"formular"_s).toObject().value(u"ico"_s).toString().isEmpty())
            state.SkipWithError("the scan was not recognised");
        nase += sekundy(t0, t1);
        hole += sekundy(t1, t2);
        state.SetIterationTime(sekundy(t0, t1));
    }
    state.counters["vs_tesseract"] = hole > 0 ? nase / hole : 0;
    state.counters["vs_tesseract_1vlakno"] = jednoVlakno > 0 ? nase / jednoVlakno : 0;
}

void BM_Proces_Sken2Strany(benchmark::State& state) {
    const Prostredi& p = prostredi();
    double cas = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Hodiny::now();
        benchmark::DoNotOptimize(p.prozkoumej(p.dveStrany));
        const auto t1 = Hodiny::now();
        cas += sekundy(t0, t1);
        ++n;
        state.SetIterationTime(sekundy(t0, t1));
    }
    state.counters["ms_na_stranu"] = n ? cas * 1000 / n / 2 : 0;
}

void BM_Proces_QrFaktura(benchmark::State& state) {
    const Prostredi& p = prostredi();
    const QString mutool = nastroj(u"mutool"_s), zbarimg = nastroj(u"zbarimg"_s);
    QTemporaryDir obrazky;
    double nase = 0, hole = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Hodiny::now();
        const QByteArray json = p.prozkoumej(p.jenKod);
        const auto t1 = Hodiny::now();
        spust(mutool, {u"extract"_s, p.jenKod}, obrazky.path());
        QStringList a{u"--raw"_s, u"--nodisplay"_s, u"-Sqrcode.binary"_s, u"-Stest-inverted"_s, u"--nodbus"_s};
        for (const QString& o : QDir(obrazky.path()).entryList({u"*.png"_s, u"*.jpg"_s}, QDir::Files))
            a << obrazky.path() + u'/' + o;
        spust(zbarimg, a, {}, {0, 4});
        const auto t2 = Hodiny::now();
        for (const QString& o : QDir(obrazky.path()).entryList(QDir::Files))
            QFile::remove(obrazky.path() + u'/' + o);
        if (!QJsonDocument::fromJson(json).object().value(u"qr_nalezen"_s).toBool())
            state.SkipWithError("the QR code was not found");
        nase += sekundy(t0, t1);
        hole += sekundy(t1, t2);
        ++n;
        state.SetIterationTime(sekundy(t0, t1));
    }
    state.counters["navic_ms"] = n ? (nase - hole) * 1000 / n : 0;
    state.counters["vs_nastroje"] = hole > 0 ? nase / hole : 0;
}

void BM_Proces_ObrovskaStrana(benchmark::State& state) {
    const Prostredi& p = prostredi();
    double nejvic = 0;
    for (auto _ : state) {
        // The peak memory of the process and of each of its tools, from the kernel's accounting.
        QProcess q;
        q.start(u"/usr/bin/time"_s, {u"-f"_s, u"%M"_s, p.inspect, u"--slozka"_s, p.program, p.obrovska});
        q.waitForFinished(300000);
        const QList<QByteArray> chyby = q.readAllStandardError().trimmed().split('\n');
        nejvic = std::max(nejvic, chyby.last().toDouble() / 1024);
    }
    state.counters["max_mb"] = nejvic;
}

// A text layer of some 2 million characters (300 pages of dense text): the whole process reads it up
// to its bound; counters "max_mb" (the peak memory of the process and its tools) and "vs_mutool"
// (against the bare "mutool draw -F stext" of the whole file).
void BM_Proces_DlouhaTextovaVrstva(benchmark::State& state) {
    const Prostredi& p = prostredi();
    const QString pdf = p.d.path() + u"/dlouhy.pdf"_s;
    if (!QFile::exists(pdf)) {
        QPdfWriter w(pdf);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setResolution(300);
        QPainter m(&w);
        QFont f(u"DejaVu Sans"_s);
        f.setPointSizeF(4);
        m.setFont(f);
        const QString radek = QString(u"Položka %1 ........ 1 000,00 Kč  "_s).repeated(4);
        for (int s = 0; s < 300; ++s) {
            if (s > 0)
                w.newPage();
            for (int i = 0; i < 50; ++i)
                m.drawText(80, 150 + 65 * i, radek.arg(s * 100 + i));
        }
    }
    const QString mutool = nastroj(u"mutool"_s);
    double nase = 0, hole = 0, nejvic = 0;
    for (auto _ : state) {
        QProcess q;
        const auto t0 = Hodiny::now();
        q.start(u"/usr/bin/time"_s, {u"-f"_s, u"%M"_s, p.inspect, u"--slozka"_s, p.program, pdf});
        q.waitForFinished(300000);
        const auto t1 = Hodiny::now();
        spust(mutool, {u"draw"_s, u"-q"_s, u"-F"_s, u"stext"_s, u"-o"_s, u"/dev/null"_s, pdf});
        const auto t2 = Hodiny::now();
        nejvic = std::max(nejvic, q.readAllStandardError().trimmed().split('\n').last().toDouble() / 1024);
        nase += sekundy(t0, t1);
        hole += sekundy(t1, t2);
        state.SetIterationTime(sekundy(t0, t1));
    }
    state.counters["max_mb"] = nejvic;
    state.counters["vs_mutool"] = hole > 0 ? nase / hole : 0;
}

QMap<Pole, QString> nalezene(const QByteArray& json) {
    const QJsonObject pole =
        QJsonDocument::fromJson(json).object().value(u"rozpoznani"_s).toObject().value(u"pole"_s).toObject();
    QMap<Pole, QString> v;
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
        const QJsonObject h = pole.value(nazev_pole(Pole(i))).toObject();
        if (!h.isEmpty())
            v[Pole(i)] = h.value(u"hodnota"_s).toString();
    }
    return v;
}

void BM_Presnost_Skeny(benchmark::State& state) {
    const Prostredi& p = prostredi();
    QTemporaryDir d;
    Hodnoceni vse;
    QMap<QString, Hodnoceni> foto;
    double cas = 0;
    int stran = 0;
    for (auto _ : state) {
        for (int i = 0; i < k_odlozenych; ++i) {
            const quint32 s = k_odlozenaSeminka + quint32(i);
            const GenerovanaFaktura f = vygeneruj_fakturu(s);
            const QString t = d.path() + u"/t.pdf"_s, pdf = d.path() + u"/s%1.pdf"_s.arg(s);
            vykresli_fakturu(f, t);
            const VolbySkenu v = nahodny_sken(s);
            naskenuj(t, pdf, v, s, d.path());
            const auto t0 = Hodiny::now();
            const QByteArray json = p.prozkoumej(pdf);
            cas += sekundy(t0, Hodiny::now());
            stran += f.stran;
            const Hodnoceni h = porovnej_s_pravdou(f, nalezene(json));
            vse.pricti(h);
            foto[v.perspektiva ? u"fotografie"_s : u"skeny"_s].pricti(h);
            if (state.range(0))
                for (const QString& c : h.chyby)
                    std::fprintf(stderr, "  semínko %u (%s): %s\n", s, qPrintable(popis_skenu(v)), qPrintable(c));
            QFile::remove(pdf);
        }
        state.SetIterationTime(cas);
    }
    for (auto it = foto.cbegin(); it != foto.cend(); ++it)
        std::fprintf(stderr, "[ presnost ] %-10s %4d z %4d polí (%.1f %%), špatně %d\n", qPrintable(it.key()),
                     it->spravne, it->ocekavano, 100.0 * it->spravne / std::max(1, it->ocekavano), it->spatne);
    std::fprintf(stderr, "[ presnost ] skeny, odložená semínka %u–%u: %d z %d polí (%.1f %%), špatně %d, špatné IČ %d\n",
                 k_odlozenaSeminka, k_odlozenaSeminka + k_odlozenych - 1, vse.spravne, vse.ocekavano,
                 100.0 * vse.spravne / std::max(1, vse.ocekavano), vse.spatne, vse.spatneIco);
    state.counters["pct"] = 100.0 * vse.spravne / std::max(1, vse.ocekavano);
    state.counters["spatne"] = vse.spatne;
    state.counters["spatne_ico"] = vse.spatneIco;
    state.counters["ms_na_stranu"] = stran ? cas * 1000 / stran : 0;
}

} // namespace

BENCHMARK(BM_Proces_Sken)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Proces_Sken2Strany)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Proces_QrFaktura)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Proces_ObrovskaStrana)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Proces_DlouhaTextovaVrstva)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
// Argument 1 lists every miss (to look at a failure, not to tune on).
BENCHMARK(BM_Presnost_Skeny)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
