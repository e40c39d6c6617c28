// vornafpdf-skener: the scanner worker. The program starts it for its scans and talks to it
// over standard input and output (core/scan/protokol_skeneru.h); the SANE driver runs only
// here, so a driver that hangs or crashes takes only this process with it.
//
// One thread: it waits for a request, calls the driver and answers. While a page is read it
// looks at its input between the driver's blocks, so a cancel ends the page after the block
// being read; the end of the input (the program has gone) cancels the page and ends the worker.
#include "core/scan/protokol_skeneru.h"
#include "core/scan/skener_sane.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

using namespace vorna;
using namespace vorna::skener_proces;

namespace {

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

// The requests of the program, read from the standard input.
class Pozadavky {
  public:
    // Reads what has come; waits for it when `cekat`. A cancel only marks the page.
    void cti(bool cekat) {
        if (m_konec)
            return;
        if (!cekat) {
            pollfd p{0, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                return;
        }
        char blok[64 * 1024];
        const ssize_t n = ::read(0, blok, sizeof blok);
        if (n < 0 && errno == EINTR)
            return;
        if (n <= 0) {
            skonci();
            return;
        }
        m_vstup.append(blok, n);
        bool vadna = false;
        while (auto z = vyjmi(m_vstup, vadna)) {
            if (z->druh == Zprava::Zrus) {
                m_zruseno = true;
                continue;
            }
            if (z->druh == Zprava::Skenuj)
                m_zruseno = false; // a cancel sent before this page belonged to the one before
            m_fronta.push_back(std::move(*z));
        }
        if (vadna)
            skonci();
    }
    // The next request; Konec once the program has gone.
    Prijata dalsi() {
        while (m_fronta.empty() && !m_konec)
            cti(true);
        if (m_fronta.empty())
            return {Zprava::Konec, {}};
        Prijata p = std::move(m_fronta.front());
        m_fronta.pop_front();
        return p;
    }
    bool zruseno() const { return m_zruseno; }

  private:
    void skonci() {
        m_konec = true;
        m_zruseno = true; // the program has gone: the page is not wanted any more
    }
    QByteArray m_vstup;
    std::deque<Prijata> m_fronta;
    bool m_konec = false;
    bool m_zruseno = false;
};

} // namespace

// The page file the program gave: each page's bytes are copied into it (kept mapped and grown
// as pages need), so a page does not have to pass the pipe.
class SouborStranek {
  public:
    explicit SouborStranek(const QString& cesta) : m_f(cesta) {
        if (!cesta.isEmpty() && !m_f.open(QIODevice::ReadWrite))
            m_f.setFileName(QString());
    }
    bool zapis(const QImage& obraz) {
        if (!m_f.isOpen() || obraz.isNull())
            return false;
        const qint64 n = obraz.sizeInBytes();
        if (n > m_velikost) {
            if (m_mapa)
                m_f.unmap(m_mapa);
            m_mapa = nullptr;
            m_velikost = 0;
            if (!m_f.resize(n) || !(m_mapa = m_f.map(0, n)))
                return false;
            m_velikost = n;
        }
        std::memcpy(m_mapa, obraz.constBits(), size_t(n));
        return true;
    }

  private:
    QFile m_f;
    uchar* m_mapa = nullptr;
    qint64 m_velikost = 0;
};

namespace {

// The process's set-up: the protocol's own output, large pipe writes, the memory of a page kept.
void priprav_proces() {
    std::signal(SIGPIPE, SIG_IGN);
    // A driver that prints must not break the frames: its standard output goes to the error output.
    g_vystup = ::dup(1);
    ::dup2(2, 1);
    // A page passes the pipe in a few large writes, not in many of the default 64 KiB.
    ::fcntl(g_vystup, F_SETPIPE_SZ, 1 << 20);

    // The buffers of one page are needed again for the next: kept, not given back and faulted in anew.
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

// The worker: answers the program's requests one by one until the program ends it or goes.
class Pracovnik {
  public:
    explicit Pracovnik(const QString& souborStranek)
        : m_soubor(souborStranek), m_skener(vytvor_skener_sane([this] { return mezi_bloky(); })) {}

    void bez() {
        while (m_spojeni)
            vyrid(m_pozadavky.dalsi());
    }

  private:
    using hodiny = std::chrono::steady_clock;

    // Between the driver's blocks: a look at the input (a cancel) and a sign of life, each at
    // most every few milliseconds, whatever the size of the blocks.
    bool mezi_bloky() {
        const auto ted = hodiny::now();
        if (ted - m_cteni >= std::chrono::milliseconds(2)) {
            m_cteni = ted;
            m_pozadavky.cti(false);
        }
        if (m_spojeni && ted - m_znameni >= std::chrono::milliseconds(100)) {
            m_znameni = ted;
            m_spojeni = posli(ramec(Zprava::Prubeh));
        }
        return m_spojeni && !m_pozadavky.zruseno();
    }

    void vyrid(const Prijata& z) {
        Cteni s(z.data);
        QString chyba;
        switch (z.druh) {
        case Zprava::Inicializuj:
            m_spojeni = vysledek(m_skener->inicializuj(&chyba), chyba);
            break;
        case Zprava::Zarizeni:
            odpovez(Zprava::Seznam, m_skener->zarizeni());
            break;
        case Zprava::Otevri:
            m_spojeni = vysledek(m_skener->otevri(precti<QString>(s), &chyba), chyba);
            break;
        case Zprava::Nastaveni:
            odpovez(Zprava::Volby, m_skener->nastaveni());
            break;
        case Zprava::Nastav:
            m_spojeni = vysledek(m_skener->nastav(precti<NastaveniSkeneru>(s), &chyba), chyba);
            break;
        case Zprava::NastavVolbu: {
            const QString nazev = precti<QString>(s);
            const QString hodnota = precti<QString>(s);
            m_spojeni = vysledek(m_skener->nastavVolbu(nazev, hodnota, &chyba), chyba);
            break;
        }
        case Zprava::Skenuj:
            stranka();
            break;
        case Zprava::Konec:
            m_skener->uvolni();
            m_spojeni = false;
            break;
        default:
            m_spojeni = vysledek(false, QStringLiteral("Neznámý požadavek programu skeneru."));
        }
    }

    template <typename T> static T precti(Cteni& s) {
        T hodnota{};
        s >> hodnota;
        return hodnota;
    }
    template <typename T> void odpovez(Zprava druh, const T& hodnota) {
        m_spojeni = posli(ramec(druh, [&](QDataStream& o) { o << hodnota; }));
    }

    // One page: read by the driver, then its head and its bytes to the program.
    void stranka() {
        QString chyba;
        m_znameni = hodiny::now();
        QImage obraz = m_skener->skenuj(&chyba);
        // The lines as the program's image of this size holds them.
        if (!obraz.isNull() && obraz.bytesPerLine() != QImage(obraz.width(), 1, obraz.format()).bytesPerLine())
            obraz = obraz.copy();
        // The page's bytes go into the page file, or out from the image itself after the head.
        const bool vSouboru = m_soubor.zapis(obraz);
        if (m_spojeni)
            m_spojeni = posli(hlavicka_stranky(chyba, vSouboru, obraz)) &&
                        (obraz.isNull() || vSouboru ||
                         posli(QByteArray::fromRawData(reinterpret_cast<const char*>(obraz.constBits()),
                                                       obraz.sizeInBytes())));
    }

    SouborStranek m_soubor;
    Pozadavky m_pozadavky;
    hodiny::time_point m_znameni{}, m_cteni{};
    bool m_spojeni = true;
    std::unique_ptr<Skener> m_skener;
};

} // namespace

int main(int argc, char** argv) {
    priprav_proces();
    const bool sSouborem = argc == 3 && std::strcmp(argv[1], k_prepinac_stranek) == 0;
    Pracovnik pracovnik(sSouborem ? QString::fromLocal8Bit(argv[2]) : QString());
    pracovnik.bez();
    return 0;
}
