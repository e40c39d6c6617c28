#pragma once
// The scanner as the program drives it: every request is answered later through its callback,
// on the thread that made it, once the answer is there (never before the request returns).
// Requests are answered in the order they were made; one made while another waits follows it.
// The program's scanner is the client of the scanner worker (SkenerProces).
#include "core/scan/skener.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace vorna {

class KlientSkeneru {
  public:
    // ok, and the reason when not (empty after a cancel).
    using Vysledek = std::function<void(bool ok, const QString& chyba)>;

    virtual ~KlientSkeneru() = default;
    // Starts the scanner and loads its library (at once ok when it is ready).
    virtual void inicializuj(Vysledek hotovo) = 0;
    virtual bool inicializovan() const = 0;
    // The devices the library finds now (empty when none or not initialised).
    virtual void zarizeni(std::function<void(const QVector<ZarizeniSkeneru>&)> hotovo) = 0;
    // Opens the device (closing one opened before).
    virtual void otevri(const QString& nazev, Vysledek hotovo) = 0;
    // The name of the open device, empty when none is open.
    virtual QString otevrene() const = 0;
    // The current settings of the open device with their allowed values (empty when none is open).
    virtual void nastaveni(std::function<void(const NastaveniSkeneru&)> hotovo) = 0;
    // Sets every available setting whose value differs from the device's.
    virtual void nastav(const NastaveniSkeneru& n, Vysledek hotovo) = 0;
    // Sets one option of the open device by its name (see Skener::nastavVolbu).
    virtual void nastavVolbu(const QString& nazev, const QString& hodnota, Vysledek hotovo) = 0;
    // One page from the open device: a null image when it failed or was cancelled, with the reason.
    virtual void skenuj(std::function<void(const QImage& stranka, const QString& chyba)> hotovo) = 0;
    // Cancels what waits (from any thread): a page ends as cancelled; any other request fails
    // with an empty reason.
    virtual void zrus() = 0;
    // Closes the device and unloads the library; a request that waits is cancelled first. Never
    // waits for the scanner.
    virtual void uvolni() = 0;
};

// The scanner of this platform: SANE in the scanner worker.
std::unique_ptr<KlientSkeneru> vytvor_skener();

} // namespace vorna
