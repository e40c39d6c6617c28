#pragma once
// "ze skenu": the scanning loop. After "Načtený doklad, pokračovat?" for a document not saved,
// the window is cleared; the scanner is started (and its device chosen at the first scan), the
// options are asked before each page, the page is scanned, written as a PDF page and joined to
// the pages so far; "Pokračovat další stranou?" then scans the next page ("další"), ends with the
// scanned document ("hotovo") or gives it up ("storno"). A page that fails asks "Opakovat?".
//
// Each step goes on when the scanner's answer or the background work (page PDF, joiner) comes;
// the flow asks the operator through the dialogs seam and the window's scanner dialogs
// (DialogySkenovani), and tells the window through its signals. The work files lie in the
// scan's own work folder (SlozkaSkenu), kept until the next scan or the end of the flow: the
// scanned PDF stays there for saving.
#include "core/scan/skener_klient.h"
#include "core/scan/skenovani.h"
#include "core/scan/slozka_skenu.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace vorna {

class Doklad;

// The scanner's own dialogs, supplied by the window.
struct DialogySkenovani {
    // The Czech list of scanners to choose from (ZarizeniSkeneru::popis); the index of the chosen
    // one, -1 when the operator chose none. Not called when there is no device.
    std::function<int(const QVector<ZarizeniSkeneru>&)> vyberSkener;
    // The options before each page; the operator's choice is written into `n`. False when the
    // dialog was closed without scanning.
    std::function<bool(NastaveniSkeneru& n)> nastaveni;
};

// How the scanning loop ended.
enum class KonecSkenu {
    Hotovo,      // "hotovo": the work PDF is handed over for loading
    Storno,      // "storno", the window closing: pages so far stay in the work PDF
    Zpet,        // a loaded document was kept ("zpět")
    BezSkeneru,  // no scanner chosen (ended silently) or none found ("Nebyl nalezen žádný skener.")
    Neopakovat,  // the retry question answered No or Cancel
    ChybaZapisu, // "hotovo" without a work PDF
    Selhani,     // an error no step expects (shown in the general error dialog)
};

class SkenovaniDokladu : public QObject {
    Q_OBJECT

  public:
    using Tvorba = std::function<std::unique_ptr<KlientSkeneru>()>;

    // `doklad`: the window's document (whether it is saved); `tvorba` makes the scanner at the
    // first scan (default: the platform's); `spojovac` joins the pages (default: the tools').
    SkenovaniDokladu(const Doklad& doklad, DialogySkenovani dialogy, Tvorba tvorba = {},
                     std::shared_ptr<SpojovacStran> spojovac = {}, QObject* parent = nullptr);
    ~SkenovaniDokladu() override;

    // "ze skenu" (Button2Click): starts the loop, which ends with skonceno. False, and nothing
    // happens, while a scan runs.
    bool skenuj();
    // Cancels a page being acquired (e.g. the window is closing); it counts as not scanned. A
    // scanner that is still starting or searching its devices is given up.
    void zrus();
    // Closing the window: cancels what runs and releases the scanner once the loop has ended;
    // the next scan creates the scanner again and asks for the device.
    void uvolni();

    bool bezi() const { return m_bezi; }
    bool maSkener() const { return m_skener != nullptr; }
    KlientSkeneru* skener() const { return m_skener.get(); }
    const QString& vybraneZarizeni() const { return m_zarizeni; }
    // The work PDF of the last scan; empty before the first one.
    QString pracovniPdf() const { return m_slozka ? m_slozka->prac() : QString(); }
    // The work folder of the last scan; empty before the first one.
    QString pracovniSlozka() const { return m_slozka ? m_slozka->cesta() : QString(); }

  signals:
    // The scanner starts and searches its devices (true), and that has ended (false).
    void hledani(bool bezi);
    // The window is cleared as "vyčistit" does (the scan replaces the document).
    void vycistit();
    // A page has been scanned and is being added.
    void stranka(const QImage& stranka);
    // The scanned document: the PDF to load and show, ready for saving.
    void hotovo(const QString& pdf);
    // The status line's text.
    void stav(const QString& text);
    // The loop has ended.
    void skonceno(vorna::KonecSkenu konec);

  private:
    void strana();
    void poInicializaci(bool ok, bool vyber);
    void poZarizenich(const QVector<ZarizeniSkeneru>& seznam);
    void otevri();
    void nastaveni();
    void nenaskenovano();
    void poStrance(const QImage& stranka);
    void poPripojeni(const QString& chyba);
    void dokonci();
    void konec(KonecSkenu k);
    void konecHledani();
    // A failure of the driver or its worker with a reason is told (not while the window closes).
    void hlas(const QString& chyba);
    // Forgets the scanner; it is destroyed once the event loop is back (not in its own callback).
    void zapomen();
    // Runs a step of the loop; an error no step expects ends the loop in the general error dialog.
    void krok(const std::function<void()>& f);
    template <typename T, typename Prace, typename Potom> void naPozadi(Prace prace, Potom potom);

    const Doklad& m_doklad;
    DialogySkenovani m_dialogy;
    Tvorba m_tvorba;
    std::shared_ptr<SpojovacStran> m_spojovac;
    std::unique_ptr<KlientSkeneru> m_skener;
    std::vector<std::unique_ptr<KlientSkeneru>> m_zapomenute;
    std::unique_ptr<SlozkaSkenu> m_slozka;
    QString m_zarizeni; // the device chosen while the program runs
    int m_stran = 0;    // pages in the work PDF
    bool m_bezi = false;
    bool m_hleda = false;
    bool m_uvolnit = false; // the window closed while a scan ran
};

} // namespace vorna
