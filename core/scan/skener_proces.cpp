#include "core/scan/skener_proces.h"

#include "core/scan/protokol_skeneru.h"
#include "core/common/soubory.h"
#include "core/platform/platforma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <cstring>

namespace vorna {

using namespace skener_proces;

namespace {

const QString k_nazev_programu = QStringLiteral("vornafpdf-skener");

void nastav_chybu(QString* chyba, const QString& text) {
    if (chyba)
        *chyba = text;
}

bool na_vlakne_aplikace() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// How long an ended worker that does not leave on its own is given before it is killed.
constexpr int k_dobeh_ms = 3000;

} // namespace

std::unique_ptr<Skener> vytvor_skener() {
    return std::make_unique<SkenerProces>();
}

SkenerProces::SkenerProces(Lhuty lhuty, QString program, bool souborStranek)
    : m_lhuty(lhuty), m_program(program.isEmpty() ? programPracovnika() : std::move(program)),
      m_souborStranek(souborStranek) {}

SkenerProces::~SkenerProces() {
    m_ceka = false;
    uvolni();
}

namespace {
QString& zvoleny_program() {
    static QString p;
    return p;
}
} // namespace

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

bool SkenerProces::spust(QString* chyba) {
    if (m_proces && m_proces->state() == QProcess::Running)
        return true;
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
    m_proces->start(m_program, argumenty);
    if (!m_proces->waitForStarted(m_lhuty.spusteni)) {
        const QString duvod = m_proces->errorString();
        ukonci();
        nastav_chybu(chyba, QStringLiteral("Nelze spustit obsluhu skeneru ") + k_nazev_programu +
                                QStringLiteral(" (") + duvod + QStringLiteral(")."));
        return false;
    }
    return true;
}

void SkenerProces::ukonci() {
    if (m_proces) {
        if (m_proces->state() != QProcess::NotRunning) {
            m_proces->kill();
            m_proces->waitForFinished(1000);
        }
        m_proces.reset();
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

std::optional<Prijata> SkenerProces::dotaz(const QByteArray& pozadavek, Zprava odpoved, int lhuta,
                                           QString* chyba, bool stranka,
                                           const std::function<Telo(const Prijata&)>& telo) {
    nastav_chybu(chyba, {});
    if (m_ceka) {
        nastav_chybu(chyba, QStringLiteral("Skener je zaneprázdněn."));
        return std::nullopt;
    }
    if (!m_proces || m_proces->state() != QProcess::Running) {
        ukonci();
        nastav_chybu(chyba, QStringLiteral("Obsluha skeneru neběží."));
        return std::nullopt;
    }
    m_ceka = true;
    m_zrusit = false; // a cancel counts while a request waits
    const QString nenaskenovano = stranka ? QStringLiteral(" Stránka nebyla naskenována.") : QString();
    auto selhani = [&](const QString& text) -> std::optional<Prijata> {
        m_ceka = false;
        ukonci();
        nastav_chybu(chyba, text + nenaskenovano);
        return std::nullopt;
    };
    m_proces->write(pozadavek);
    m_proces->waitForBytesWritten(m_lhuty.odpoved);

    QElapsedTimer ticho; // since the worker's last sign
    ticho.start();
    QElapsedTimer zruseni;
    std::optional<Prijata> odpovezeno; // the answer whose bytes are still being read
    Telo zbyva;
    const auto hotovo = [&](std::optional<Prijata> z) {
        m_ceka = false;
        if (m_uvolnit) {
            m_uvolnit = false;
            uvolni();
        }
        return z;
    };
    for (;;) {
        // A cancel while the library starts, devices are searched or the like: that request is
        // given up and the worker ended (nothing of it is worth waiting for).
        if (!stranka && m_zrusit.exchange(false))
            return selhani({});
        if (stranka && !zruseni.isValid() && m_zrusit.exchange(false)) {
            m_proces->write(ramec(Zprava::Zrus));
            zruseni.start();
        }
        if (odpovezeno) {
            // The bytes after the answer: first what came with it, then straight from the pipe.
            const qint64 z = qMin<qint64>(m_prijato.size(), zbyva.delka);
            std::memcpy(zbyva.kam, m_prijato.constData(), size_t(z));
            m_prijato.remove(0, z);
            zbyva.kam += z;
            zbyva.delka -= z;
            while (zbyva.delka > 0) {
                const qint64 n = m_proces->read(zbyva.kam, zbyva.delka);
                if (n <= 0)
                    break;
                zbyva.kam += n;
                zbyva.delka -= n;
                ticho.restart();
            }
            if (zbyva.delka == 0)
                return hotovo(std::move(odpovezeno));
        } else {
            prijmi();
            bool vadna = false;
            while (auto z = vyjmi(m_prijato, vadna)) {
                if (z->druh == Zprava::Prubeh && stranka) {
                    ticho.restart();
                    continue;
                }
                if (z->druh != odpoved) {
                    vadna = true;
                    break;
                }
                if (telo)
                    zbyva = telo(*z);
                if (zbyva.delka < 0 || (zbyva.delka > 0 && !zbyva.kam)) {
                    vadna = true;
                    break;
                }
                if (zbyva.delka == 0)
                    return hotovo(std::move(z));
                odpovezeno = std::move(z);
                break;
            }
            if (vadna)
                return selhani(QStringLiteral("Obsluha skeneru poslala neplatnou odpověď a byla ukončena."));
            if (odpovezeno)
                continue;
        }
        if (m_proces->state() == QProcess::NotRunning && m_proces->bytesAvailable() == 0) {
            bool v = false;
            QByteArray kopie = m_prijato;
            if (auto z = vyjmi(kopie, v); !odpovezeno && z && z->druh == odpoved)
                continue; // the answer came before the end
            return selhani(QStringLiteral("Ovladač skeneru neočekávaně skončil."));
        }
        if (zruseni.isValid() && zruseni.elapsed() > m_lhuty.zruseni)
            return selhani(
                QStringLiteral("Skener neodpověděl na přerušení skenování, jeho ovladač byl ukončen."));
        if (ticho.elapsed() > lhuta)
            return selhani(QStringLiteral("Skener neodpověděl včas, jeho ovladač byl ukončen."));
        if (na_vlakne_aplikace())
            QCoreApplication::processEvents(); // may read what has come meanwhile
        if (m_proces->bytesAvailable() == 0)
            m_proces->waitForReadyRead(10);
    }
}

void SkenerProces::prijmi() {
    if (m_proces->bytesAvailable() == 0)
        return;
    if (m_prijato.isEmpty())
        m_prijato = m_proces->readAllStandardOutput(); // a page's megabytes are not copied once more
    else
        m_prijato += m_proces->readAllStandardOutput();
}

bool SkenerProces::vysledek(const QByteArray& pozadavek, QString* chyba) {
    const auto z = dotaz(pozadavek, Zprava::Vysledek, m_lhuty.odpoved, chyba);
    if (!z)
        return false;
    Cteni s(z->data);
    bool ok = false;
    QString duvod;
    s >> ok >> duvod;
    if (!ok)
        nastav_chybu(chyba, duvod);
    return ok;
}

bool SkenerProces::inicializuj(QString* chyba) {
    if (m_init && m_proces && m_proces->state() == QProcess::Running)
        return true;
    if (!spust(chyba))
        return false;
    m_init = vysledek(ramec(Zprava::Inicializuj), chyba);
    // The worker has opened the page file by now: its name can go (where the system lets a
    // file that is open lose its name), so nothing is left behind whatever happens later.
    if (m_init && m_stranky)
        QFile::remove(m_stranky->fileName());
    return m_init;
}

bool SkenerProces::inicializovan() const {
    return m_init && m_proces && m_proces->state() == QProcess::Running;
}

QVector<ZarizeniSkeneru> SkenerProces::zarizeni() {
    QVector<ZarizeniSkeneru> v;
    if (!inicializovan())
        return v;
    if (const auto z = dotaz(ramec(Zprava::Zarizeni), Zprava::Seznam, m_lhuty.hledani, nullptr)) {
        Cteni s(z->data);
        s >> v;
    }
    return v;
}

bool SkenerProces::otevri(const QString& nazev, QString* chyba) {
    if (!inicializovan() && !inicializuj(chyba))
        return false;
    m_otevrene.clear();
    if (!vysledek(ramec(Zprava::Otevri, [&](QDataStream& s) { s << nazev; }), chyba))
        return false;
    m_otevrene = nazev;
    return true;
}

NastaveniSkeneru SkenerProces::nastaveni() {
    NastaveniSkeneru n;
    if (m_otevrene.isEmpty())
        return n;
    if (const auto z = dotaz(ramec(Zprava::Nastaveni), Zprava::Volby, m_lhuty.odpoved, nullptr)) {
        Cteni s(z->data);
        s >> n;
    }
    return n;
}

bool SkenerProces::nastav(const NastaveniSkeneru& n, QString* chyba) {
    if (m_otevrene.isEmpty()) {
        nastav_chybu(chyba, QStringLiteral("Není otevřen žádný skener."));
        return false;
    }
    return vysledek(ramec(Zprava::Nastav, [&](QDataStream& s) { s << n; }), chyba);
}

bool SkenerProces::nastavVolbu(const QString& nazev, const QString& hodnota, QString* chyba) {
    if (m_otevrene.isEmpty()) {
        nastav_chybu(chyba, QStringLiteral("Není otevřen žádný skener."));
        return false;
    }
    return vysledek(ramec(Zprava::NastavVolbu, [&](QDataStream& s) { s << nazev << hodnota; }), chyba);
}

QImage SkenerProces::skenuj(QString* chyba) {
    if (m_otevrene.isEmpty()) {
        nastav_chybu(chyba, QStringLiteral("Není otevřen žádný skener."));
        return {};
    }
    QImage obraz;
    QString duvod;
    // The page's lines are read from the pipe straight into the image.
    const auto z = dotaz(ramec(Zprava::Skenuj), Zprava::Stranka, m_lhuty.stranka, chyba, true,
                         [&](const Prijata& p) -> Telo {
                             Cteni s(p.data);
                             bool vSouboru = false;
                             s >> duvod >> vSouboru;
                             bool vadna = false;
                             obraz = obraz_z_popisu(s, vadna);
                             if (vadna || (vSouboru && !ctiZeSouboru(obraz)))
                                 return {nullptr, -1};
                             if (vSouboru)
                                 return {};
                             return {reinterpret_cast<char*>(obraz.bits()), obraz.sizeInBytes()};
                         });
    if (!z)
        return {};
    nastav_chybu(chyba, duvod);
    return obraz;
}

void SkenerProces::uvolni() {
    if (m_ceka) { // called from the window's events while a request waits: cancel, then release
        m_uvolnit = true;
        m_zrusit = true;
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
    if (!m_proces->waitForFinished(m_lhuty.ukonceni)) {
        // A driver that hangs while it unloads: the worker is left to end on its own and killed
        // after a while; the window does not wait for it.
        if (na_vlakne_aplikace() && m_proces->thread() == QThread::currentThread()) {
            QProcess* p = m_proces.release();
            p->setParent(QCoreApplication::instance());
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            QTimer::singleShot(k_dobeh_ms, p, [p] { p->kill(); });
        }
    }
    ukonci();
}

} // namespace vorna
