// vornafpdf-skener: the scanner worker. The program starts it for its scans and talks to it
// over standard input and output (intake/sken/protokol_skeneru.h); the SANE driver runs only
// here, so a driver that hangs or crashes takes only this process with it.
//
// A thread reads the requests: a cancel is marked at once (the scanning thread sees the mark
// after the block it reads), everything else is queued for the main thread, which alone calls
// the driver. The end of the input (the program has gone) cancels the page and ends the worker.
#include "intake/sken/protokol_skeneru.h"
#include "intake/sken/skener_sane.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace vorna;
using namespace vorna::skener_proces;

namespace {

class Fronta {
  public:
    void vloz(Prijata p) {
        {
            std::lock_guard<std::mutex> z(m_m);
            m_zpravy.push_back(std::move(p));
        }
        m_cv.notify_one();
    }
    Prijata vezmi() {
        std::unique_lock<std::mutex> z(m_m);
        m_cv.wait(z, [&] { return !m_zpravy.empty(); });
        Prijata p = std::move(m_zpravy.front());
        m_zpravy.pop_front();
        return p;
    }

  private:
    std::mutex m_m;
    std::condition_variable m_cv;
    std::deque<Prijata> m_zpravy;
};

int g_vystup = -1; // the protocol's output (the standard output as it was at the start)

bool posli(const QByteArray& ramec) {
    const char* p = ramec.constData();
    qsizetype zbyva = ramec.size();
    while (zbyva > 0) {
        const ssize_t n = ::write(g_vystup, p, size_t(zbyva));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        zbyva -= n;
    }
    return true;
}

bool vysledek(bool ok, const QString& chyba) {
    return posli(ramec(Zprava::Vysledek, [&](QDataStream& s) { s << ok << chyba; }));
}

void cti_pozadavky(Fronta& fronta, std::atomic<bool>& zruseno) {
    QByteArray buffer;
    char blok[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(0, blok, sizeof blok);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        buffer.append(blok, n);
        bool vadna = false;
        while (auto z = vyjmi(buffer, vadna)) {
            if (z->druh == Zprava::Zrus) {
                zruseno = true;
                continue;
            }
            if (z->druh == Zprava::Skenuj)
                zruseno = false; // a cancel sent before this page belonged to the one before
            fronta.vloz(std::move(*z));
        }
        if (vadna)
            break;
    }
    zruseno = true;
    fronta.vloz({Zprava::Konec, {}});
}

} // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    // A driver that prints must not break the frames: its standard output goes to the error output.
    g_vystup = ::dup(1);
    ::dup2(2, 1);

    Fronta fronta;
    std::atomic<bool> zruseno{false};
    std::thread ctenar(cti_pozadavky, std::ref(fronta), std::ref(zruseno));
    ctenar.detach(); // it may sit in read() until the process ends

    using hodiny = std::chrono::steady_clock;
    hodiny::time_point posledni{};
    bool spojeni = true;
    auto skener = vytvor_skener_sane([&] {
        // Alive: at most a few signs a second, whatever the size of the driver's blocks.
        const auto ted = hodiny::now();
        if (spojeni && ted - posledni >= std::chrono::milliseconds(100)) {
            posledni = ted;
            spojeni = posli(ramec(Zprava::Prubeh));
        }
        return spojeni && !zruseno.load();
    });

    while (spojeni) {
        const Prijata z = fronta.vezmi();
        Cteni s(z.data);
        QString chyba;
        switch (z.druh) {
        case Zprava::Inicializuj: {
            const bool ok = skener->inicializuj(&chyba);
            spojeni = vysledek(ok, chyba);
            break;
        }
        case Zprava::Zarizeni: {
            const QVector<ZarizeniSkeneru> v = skener->zarizeni();
            spojeni = posli(ramec(Zprava::Seznam, [&](QDataStream& o) { o << v; }));
            break;
        }
        case Zprava::Otevri: {
            QString nazev;
            s >> nazev;
            const bool ok = skener->otevri(nazev, &chyba);
            spojeni = vysledek(ok, chyba);
            break;
        }
        case Zprava::Nastaveni: {
            const NastaveniSkeneru n = skener->nastaveni();
            spojeni = posli(ramec(Zprava::Volby, [&](QDataStream& o) { o << n; }));
            break;
        }
        case Zprava::Nastav: {
            NastaveniSkeneru n;
            s >> n;
            const bool ok = skener->nastav(n, &chyba);
            spojeni = vysledek(ok, chyba);
            break;
        }
        case Zprava::NastavVolbu: {
            QString nazev, hodnota;
            s >> nazev >> hodnota;
            const bool ok = skener->nastavVolbu(nazev, hodnota, &chyba);
            spojeni = vysledek(ok, chyba);
            break;
        }
        case Zprava::Skenuj: {
            posledni = hodiny::now();
            const QImage obraz = skener->skenuj(&chyba);
            if (spojeni)
                spojeni = posli(ramec(Zprava::Stranka, [&](QDataStream& o) {
                    o << chyba;
                    zapis_obraz(o, obraz);
                }));
            break;
        }
        case Zprava::Konec:
            skener->uvolni();
            spojeni = false;
            break;
        default:
            spojeni = vysledek(false, QStringLiteral("Neznámý požadavek programu skeneru."));
        }
    }
    // The reading thread may still wait for input: end without tearing anything down.
    std::_Exit(0);
}
