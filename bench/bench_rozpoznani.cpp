// The QR search of a received PDF against the bare tool runs it is made of (the extractor once,
// the barcode reader once over all images), on the same files in the same run:
//  - a PDF whose only picture is a payment QR code,
//  - a one-page invoice with a company logo and a payment QR code,
//  - a 20-page PDF with 40 embedded images (20 payment codes with Czech letters).
// Each search iteration is followed by the bare runs; the counter "vs_nastroje" is the search's
// time divided by the bare runs' time over all iterations.
#include "core/common/soubory.h"
#include "core/recognition/qr_hledani.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

using Hodiny = std::chrono::steady_clock;

QImage qr_obrazek(const QByteArray& text, int modul) {
    QProcess p;
    p.start(u"qrencode"_s, {u"-8"_s, u"-s"_s, QString::number(modul), u"-o"_s, u"-"_s});
    p.write(text);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    QImage img = QImage::fromData(p.readAllStandardOutput(), "PNG");
    if (img.isNull())
        throw std::runtime_error("qrencode failed");
    return img.convertToFormat(QImage::Format_RGB888);
}

QImage logo(int odstin) {
    QImage img(360, 140, QImage::Format_RGB888);
    img.fill(QColor::fromHsv(odstin % 360, 160, 200));
    QPainter p(&img);
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(20, 20, 100, 100);
    p.fillRect(150, 40, 180, 60, QColor::fromHsv((odstin + 120) % 360, 200, 150));
    return img;
}

QByteArray platba(int i) {
    return "SPD*1.0*ACC:CZ5855000000001265098001*AM:" + QByteArray::number(1000 + i) +
           ".50*CC:CZK*X-VS:" + QByteArray::number(2024000 + i) + "*RN:Žluťoučký kůň s.r.o.*MSG:Faktura č. " +
           QByteArray::number(i);
}

// The program folder of the benchmarks with "vyber_dat" and the two PDFs, made once.
struct Prostredi {
    QTemporaryDir slozka;
    QString jedenObrazek;
    QString faktura;
    QString dvacetStran;
    QString mutool = QStandardPaths::findExecutable(u"mutool"_s);
    QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);

    Prostredi() {
        const QString pf = slozka.path() + u'/';
        set_program_folder(pf);
        QDir().mkpath(pf + u"vyber_dat"_s);
        jedenObrazek = pf + u"jen kód.pdf"_s;
        faktura = pf + u"faktura s logem.pdf"_s;
        dvacetStran = pf + u"dvacet stran.pdf"_s;
        {
            QPdfWriter w(jedenObrazek);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            p.drawImage(QRect(1700, 2600, 500, 500), qr_obrazek(platba(0), 4));
        }
        {
            QPdfWriter w(faktura);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            p.drawImage(QRect(150, 150, 720, 280), logo(210));
            p.setFont(QFont(u"Sans"_s, 14));
            p.drawText(150, 600, u"Faktura - daňový doklad č. 2024017"_s);
            for (int r = 0; r < 20; ++r)
                p.drawText(150, 800 + r * 60, u"Položka %1 ........ %2 Kč"_s.arg(r + 1).arg(100 * (r + 1)));
            p.drawImage(QRect(1700, 2600, 500, 500), qr_obrazek(platba(0), 4));
        }
        {
            QPdfWriter w(dvacetStran);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(300);
            QPainter p(&w);
            for (int s = 0; s < 20; ++s) {
                if (s > 0)
                    w.newPage();
                p.drawImage(QRect(150, 150, 720, 280), logo(s * 17)); // every image its own
                p.drawImage(QRect(1700, 2600, 500, 500), qr_obrazek(platba(s + 1), 4));
            }
        }
    }
};

Prostredi& prostredi() {
    static Prostredi p;
    set_program_folder(p.slozka.path() + u'/');
    QDir::setCurrent(p.slozka.path());
    return p;
}

pid_t spust(const QString& program, const QStringList& argumenty, const char* slozka, int vystup) {
    std::vector<QByteArray> texty{QFile::encodeName(program)};
    for (const QString& a : argumenty)
        texty.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& t : texty)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t akce;
    posix_spawn_file_actions_init(&akce);
    if (vystup >= 0) {
        posix_spawn_file_actions_adddup2(&akce, vystup, 1);
        posix_spawn_file_actions_adddup2(&akce, vystup, 2);
    } else {
        posix_spawn_file_actions_addopen(&akce, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&akce, 2, "/dev/null", O_WRONLY, 0);
    }
    if (slozka)
        posix_spawn_file_actions_addchdir_np(&akce, slozka);
    pid_t pid = 0;
    if (posix_spawn(&pid, texty[0].constData(), &akce, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&akce);
    return pid;
}

// The bare runs: the old files go, the extractor writes the new ones, the reader reads all images
// in one run. Returns the bytes the reader printed, so nothing is optimised away.
size_t nastroje(const Prostredi& p, const QString& pdf) {
    const QString vd = p.slozka.path() + u"/vyber_dat"_s;
    const QByteArray vdB = QFile::encodeName(vd);
    QDirIterator stare(vd, QDir::Files);
    while (stare.hasNext())
        QFile::remove(stare.next());
    int st = 0;
    const pid_t m = spust(p.mutool, {u"extract"_s, pdf}, vdB.constData(), -1);
    waitpid(m, &st, 0);
    size_t bajtu = 0;
    QStringList argumenty{u"--raw"_s, u"--nodisplay"_s, u"-Sqrcode.binary"_s, u"-Stest-inverted"_s, u"--nodbus"_s};
    QDirIterator it(vd, QDir::Files);
    while (it.hasNext()) {
        const QString obrazek = it.next();
        const QString nazev = it.fileName();
        if (nazev.contains(u".png"_s) || nazev.contains(u".jpg"_s) || nazev.contains(u".bmp"_s))
            argumenty << obrazek; // fonts and the like are no images
    }
    int roura[2];
    if (pipe2(roura, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const pid_t z = spust(p.zbarimg, argumenty, nullptr, roura[1]);
    close(roura[1]);
    char buf[65536];
    ssize_t n;
    while ((n = read(roura[0], buf, sizeof buf)) > 0)
        bajtu += size_t(n);
    close(roura[0]);
    waitpid(z, &st, 0);
    return bajtu;
}

int pocet_obrazku(const Prostredi& p) {
    return QDir(p.slozka.path() + u"/vyber_dat"_s).entryList({u"*.png"_s, u"*.jpg"_s}, QDir::Files).size();
}

enum class Pdf { JedenObrazek, Faktura, DvacetStran };

const QString& soubor(const Prostredi& p, Pdf pdf) {
    return pdf == Pdf::JedenObrazek ? p.jedenObrazek : pdf == Pdf::Faktura ? p.faktura : p.dvacetStran;
}

void hledani(benchmark::State& state, Pdf co) {
    Prostredi& p = prostredi();
    const QString pdf = soubor(p, co);
    DataQr data;
    if (!Prohledat_fa(pdf, data)) {
        state.SkipWithError("no QR code found in the benchmark PDF");
        return;
    }
    double hledani = 0, nastrojeCas = 0;
    for (auto _ : state) {
        const auto t0 = Hodiny::now();
        benchmark::DoNotOptimize(Prohledat_fa(pdf, data));
        const auto t1 = Hodiny::now();
        benchmark::DoNotOptimize(nastroje(p, pdf));
        const auto t2 = Hodiny::now();
        const double h = std::chrono::duration<double>(t1 - t0).count();
        hledani += h;
        nastrojeCas += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(h);
    }
    state.counters["obrazku"] = pocet_obrazku(p);
    state.counters["vs_nastroje"] = nastrojeCas > 0 ? hledani / nastrojeCas : 0;
}

void holeNastroje(benchmark::State& state, Pdf co) {
    Prostredi& p = prostredi();
    const QString pdf = soubor(p, co);
    for (auto _ : state)
        benchmark::DoNotOptimize(nastroje(p, pdf));
    state.counters["obrazku"] = pocet_obrazku(p);
}

void BM_QrHledani_1Obrazek(benchmark::State& s) {
    hledani(s, Pdf::JedenObrazek);
}
void BM_Nastroje_1Obrazek(benchmark::State& s) {
    holeNastroje(s, Pdf::JedenObrazek);
}
void BM_QrHledani_Faktura(benchmark::State& s) {
    hledani(s, Pdf::Faktura);
}
void BM_Nastroje_Faktura(benchmark::State& s) {
    holeNastroje(s, Pdf::Faktura);
}
void BM_QrHledani_20Stran40Obrazku(benchmark::State& s) {
    hledani(s, Pdf::DvacetStran);
}
void BM_Nastroje_20Stran40Obrazku(benchmark::State& s) {
    holeNastroje(s, Pdf::DvacetStran);
}

} // namespace

BENCHMARK(BM_QrHledani_1Obrazek)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Nastroje_1Obrazek)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QrHledani_Faktura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Nastroje_Faktura)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QrHledani_20Stran40Obrazku)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_Nastroje_20Stran40Obrazku)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
