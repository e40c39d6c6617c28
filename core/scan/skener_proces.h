#pragma once
// The scanner as the program sees it: a client of the scanner worker (vornafpdf-skener in the
// program's folder), which alone loads the SANE driver. Every call sends one request over the
// worker's pipe and waits for its answer in short steps, letting the window's events run in
// between when it is called on the window thread; each wait has its time-out, after which the
// worker is ended. A worker that ended (crashed, killed, timed out) is started again by the
// next inicializuj; its device is then closed (otevrene() is empty).
#include "core/scan/skener.h"

#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProcess;
class QTemporaryFile;

namespace vorna {

namespace skener_proces {
struct Prijata;
enum class Zprava : quint8;
} // namespace skener_proces

// How long the worker may stay silent (milliseconds).
struct LhutySkeneru {
    int spusteni = 5000; // start of the process
    int odpoved = 30000; // the library's initialisation, opening, options
    int hledani = 60000; // the device search (network scanners answer slowly)
    int stranka = 60000; // a page: the longest gap between two signs of the reading worker
    int zruseni = 3000;  // the answer to a cancel
    int ukonceni = 200;  // the worker's own end after uvolni before it is left to end alone
};

class SkenerProces final : public Skener {
  public:
    using Lhuty = LhutySkeneru;

    // `souborStranek`: the pages come through a page file of the worker's (else all through the
    // pipe, as also when the temporary folder has no room for the file).
    explicit SkenerProces(Lhuty lhuty = {}, QString program = {}, bool souborStranek = true);
    ~SkenerProces() override;

    // The worker's program: vornafpdf-skener beside the running executable, unless one that runs
    // outside the program folder (a test, a benchmark) names it with nastavProgramPracovnika.
    static QString programPracovnika();
    static void nastavProgramPracovnika(const QString& cesta);
    // The process id of the running worker, 0 when none runs.
    qint64 pidPracovnika() const;

    bool inicializuj(QString* chyba = nullptr) override;
    bool inicializovan() const override;
    QVector<ZarizeniSkeneru> zarizeni() override;
    bool otevri(const QString& nazev, QString* chyba = nullptr) override;
    QString otevrene() const override { return m_otevrene; }
    NastaveniSkeneru nastaveni() override;
    bool nastav(const NastaveniSkeneru& n, QString* chyba = nullptr) override;
    bool nastavVolbu(const QString& nazev, const QString& hodnota, QString* chyba = nullptr) override;
    QImage skenuj(QString* chyba = nullptr) override;
    // Cancels what waits (any thread): a page is cancelled in the worker, which is ended when it
    // does not answer within Lhuty::zruseni; any other request (the library starting, the device
    // search, opening, options) is given up at once and the worker ended. Nothing when no
    // request waits.
    void zrus() override { m_zrusit = true; }
    void uvolni() override;

  private:
    bool spust(QString* chyba);
    // Sends the request and waits for the answer of kind `odpoved`; nothing when the worker
    // failed (it is then ended and `chyba` says why).
    // `telo`, when given, says where the bytes that follow the answer outside its frame go
    // (and how many); they are read straight there before the answer is returned.
    struct Telo {
        char* kam = nullptr;
        qint64 delka = 0;
    };
    std::optional<skener_proces::Prijata>
    dotaz(const QByteArray& pozadavek, skener_proces::Zprava odpoved, int lhuta, QString* chyba,
          bool stranka = false, const std::function<Telo(const skener_proces::Prijata&)>& telo = {});
    bool vysledek(const QByteArray& pozadavek, QString* chyba);
    void prijmi(); // what the worker has written so far, onto m_prijato
    void ukonci(); // kills the worker and forgets its state
    // The page's bytes from the page file into `obraz`; false when they are not there.
    bool ctiZeSouboru(QImage& obraz);

    Lhuty m_lhuty;
    QString m_program;
    bool m_souborStranek;
    std::unique_ptr<QProcess> m_proces;
    std::unique_ptr<QTemporaryFile> m_stranky; // the worker's page file (none: pages come by the pipe)
    uchar* m_mapa = nullptr;                   // the page file mapped, m_mapaVelikost bytes
    qint64 m_mapaVelikost = 0;
    QByteArray m_prijato;
    bool m_init = false;
    QString m_otevrene;
    bool m_ceka = false;    // a request waits for its answer
    bool m_uvolnit = false; // uvolni came while one waited
    std::atomic<bool> m_zrusit{false};
};

} // namespace vorna
