#pragma once
// Window-state values of the main window and the rules that decide its control states.
// The window applies the decisions to its controls; everything here is plain logic.
#include "app/start.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vorna {

// The working state of one document in the main window.
struct StavOkna {
    QString aktualni_pdf;       // PDF loaded as a new document; a document is loaded when not empty
    QString otevreny_zaznam;    // porsken of the record opened from the overview
    bool rusi = false;          // cancelling flag: the cancel entry of the overview is running
    bool jen_cteni = false;     // read-only record flag: the opened record is cancelled
    bool nahrada_pdf = false;   // PDF replacement mode (attaching documents)
    bool cisti = false;         // clearing flag: the type boxes are being reset
    bool jiny_doklad = false;   // other-document flag: "jiný doklad k faktuře" chosen
    bool zarazeni_ceka = false; // filing pending mark (start mode N)
    int styl = 0;               // style index
    bool styl_prepina = false;  // style switching flag
    bool davka_zpet = false;    // a batch was taken back from the e-mail queue

    bool nacten() const { return !aktualni_pdf.isEmpty(); }
    // Resets what the creation of the window resets (the style values stay).
    void vynuluj();
};

// The layout the window takes for its start.
enum class Rozvrzeni {
    Samostatny,  // standalone start: intake, form, save and clear
    Schvalovani, // any start mode without a record number: the approval view
    Zaznam,      // start mode with a start record number: the record view
};
Rozvrzeni rozvrzeni(const StartParametry& p);

// Start modes W and K show the records without letting the workflow buttons act.
bool zakazane_schvalovani(const QString& rezim);

// What the context menu of the overview does before it opens.
struct MenuPrehledu {
    bool otevrit = false;     // the menu opens at all
    bool jenPripojit = false; // only "připojit k fakturám" is offered (entries and separator hidden)
    bool vse = false;         // all four entries shown, enabled and captioned by `zruseny`
    bool zruseny = false;     // the current row is cancelled: "zobrazit záznam", two entries disabled
};
MenuPrehledu menu_prehledu(bool samostatny, bool nacten, bool jinyDokladZaskrtnut, const QString& odmitnuta);
// Caption of the first entry of the overview's context menu.
QString popis_zobrazeni(bool zruseny);

// The phone QR icon rule (akt_tel).
enum class Telefon { Nechat, Ukazat, Skryt };
Telefon akt_tel_pravidlo(bool samostatny, bool aktivni, const QString& ico);

// The style index after a switch: above 5 starts again at 0.
int dalsi_styl(int index);

// Record opening: a date of the row as the date field shows it (1899-12-30 is the stored empty date).
QDate datum_zaznamu(const QDate& d);
// An amount of the row ("480.50") as the form shows it ("480,5"): decimal comma, no trailing zeros.
QString castka_zaznamu(const QString& hodnota);
// The status line after opening a record.
QString stav_nacteni(const QString& varsymbol, const QString& firma, const QDateTime& vlozeno);

// Control states at the end of record opening.
struct OvladaniZaznamu {
    bool zamknoutPole = false; // the thirteen form fields disabled
    bool ulozit = false;       // "uložit" enabled
    bool overuje = false;      // "ověřuje" enabled
    bool bezOvereni = false;   // "bez ověření" enabled
    bool zaradit = false;      // "zařadit" and "odmítnout" enabled
    bool zakazatVstup = false; // "ze složky" and "ze skenu" disabled
};
OvladaniZaznamu ovladani_zaznamu(bool rusiNeboJenCteni, bool sParametry, const QString& rezim,
                                 const QString& komplet, bool porcisNull);

// A flag that is set for the lifetime of the object.
class Priznak {
  public:
    explicit Priznak(bool& b) : m_b(b) { m_b = true; }
    ~Priznak() { m_b = false; }
    Priznak(const Priznak&) = delete;
    Priznak& operator=(const Priznak&) = delete;

  private:
    bool& m_b;
};

} // namespace vorna
