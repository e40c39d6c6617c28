#pragma once
// The self-update flow, once per start: the check (core/update) off the window thread, then on it
// the operator told of a new build or asked when to install it, and the installer started.
#include "core/update/aktualizace.h"
#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <memory>

namespace vorna {

// On the window thread: an error in the general error dialog; a new build: the message, the
// installer started with "/DIR=" + the program folder (not waited for). True when the program is
// to end now; the window then closes through its normal end steps.
bool dokonci_aktualizaci(const VysledekKontroly& v);
// The check run off the window thread; the application object keeps one (Aplikace::aktualizace)
// and the window starts it from Timer1Timer.
class KontrolaAktualizace : public QObject {
    Q_OBJECT
  public:
    explicit KontrolaAktualizace(QObject* parent = nullptr);
    ~KontrolaAktualizace() override; // cancels a running check and waits for its end (its
                                     // transfers end within their time limits)

    // Starts the check once (false when it ran already or runs). The settings are read here;
    // an FTPport that is no number shows the conversion error and the check does not run.
    bool spust();
    bool spust(const NastaveniAktualizace& n);
    bool bezi() const { return m_bezi; }
    // Ends a running check early (the window is closing).
    void zrus();
    // Whether work would be lost by ending now (a document loaded, a batch open, an approval run):
    // a new build then asks "Nainstalovat nyní" / "Při ukončení programu" instead of telling that
    // the program ends.
    void nastavRozpracovano(std::function<bool()> rozpracovano) { m_rozpracovano = std::move(rozpracovano); }
    // A verified installer waits for the program's end.
    bool instalaceCeka() const { return !m_cekajici.instalator.isEmpty(); }
    // The normal end of the program: starts the waiting installer (once). False when none waits
    // or it could not be started.
    bool instalujPriUkonceni();

  signals:
    // The check has ended and its result has been handled on the window thread.
    void hotovo(const vorna::VysledekKontroly& v);
    // A new build is to be installed now: end the application (the normal end steps run, the
    // closing's questions first; the installer starts at the end, instalujPriUkonceni).
    void ukoncit();
    // The download of the installer goes on (on the window thread).
    void stahovani(qint64 stazeno, qint64 celkem);

  private:
    void konec(const VysledekKontroly& v);
    QFutureWatcher<VysledekKontroly> m_hlidac; // the check in Qt's thread pool
    std::shared_ptr<std::atomic<bool>> m_zrus = std::make_shared<std::atomic<bool>>(false);
    bool m_spusteno = false;
    bool m_bezi = false;
    std::function<bool()> m_rozpracovano;
    VysledekKontroly m_cekajici; // the verified build waiting for the end of the program
};

} // namespace vorna
