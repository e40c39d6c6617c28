#pragma once
// The client of the scanner worker (vornafpdf-skener in the program's folder), which alone loads
// the SANE driver. Each request is one frame over the worker's pipe; its answer is read as it
// comes (the process's readyRead and finished signals), the caller's callback runs once it is
// whole. Each request has its time-out (a timer), after which the worker is ended. A worker that
// ended (crashed, killed, timed out) is started again by the next inicializuj; its device is
// then closed (otevrene() is empty).
#include "core/scan/skener_klient.h"

#include <QObject>
#include <atomic>
#include <deque>
#include <memory>

class QProcess;
class QTemporaryFile;
class QTimer;

namespace vorna {

namespace skener_proces {
enum class Zprava : quint8;
} // namespace skener_proces

// How long the worker may stay silent (milliseconds).
struct LhutySkeneru {
    int spusteni = 5000; // start of the process
    int odpoved = 30000; // the library's initialisation, opening, options
    int hledani = 60000; // the device search (network scanners answer slowly)
    int stranka = 60000; // a page: the longest gap between two signs of the reading worker
    int zruseni = 3000;  // the answer to a cancel
    int ukonceni = 3000; // the worker's own end after uvolni before it is killed
};

class SkenerProces final : public QObject, public KlientSkeneru {
    Q_OBJECT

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

    void inicializuj(Vysledek hotovo) override;
    bool inicializovan() const override;
    void zarizeni(std::function<void(const QVector<ZarizeniSkeneru>&)> hotovo) override;
    void otevri(const QString& nazev, Vysledek hotovo) override;
    QString otevrene() const override { return m_otevrene; }
    void nastaveni(std::function<void(const NastaveniSkeneru&)> hotovo) override;
    void nastav(const NastaveniSkeneru& n, Vysledek hotovo) override;
    void nastavVolbu(const QString& nazev, const QString& hodnota, Vysledek hotovo) override;
    void skenuj(std::function<void(const QImage& stranka, const QString& chyba)> hotovo) override;
    // A page is cancelled in the worker, which is ended when it does not answer within
    // Lhuty::zruseni; any other request (the library starting, the device search, opening,
    // options) is given up at once and the worker ended. Nothing when no request waits.
    void zrus() override;
    void uvolni() override;

  private:
    struct Cekajici;
    struct Telo {
        char* kam = nullptr;
        qint64 delka = 0;
    };

    // Queues a request; `zacni` runs when the requests before it are answered.
    void zarad(std::function<void()> zacni);
    void dalsi();
    // Sends the request `c` to the running worker and waits for its answer.
    void posli(std::unique_ptr<Cekajici> c);
    bool spust(std::unique_ptr<Cekajici> c);
    void vysledek(const QByteArray& pozadavek, Vysledek hotovo);
    // The same once its turn comes, for the open device only.
    void vysledekOtevreneho(const QByteArray& pozadavek, Vysledek hotovo);
    // Queues a request whose answer carries one value of T; a default T when `pripraveno` says
    // no at its turn, or when the request fails.
    template <typename T>
    void hodnota(std::function<bool()> pripraveno, skener_proces::Zprava dotaz, skener_proces::Zprava odpoved,
                 int lhuta, std::function<void(const T&)> hotovo);
    void spusten();
    void prectene();  // what the worker has written, for the request that waits
    void skoncil();   // the worker's process has ended
    void zrusitTed(); // the cancel, on the client's thread
    void selhani(const QString& text);
    void dokonci(QByteArray data);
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
    std::unique_ptr<Cekajici> m_cekajici;       // the request whose answer is awaited
    std::deque<std::function<void()>> m_fronta; // the requests after it
    QTimer* m_ticho;                            // the worker's silence
    QTimer* m_zruseni;                          // the answer to a cancel
    bool m_uvolnit = false;                     // uvolni came while one waited
    std::atomic<bool> m_zrusit{false};
};

} // namespace vorna
