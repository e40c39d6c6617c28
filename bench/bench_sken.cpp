// The scan of a three-page document on SANE's test device at 300 dpi: through the scanner
// worker (as the program scans), with the driver in the benchmark's own process, and against
// scanimage of the same pages plus the page joiner the program uses (spoj_pdf); the update check
// against a server that does not answer.
#include "flows/aktualizace/tok_aktualizace.h"
#include "core/common/dialogy_test.h"
#include "core/common/proces.h"
#include "core/common/soubory.h"
#include "core/scan/skener_proces.h"
#include "core/scan/skener_sane.h"
#include "core/document/doklad.h"
#include "core/tools/spojovac.h"
#include "flows/sken/skenovani_dokladu.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorna;

namespace {

// SANE finds its configuration folder once per process: one folder with the test backend.
void sane_test() {
    static QTemporaryDir d;
    static const bool hotovo = [] {
        QFile f(d.filePath(QStringLiteral("dll.conf")));
        if (f.open(QIODevice::WriteOnly))
            f.write("test\n");
        f.close();
        QFile::copy(QStringLiteral("/etc/sane.d/test.conf"), d.filePath(QStringLiteral("test.conf")));
        qputenv("SANE_CONFIG_DIR", d.path().toLocal8Bit());
        return true;
    }();
    (void)hotovo;
}

// The driver in this process behind the client's interface: each call made at once, its answer
// given from the event loop.
class SkenerVProcesu : public KlientSkeneru {
  public:
    SkenerVProcesu() : m_s(vytvor_skener_sane()) {}
    void inicializuj(Vysledek h) override {
        QString c;
        const bool ok = m_s->inicializuj(&c);
        pozdeji([h, ok, c] { h(ok, c); });
    }
    bool inicializovan() const override { return m_s->inicializovan(); }
    void zarizeni(std::function<void(const QVector<ZarizeniSkeneru>&)> h) override {
        pozdeji([h, v = m_s->zarizeni()] { h(v); });
    }
    void otevri(const QString& n, Vysledek h) override { vysledek(m_s->otevri(n, &m_chyba), h); }
    QString otevrene() const override { return m_s->otevrene(); }
    void nastaveni(std::function<void(const NastaveniSkeneru&)> h) override {
        pozdeji([h, n = m_s->nastaveni()] { h(n); });
    }
    void nastav(const NastaveniSkeneru& n, Vysledek h) override { vysledek(m_s->nastav(n, &m_chyba), h); }
    void nastavVolbu(const QString& n, const QString& v, Vysledek h) override {
        vysledek(m_s->nastavVolbu(n, v, &m_chyba), h);
    }
    void skenuj(std::function<void(const QImage&, const QString&)> h) override {
        QString c;
        pozdeji([h, i = m_s->skenuj(&c), c] { h(i, c); });
    }
    void zrus() override { m_s->zrus(); }
    void uvolni() override { m_s->uvolni(); }

  private:
    static void pozdeji(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }
    void vysledek(bool ok, const Vysledek& h) { pozdeji([h, ok, c = m_chyba] { h(ok, c); }); }
    std::unique_ptr<Skener> m_s;
    QString m_chyba;
};

// Three pages, "další", "další", "hotovo", with the scanner that `tvorba` makes. The scanner is
// made and started by a first scan outside the measurement and then kept, as the window keeps
// it; that first scan is the counter prvni_ms.
void tri_strany(benchmark::State& state, SkenovaniDokladu::Tvorba tvorba) {
    sane_test();
    QTemporaryDir slozka;
    set_program_folder(slozka.path() + u'/');
    {
        Doklad doklad;
        DialogySkenovani dialogy;
        dialogy.vyberSkener = [](const QVector<ZarizeniSkeneru>&) { return 0; };
        dialogy.nastaveni = [](NastaveniSkeneru& n) {
            n.rozliseni.hodnota = QStringLiteral("300");
            return true;
        };
        SkenovaniDokladu sken(doklad, dialogy, std::move(tvorba));
        const auto skenuj = [&] {
            ZkusebniDialogy d;
            for (int o : {int(mrNo), int(mrNo), int(mrYes)})
                d.odpovez(o);
            QEventLoop smycka;
            KonecSkenu konec = KonecSkenu::Selhani;
            QObject::connect(&sken, &SkenovaniDokladu::skonceno, &smycka, [&](KonecSkenu k) {
                konec = k;
                smycka.quit();
            });
            if (sken.skenuj())
                smycka.exec();
            return konec == KonecSkenu::Hotovo;
        };
        QElapsedTimer t;
        t.start();
        if (!skenuj())
            state.SkipWithError("scan failed");
        state.counters["prvni_ms"] = double(t.nsecsElapsed()) / 1e6;
        for (auto _ : state)
            if (!skenuj())
                state.SkipWithError("scan failed");
    }
    set_program_folder({});
}

void BM_SkenTriStran(benchmark::State& state) {
    // The worker of the program folder (the benchmark runs from a folder of its own).
    SkenerProces::nastavProgramPracovnika(QStringLiteral(VORNA_BIN_DIR "/vornafpdf-skener"));
    tri_strany(state, {});
}
BENCHMARK(BM_SkenTriStran)->Unit(benchmark::kMillisecond)->UseRealTime();

// The driver loaded into this process, as the program scanned before it had its worker.
void BM_SkenTriStranVProcesu(benchmark::State& state) {
    tri_strany(state, [] { return std::make_unique<SkenerVProcesu>(); });
}
BENCHMARK(BM_SkenTriStranVProcesu)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pages with scanimage (one PDF each) and the program's joiner, page after page as the
// scan does.
void BM_ScanimageASpojovac(benchmark::State& state) {
    sane_test();
    QTemporaryDir slozka;
    const QString scanimage = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
    const QString d = slozka.path() + u'/';
    set_program_folder(d);
    for (auto _ : state) {
        QFile::remove(d + QStringLiteral("_prac.pdf"));
        for (int i = 0; i < 3; ++i) {
            Proces p;
            p.program = scanimage;
            p.argumenty = {QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--resolution"),
                           QStringLiteral("300"), QStringLiteral("--format=pdf"), QStringLiteral("-o"),
                           d + QStringLiteral("_str.pdf")};
            start_process(p, true);
            if (i == 0) {
                QFile::rename(d + QStringLiteral("_str.pdf"), d + QStringLiteral("_prac.pdf"));
                continue;
            }
            try {
                spoj_pdf({d + QStringLiteral("_prac.pdf"), d + QStringLiteral("_str.pdf")},
                         d + QStringLiteral("_prac.pdf"));
            } catch (const Chyba&) {
                state.SkipWithError("join failed");
            }
        }
    }
    set_program_folder({});
}
BENCHMARK(BM_ScanimageASpojovac)->Unit(benchmark::kMillisecond)->UseRealTime();

// The update check against a server that takes the connection and never answers: the time
// until the window is free again (the check started) and until the check has ended.
void BM_AktualizaceServerMlci(benchmark::State& state) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), l) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
        state.SkipWithError("no socket");
        return;
    }
    NastaveniAktualizace n;
    n.host = QStringLiteral("127.0.0.1");
    n.port = ntohs(a.sin_port);
    n.uzivatel = QStringLiteral("u");
    n.slozka = QStringLiteral("x");
    QTemporaryDir slozka;
    set_program_folder(slozka.path() + u'/');
    double volno = 0, konec = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        KontrolaAktualizace k;
        QEventLoop smycka;
        QObject::connect(&k, &KontrolaAktualizace::hotovo, &smycka, &QEventLoop::quit);
        k.spust(n);
        volno += double(t.nsecsElapsed()) / 1e6;
        smycka.exec();
        konec += double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["okno_volne_ms"] = benchmark::Counter(volno, benchmark::Counter::kAvgIterations);
    state.counters["kontrola_skoncila_ms"] = benchmark::Counter(konec, benchmark::Counter::kAvgIterations);
    ::close(fd);
    set_program_folder({});
}
BENCHMARK(BM_AktualizaceServerMlci)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
