#pragma once
// The working state of the main window and the rules that decide its control states. The window
// applies the decisions to its controls; everything here is plain logic, usable without widgets.
#include "core/register/stavy.h"
#include <QString>

namespace vorna {

// What the main window keeps of its own while a document is worked on (the document itself, its
// PDF, the opened record, the replacement mode and whether it is saved, is the Doklad's).
struct StavOkna {
    bool rusi = false;          // cancelling flag: the cancel entry of the overview is running
    bool jen_cteni = false;     // read-only record flag: the opened record is cancelled
    bool cisti = false;         // clearing flag: the type boxes are being reset
    bool jiny_doklad = false;   // other-document flag: "jiný doklad k faktuře" chosen
    int styl = 0;               // style index
    bool styl_prepina = false;  // style switching flag
    bool davka_zpet = false;    // a batch was taken back from the e-mail queue

    // Resets what the creation of the window resets (the style values stay).
    void vynuluj();
    // Resets what clearing ("vyčistit") resets: the flags of the opened record.
    void vycisti();
};

// The status line of the PDF replacement mode while the new PDF of the record `porsken` is awaited.
QString stav_nahrady_pdf(const QString& porsken);
// The status line once "uložit" has stored the replacement PDF (file name `soubor`) of record
// `porsken` and emptied the window.
QString stav_nahrazeno(const QString& porsken, const QString& soubor);

// The layout the window takes for its start.
enum class Rozvrzeni {
    Samostatny,  // standalone start: intake, form, save and clear
    Schvalovani, // any start mode without a record number: the approval view
    Zaznam,      // start mode with a start record number: the record view
};
// From the start mode (VORNA) and the start record number (PORCIS).
Rozvrzeni rozvrzeni(const QString& rezimStartu, const QString& porcisStartu);

// Start modes W and K: the start disables the workflow buttons; opening a record enables only
// "ověřuje", by the record's komplet (see ovladani_zaznamu).
bool zakazane_schvalovani(const QString& rezimStartu);
// Start mode N: the mode of verification and filing (complete rows coloured, filing guard, clean-up).
bool rezim_zarazeni(const QString& rezimStartu);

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

// Whether a record may be opened now: not while e-mail documents are processed or a document is loaded.
bool lze_otevrit_zaznam(bool zpracovaniEmailu, bool nacten);

// What record opening has to know about the start and the record.
struct PodkladOvladani {
    bool jenCteni = false;        // the cancelling flag or the read-only record flag is set
    bool sParametry = false;      // the program was started with any command-line parameter
    QString rezimStartu;          // start mode (VORNA)
    bool zaznamovyPohled = false; // the record view (a start record number was given)
    QString komplet;              // komplet of the overview's row
    bool porcisNull = false;      // porcis of the overview's row is NULL
};

// Control states at the end of record opening.
struct OvladaniZaznamu {
    bool zamknoutPole = false; // the thirteen form fields disabled
    bool ulozit = false;       // "uložit" enabled
    bool overuje = false;      // "ověřuje" enabled
    bool bezOvereni = false;   // "bez ověření" enabled
    bool zaradit = false;      // "zařadit" and "odmítnout" enabled
    bool zakazatVstup = false; // "ze složky" and "ze skenu" disabled
    bool bezUlozeni = false;   // the record view: no "uložit", so the form fields are locked too
                               // (an edit there could never be saved); the buttons act as usual
};
// Start modes W and K enable only "ověřuje" (by komplet, as everywhere); the record view offers no "bez ověření"
// and nothing to save.
OvladaniZaznamu ovladani_zaznamu(const PodkladOvladani& p);

// The style index after a switch: above 5 starts again at 0.
int dalsi_styl(int index);
// The stored style index: key "Aktivni_skin" of section "TForm1" in the settings file `ini`, default 0.
int cti_styl(const QString& ini);
// Stores the style index there. Throws Chyba when the file cannot be written.
void zapis_styl(const QString& ini, int index);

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
