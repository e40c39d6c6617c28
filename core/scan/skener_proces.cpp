#include "core/scan/skener_proces.h"

#include "core/common/soubory.h"
#include "core/platform/platforma.h"
#include "core/scan/protokol_skeneru.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <cstring>
#include <optional>

namespace vorna {

using namespace skener_proces;

namespace {

const QString k_nazev_programu = QStringLiteral("vornafpdf-skener");

QString& zvoleny_program() {
    static QString p;
    return p;
}

// The answer of a request that only succeeds or fails: ok, else the reason.
bool je_ok(const Prijata* z, QString& chyba) {
    if (!z)
        return false;
    Cteni s(z->data);
    bool ok = false;
    QString duvod;
    s >> ok >> duvod;
    chyba = ok ? QString() : duvod;
    return ok;
}

} // namespace

// The request whose answer is awaited.
struct SkenerProces::Cekajici {
    QByteArray pozadavek;
    Zprava odpoved{};
    int lhuta = 0;
    bool stranka = false; // a page: signs of life restart the silence, a cancel is sent to the worker
    bool spousti = false; // the worker is starting; the request goes once it runs
    bool zruseno = false; // the cancel has been sent
    // Where the bytes that follow the answer outside its frame go (and how many).
    std::function<Telo(const Prijata&)> telo;
    // The answer, or none with the reason.
    std::function<void(const Prijata*, const QString&)> hotovo;
    std::optional<Prijata> odpovezeno; // the answer whose bytes are still being read
    Telo zbyva;
};

std::unique_ptr<KlientSkeneru> vytvor_skener() {
    return std::make_unique<SkenerProces>();
}

SkenerProces::SkenerProces(Lhuty lhuty, QString program, bool souborStranek)
    : m_lhuty(lhuty), m_program(program.isEmpty() ? programPracovnika() : std::move(program)),
      m_souborStranek(souborStranek), m_ticho(new QTimer(this)), m_zruseni(new QTimer(this)) {
    m_ticho->setSingleShot(true);
    m_zruseni->setSingleShot(true);
    connect(m_ticho, &QTimer::timeout, this, [this] {
        if (m_cekajici && m_cekajici->spousti)
            selhani(QStringLiteral("Nelze spustit obsluhu skeneru ") + k_nazev_programu +
                    QStringLiteral(" (") + (m_proces ? m_proces->errorString() : QString()) +
                    QStringLiteral(")."));
        else
            selhani(QStringLiteral("Skener neodpověděl včas, jeho ovladač byl ukončen."));
    });
    connect(m_zruseni, &QTimer::timeout, this, [this] {
        selhani(QStringLiteral("Skener neodpověděl na přerušení skenování, jeho ovladač byl ukončen."));
    });
}

SkenerProces::~SkenerProces() {
    m_cekajici.reset();
    m_fronta.clear();
    uvolni();
}

void SkenerProces::nastavProgramPracovnika(const QString& cesta) {
    zvoleny_program() = cesta;
}

QString SkenerProces::programPracovnika() {
    if (!zvoleny_program().isEmpty())
        return zvoleny_program();
    // Beside the program, or in the installed helper folder; a bare name (that the start will not
    // find) when neither holds it.
    const QString nalezeny = pomocny_program(k_nazev_programu);
    return nalezeny.isEmpty() ? k_nazev_programu + platforma().priponaProgramu() : nalezeny;
}

qint64 SkenerProces::pidPracovnika() const {
    return m_proces && m_proces->state() != QProcess::NotRunning ? m_proces->processId() : 0;
}

// ---------------------------------------------------------------- the requests in turn

void SkenerProces::zarad(std::function<void()> zacni) {
    m_fronta.push_back(std::move(zacni));
    if (!m_cekajici)
        dalsi();
}

void SkenerProces::dalsi() {
    while (!m_cekajici && !m_fronta.empty()) {
        const std::function<void()> zacni = std::move(m_fronta.front());
        m_fronta.pop_front();
        zacni();
    }
}

void SkenerProces::posli(std::unique_ptr<Cekajici> c) {
    if (!m_proces || m_proces->state() != QProcess::Running) {
        ukonci();
        c->hotovo(nullptr, QStringLiteral("Obsluha skeneru neběží."));
        return;
    }
    m_zrusit = false; // a cancel counts while a request waits
    m_proces->write(c->pozadavek);
    m_ticho->start(c->lhuta);
    m_cekajici = std::move(c);
}

bool SkenerProces::spust(std::unique_ptr<Cekajici> c) {
    if (m_proces && m_proces->state() == QProcess::Running) {
        posli(std::move(c));
        return true;
    }
    ukonci();
    // A page file of this worker only, in this computer's temporary folder.
    QStringList argumenty;
    if (m_souborStranek)
        m_stranky =
            std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vornafpdf-stranky-XXXXXX"));
    if (m_stranky && m_stranky->open())
        argumenty << QString::fromLatin1(k_prepinac_stranek) << m_stranky->fileName();
    else
        m_stranky.reset();
    m_proces = std::make_unique<QProcess>();
    m_proces->setProcessChannelMode(QProcess::ForwardedErrorChannel); // the driver's own notes
    QProcess* p = m_proces.get();
    connect(p, &QProcess::started, this, &SkenerProces::spusten);
    connect(p, &QProcess::readyReadStandardOutput, this, &SkenerProces::prectene);
    connect(p, &QProcess::finished, this, &SkenerProces::skoncil);
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && m_cekajici && m_cekajici->spousti)
            selhani(QStringLiteral("Nelze spustit obsluhu skeneru ") + k_nazev_programu +
                    QStringLiteral(" (") + p->errorString() + QStringLiteral(")."));
    });
    m_zrusit = false;
    c->spousti = true;
    m_cekajici = std::move(c);
    m_ticho->start(m_lhuty.spusteni);
    p->start(m_program, argumenty);
    return true;
}

void SkenerProces::spusten() {
    if (!m_cekajici || !m_cekajici->spousti)
        return;
    m_cekajici->spousti = false;
    m_proces->write(m_cekajici->pozadavek);
    m_ticho->start(m_cekajici->lhuta);
}

void SkenerProces::vysledek(const QByteArray& pozadavek, Vysledek hotovo) {
    auto c = std::make_unique<Cekajici>();
    c->pozadavek = pozadavek;
    c->odpoved = Zprava::Vysledek;
    c->lhuta = m_lhuty.odpoved;
    c->hotovo = [this, hotovo](const Prijata* z, const QString& chyba) {
        QString duvod = chyba;
        const bool ok = je_ok(z, duvod);
        QMetaObject::invokeMethod(
            this, [hotovo, ok, duvod] { hotovo(ok, ok ? QString() : duvod); }, Qt::QueuedConnection);
    };
    posli(std::move(c));
}

// ---------------------------------------------------------------- the answers

void SkenerProces::prijmi() {
    if (m_proces->bytesAvailable() == 0)
        return;
    if (m_prijato.isEmpty())
        m_prijato = m_proces->readAllStandardOutput(); // a page's megabytes are not copied once more
    else
        m_prijato += m_proces->readAllStandardOutput();
}

void SkenerProces::prectene() {
    if (!m_proces)
        return;
    if (!m_cekajici) {
        prijmi();
        return;
    }
    Cekajici& c = *m_cekajici;
    for (;;) {
        if (c.odpovezeno) {
            // The bytes after the answer: first what came with it, then straight from the pipe.
            const qint64 z = qMin<qint64>(m_prijato.size(), c.zbyva.delka);
            if (z > 0) {
                std::memcpy(c.zbyva.kam, m_prijato.constData(), size_t(z));
                m_prijato.remove(0, z);
                c.zbyva.kam += z;
                c.zbyva.delka -= z;
            }
            while (c.zbyva.delka > 0) {
                const qint64 n = m_proces->read(c.zbyva.kam, c.zbyva.delka);
                if (n <= 0)
                    break;
                c.zbyva.kam += n;
                c.zbyva.delka -= n;
                m_ticho->start();
            }
            if (c.zbyva.delka == 0)
                dokonci(std::move(c.odpovezeno->data));
            return;
        }
        prijmi();
        bool vadna = false;
        while (auto z = vyjmi(m_prijato, vadna)) {
            if (z->druh == Zprava::Prubeh && c.stranka) {
                m_ticho->start();
                continue;
            }
            if (z->druh != c.odpoved) {
                vadna = true;
                break;
            }
            if (c.telo)
                c.zbyva = c.telo(*z);
            if (c.zbyva.delka < 0 || (c.zbyva.delka > 0 && !c.zbyva.kam)) {
                vadna = true;
                break;
            }
            if (c.zbyva.delka == 0)
                return dokonci(std::move(z->data));
            c.odpovezeno = std::move(z);
            break;
        }
        if (vadna)
            return selhani(QStringLiteral("Obsluha skeneru poslala neplatnou odpověď a byla ukončena."));
        if (!c.odpovezeno)
            return;
    }
}

void SkenerProces::skoncil() {
    Cekajici* c = m_cekajici.get();
    if (!c)
        return;
    prectene(); // the answer may have come before the end
    if (m_cekajici.get() == c)
        selhani(QStringLiteral("Ovladač skeneru neočekávaně skončil."));
}

void SkenerProces::dokonci(QByteArray data) {
    std::unique_ptr<Cekajici> c = std::move(m_cekajici);
    m_ticho->stop();
    m_zruseni->stop();
    const Prijata z{c->odpoved, std::move(data)};
    c->hotovo(&z, QString());
    if (m_uvolnit) {
        m_uvolnit = false;
        uvolni();
    }
    // The next request goes from the event loop: this one may have been answered inside a signal
    // of the worker's process, which the next one could end.
    QTimer::singleShot(0, this, &SkenerProces::dalsi);
}

void SkenerProces::selhani(const QString& text) {
    std::unique_ptr<Cekajici> c = std::move(m_cekajici);
    if (!c)
        return;
    m_ticho->stop();
    m_zruseni->stop();
    ukonci();
    c->hotovo(nullptr,
              text.isEmpty() || !c->stranka ? text : text + QStringLiteral(" Stránka nebyla naskenována."));
    m_uvolnit = false; // nothing left to release
    QTimer::singleShot(0, this, &SkenerProces::dalsi);
}

void SkenerProces::ukonci() {
    if (m_proces) {
        QProcess* p = m_proces.release();
        p->disconnect(this);
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(1000); // the killed worker is reaped
        }
        // It may be the process whose signal is being handled.
        if (QCoreApplication::instance() && p->thread() == QThread::currentThread())
            p->deleteLater();
        else
            delete p;
    }
    if (m_stranky) {
        if (m_mapa)
            m_stranky->unmap(m_mapa);
        m_stranky.reset();
    }
    m_mapa = nullptr;
    m_mapaVelikost = 0;
    m_prijato.clear();
    m_init = false;
    m_otevrene.clear();
}

bool SkenerProces::ctiZeSouboru(QImage& obraz) {
    const qint64 n = obraz.sizeInBytes();
    if (!m_stranky || obraz.isNull())
        return false;
    if (n > m_mapaVelikost) { // the worker has grown the file for a larger page
        if (m_mapa)
            m_stranky->unmap(m_mapa);
        m_mapaVelikost = 0;
        m_mapa = m_stranky->map(0, n);
        if (!m_mapa)
            return false;
        m_mapaVelikost = n;
    }
    std::memcpy(obraz.bits(), m_mapa, size_t(n));
    return true;
}

// ---------------------------------------------------------------- the scanner's calls

void SkenerProces::inicializuj(Vysledek hotovo) {
    zarad([this, hotovo] {
        if (inicializovan()) {
            QMetaObject::invokeMethod(
                this, [hotovo] { hotovo(true, QString()); }, Qt::QueuedConnection);
            return;
        }
        auto c = std::make_unique<Cekajici>();
        c->pozadavek = ramec(Zprava::Inicializuj);
        c->odpoved = Zprava::Vysledek;
        c->lhuta = m_lhuty.odpoved;
        c->hotovo = [this, hotovo](const Prijata* z, const QString& chyba) {
            QString duvod = chyba;
            m_init = je_ok(z, duvod);
            // The worker has opened the page file by now: its name can go (where the system lets
            // a file that is open lose its name), so nothing is left behind whatever happens later.
            if (m_init && m_stranky)
                QFile::remove(m_stranky->fileName());
            QMetaObject::invokeMethod(
                this, [hotovo, ok = m_init, duvod] { hotovo(ok, duvod); }, Qt::QueuedConnection);
        };
        spust(std::move(c));
    });
}

bool SkenerProces::inicializovan() const {
    return m_init && m_proces && m_proces->state() == QProcess::Running;
}

template <typename T>
void SkenerProces::hodnota(std::function<bool()> pripraveno, Zprava dotaz, Zprava odpoved, int lhuta,
                           std::function<void(const T&)> hotovo) {
    zarad([this, pripraveno, dotaz, odpoved, lhuta, hotovo] {
        const auto oznam = [this, hotovo](const T& v) {
            QMetaObject::invokeMethod(
                this, [hotovo, v] { hotovo(v); }, Qt::QueuedConnection);
        };
        if (!pripraveno())
            return oznam(T{});
        auto c = std::make_unique<Cekajici>();
        c->pozadavek = ramec(dotaz);
        c->odpoved = odpoved;
        c->lhuta = lhuta;
        c->hotovo = [oznam](const Prijata* z, const QString&) {
            T v{};
            if (z) {
                Cteni s(z->data);
                s >> v;
            }
            oznam(v);
        };
        posli(std::move(c));
    });
}

void SkenerProces::zarizeni(std::function<void(const QVector<ZarizeniSkeneru>&)> hotovo) {
    hodnota<QVector<ZarizeniSkeneru>>([this] { return inicializovan(); }, Zprava::Zarizeni, Zprava::Seznam,
                                      m_lhuty.hledani, std::move(hotovo));
}

void SkenerProces::otevri(const QString& nazev, Vysledek hotovo) {
    zarad([this, nazev, hotovo] {
        if (!inicializovan()) {
            ukonci();
            QMetaObject::invokeMethod(
                this, [hotovo] { hotovo(false, QStringLiteral("Obsluha skeneru neběží.")); },
                Qt::QueuedConnection);
            return;
        }
        m_otevrene.clear();
        vysledek(ramec(Zprava::Otevri, [&](QDataStream& s) { s << nazev; }),
                 [this, nazev, hotovo](bool ok, const QString& chyba) {
                     // the worker may have ended meanwhile
                     if (ok && inicializovan())
                         m_otevrene = nazev;
                     hotovo(ok, chyba);
                 });
    });
}

void SkenerProces::nastaveni(std::function<void(const NastaveniSkeneru&)> hotovo) {
    hodnota<NastaveniSkeneru>([this] { return !m_otevrene.isEmpty(); }, Zprava::Nastaveni, Zprava::Volby,
                              m_lhuty.odpoved, std::move(hotovo));
}

namespace {
const QString k_neotevren = QStringLiteral("Není otevřen žádný skener.");
}

void SkenerProces::nastav(const NastaveniSkeneru& n, Vysledek hotovo) {
    vysledekOtevreneho(ramec(Zprava::Nastav, [&](QDataStream& s) { s << n; }), std::move(hotovo));
}

void SkenerProces::nastavVolbu(const QString& nazev, const QString& hodnota, Vysledek hotovo) {
    vysledekOtevreneho(ramec(Zprava::NastavVolbu, [&](QDataStream& s) { s << nazev << hodnota; }),
                       std::move(hotovo));
}

void SkenerProces::vysledekOtevreneho(const QByteArray& pozadavek, Vysledek hotovo) {
    zarad([this, pozadavek, hotovo] {
        if (m_otevrene.isEmpty())
            return (void)QMetaObject::invokeMethod(
                this, [hotovo] { hotovo(false, k_neotevren); }, Qt::QueuedConnection);
        vysledek(pozadavek, hotovo);
    });
}

void SkenerProces::skenuj(std::function<void(const QImage&, const QString&)> hotovo) {
    zarad([this, hotovo] {
        const auto oznam = [this, hotovo](const QImage& obraz, const QString& chyba) {
            QMetaObject::invokeMethod(
                this, [hotovo, obraz, chyba] { hotovo(obraz, chyba); }, Qt::QueuedConnection);
        };
        if (m_otevrene.isEmpty())
            return oznam({}, k_neotevren);
        auto obraz = std::make_shared<QImage>();
        auto duvod = std::make_shared<QString>();
        auto c = std::make_unique<Cekajici>();
        c->pozadavek = ramec(Zprava::Skenuj);
        c->odpoved = Zprava::Stranka;
        c->lhuta = m_lhuty.stranka;
        c->stranka = true;
        // The page's lines are read from the pipe straight into the image.
        c->telo = [this, obraz, duvod](const Prijata& p) -> Telo {
            Cteni s(p.data);
            bool vSouboru = false;
            s >> *duvod >> vSouboru;
            bool vadna = false;
            *obraz = obraz_z_popisu(s, vadna);
            if (vadna || (vSouboru && !ctiZeSouboru(*obraz)))
                return {nullptr, -1};
            if (vSouboru)
                return {};
            return {reinterpret_cast<char*>(obraz->bits()), obraz->sizeInBytes()};
        };
        c->hotovo = [oznam, obraz, duvod](const Prijata* z, const QString& chyba) {
            if (!z)
                return oznam({}, chyba);
            oznam(*obraz, *duvod);
        };
        posli(std::move(c));
    });
}

// ---------------------------------------------------------------- cancel and release

void SkenerProces::zrus() {
    m_zrusit = true;
    if (QThread::currentThread() == thread())
        zrusitTed();
    else
        QMetaObject::invokeMethod(this, &SkenerProces::zrusitTed, Qt::QueuedConnection);
}

void SkenerProces::zrusitTed() {
    if (!m_cekajici) {
        m_zrusit = false;
        return;
    }
    if (!m_zrusit.exchange(false))
        return;
    // A cancel while the library starts, devices are searched or the like: that request is given
    // up and the worker ended (nothing of it is worth waiting for).
    if (!m_cekajici->stranka)
        return selhani({});
    if (m_cekajici->zruseno)
        return;
    m_cekajici->zruseno = true;
    m_proces->write(ramec(Zprava::Zrus));
    m_zruseni->start(m_lhuty.zruseni);
}

void SkenerProces::uvolni() {
    if (m_cekajici) { // a request waits: cancel it, then release
        m_uvolnit = true;
        zrus();
        return;
    }
    if (!m_proces)
        return;
    if (m_proces->state() != QProcess::Running) {
        ukonci();
        return;
    }
    m_proces->write(ramec(Zprava::Konec));
    m_proces->closeWriteChannel();
    // The worker ends on its own; one whose driver hangs while it unloads is killed after a
    // while. Nobody waits for it.
    if (QCoreApplication::instance() && m_proces->thread() == QThread::currentThread()) {
        QProcess* p = m_proces.release();
        p->disconnect(this);
        p->setParent(QCoreApplication::instance());
        connect(p, &QProcess::finished, p, &QObject::deleteLater);
        QTimer::singleShot(m_lhuty.ukonceni, p, [p] { p->kill(); });
    }
    ukonci();
}

} // namespace vorna
