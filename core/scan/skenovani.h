#pragma once
// Intake from the scanner ("ze skenu", Button2Click): page by page into the work PDF
// "_prac.pdf" in the program folder, then shown and made ready for saving.
//
// The logic reaches the main window only through OknoSkenu, and the page joiner only through
// SpojovacStran. The main window keeps one SkenovaniDokladu for the whole run: it holds the
// scanner, created at the first scan, and the device chosen the first time.
#include "core/scan/skener.h"
#include <QImage>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace vorna {

// What scanning needs of the main window.
class OknoSkenu {
  public:
    virtual ~OknoSkenu() = default;
    // Whether Button4 "uložit" is enabled (a loaded document has not been saved).
    virtual bool ulozeniPovoleno() const = 0;
    // Clears the window as Button3 "vyčistit" does.
    virtual void vycisti() = 0;
    // The Czech list of scanners to choose from (ZarizeniSkeneru::popis); returns the index of
    // the chosen one, -1 when the operator chose none. Not called when there is no device.
    virtual int vyberSkener(const QVector<ZarizeniSkeneru>& zarizeni) = 0;
    // The options dialog before each page (resolution, mode, source as the device offers them);
    // the operator's choice is written into `n`. False when the dialog was closed without
    // scanning.
    virtual bool nastaveniSkenu(NastaveniSkeneru& n) = 0;
    // The busy state while the scanner is started and its devices are searched (true), and its
    // end (false). Does nothing unless the window shows it.
    virtual void hledaniSkeneru(bool bezi) {}
    // The page just laid out, shown as a preview (may do nothing).
    virtual void nahledStranky(const QImage& stranka) = 0;
    // Finish: shows the PDF in the embedded viewer (UkazPDF); throws Chyba when it cannot be read.
    virtual void ukazPdf(const QString& pdffile) = 0;
    // Sets `aktualni_pdf`.
    virtual void setAktualniPdf(const QString& pdffile) = 0;
    // Enables Button12 "PDF šířka".
    virtual void povolSirkuPdf() = 0;
    // Caption of Panel2.
    virtual void setStav(const QString& text) = 0;
    // Enables Button4 "uložit", GroupBox1 (document type) and JvCaptionPanel3 "základní identifikace".
    virtual void povolUlozeniSkenu() = 0;
};

// The page joiner: one PDF with every page of `prvni` followed by every page of `druhy`,
// written to `vystup`. True when the joiner ran (the caller checks the output itself).
class SpojovacStran {
  public:
    virtual ~SpojovacStran() = default;
    virtual bool spoj(const QString& prvni, const QString& druhy, const QString& vystup) = 0;
};

// The page joiner of the tools (spoj_pdf); a name without a folder is written into the program
// folder. False when it failed (the output is then not there).
class SpojovacNastroj : public SpojovacStran {
  public:
    bool spoj(const QString& prvni, const QString& druhy, const QString& vystup) override;
};

// How the scanning loop ended.
enum class KonecSkenu {
    Hotovo,      // "hotovo": the work PDF is loaded and ready for saving
    Storno,      // "storno" or the dialog closed: pages so far stay in "_prac.pdf"
    Zpet,        // a loaded document was kept ("zpět")
    BezSkeneru,  // no scanner chosen (ended silently) or none found ("Nebyl nalezen žádný skener.")
    Neopakovat,  // the retry question answered No or Cancel
    ChybaZapisu, // "hotovo" without a work PDF
    Bezi,        // a scan of this object was already running
};

class SkenovaniDokladu {
  public:
    // `tvorba` makes the scanner at the first scan (default: the platform's); `spojovac`
    // joins the pages (default: the external joiner).
    explicit SkenovaniDokladu(std::function<std::unique_ptr<Skener>()> tvorba = {},
                              std::shared_ptr<SpojovacStran> spojovac = {});
    ~SkenovaniDokladu(); // releases the scanner (uvolni)

    // Button2Click. Dialogs go through the dialogs seam; the scanner (its worker) and the joiner
    // work while the calling thread's events are processed. Errors no step expects propagate.
    KonecSkenu Button2Click(OknoSkenu& okno);

    // Cancels a page being acquired (from any thread; e.g. the window is closing). The page
    // then counts as not scanned. A scanner that is still starting or searching its devices
    // is given up.
    void zrus();
    // Closing the window: cancels a running acquisition, closes the device and unloads the
    // scanner library; the next scan creates the scanner again and asks for the device.
    void uvolni();

    bool maSkener() const { return m_skener != nullptr; }
    Skener* skener() const { return m_skener.get(); }
    const QString& vybraneZarizeni() const { return m_zarizeni; }
    bool bezi() const { return m_bezi; }

  private:
    enum class Sken { Stranka, Zadna, BezSkeneru };
    Sken skenujStranku(OknoSkenu& okno);
    // Appends "_str.pdf" to the work PDF `soubor` that holds `stran` pages.
    bool pripojStranku(const QString& soubor, int stran, QString& chyba);

    std::function<std::unique_ptr<Skener>()> m_tvorba;
    std::shared_ptr<SpojovacStran> m_spojovac;
    std::unique_ptr<Skener> m_skener;
    QImage m_stranka;   // the page just scanned
    QString m_zarizeni; // the device chosen while the program runs
    bool m_bezi = false;
    bool m_uvolnit = false; // the window closed while a scan ran
};

// The working files of the scanner route, in the program folder.
QString cesta_str_bmp();  // "_str.bmp" (the page as scanned, written beside the PDF, never read)
QString cesta_str_pdf();  // "_str.pdf"
QString cesta_prac_pdf(); // "_prac.pdf"
QString cesta_oba_pdf();  // "_oba.pdf"

} // namespace vorna
