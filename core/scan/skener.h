#pragma once
// The scanner behind one interface (SANE on this platform), called directly. All calls of one
// Skener come from one thread at a time; zrus may be called from any thread while skenuj runs.
// Only the scanner worker drives a Skener so; the program talks to the worker through the
// asynchronous KlientSkeneru (skener_klient.h).
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace vorna {

struct ZarizeniSkeneru {
    QString nazev;   // the device name used to open it ("test:0")
    QString vyrobce; // vendor
    QString model;
    QString typ;     // "flatbed scanner", "virtual device", ...
    // The line of the selection list: vendor, model and type, then the name in brackets.
    QString popis() const;
};

// One setting of the options dialog.
struct VolbaSkeneru {
    QString nazev;         // the device's option name: "resolution", "mode", "source"
    bool dostupna = false; // the device has the option and it can be set
    QStringList moznosti;  // the allowed values; for a resolution given as a range the values
                           // of the range in its steps (at most a few dozen)
    int min = 0, max = 0;  // a resolution range (dpi); 0/0 when the device gives a list
    QString hodnota;       // the current value (a resolution as a whole number of dpi)
};

// The settings shown before each page.
struct NastaveniSkeneru {
    VolbaSkeneru rozliseni; // "Rozlišení (dpi)"
    VolbaSkeneru rezim;     // "Barevný režim"
    VolbaSkeneru zdroj;     // "Zdroj předloh"
};

class Skener {
  public:
    virtual ~Skener() = default;
    // Loads and initialises the scanner library; true when it is ready (again true at once
    // when it already is). `chyba` receives the library's reason otherwise.
    virtual bool inicializuj(QString* chyba = nullptr) = 0;
    virtual bool inicializovan() const = 0;
    // The devices the library finds now (empty when none or not initialised).
    virtual QVector<ZarizeniSkeneru> zarizeni() = 0;
    // Opens the device (closing one opened before).
    virtual bool otevri(const QString& nazev, QString* chyba = nullptr) = 0;
    // The name of the open device, empty when none is open.
    virtual QString otevrene() const = 0;
    // The current settings of the open device with their allowed values.
    virtual NastaveniSkeneru nastaveni() = 0;
    // Sets every available setting whose value differs from the device's. False with the
    // reason when the device refuses one.
    virtual bool nastav(const NastaveniSkeneru& n, QString* chyba = nullptr) = 0;
    // Sets one option of the open device by its name (a whole number, a fixed-point
    // number, a word or yes/no as text). False with the reason when it is refused.
    virtual bool nastavVolbu(const QString& nazev, const QString& hodnota, QString* chyba = nullptr) = 0;
    // Acquires one page from the open device. A null image when it failed or was cancelled
    // (`chyba` then says why; empty after zrus()).
    virtual QImage skenuj(QString* chyba = nullptr) = 0;
    // Cancels a running skenuj (from any thread): the page ends after the block being read;
    // harmless when none runs.
    virtual void zrus() = 0;
    // Closes the device and unloads the library.
    virtual void uvolni() = 0;
};

} // namespace vorna
