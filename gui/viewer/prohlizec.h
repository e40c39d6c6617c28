#pragma once
// The embedded PDF viewer: an external viewer process whose top-level window is
// made a child of a panel of the main window.
#include "core/viewer/proces_prohlizece.h"
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class QPushButton;
class QLabel;

namespace vorna {

// What the viewer needs of the main window.
struct ProhlizecOkno {
    QWidget* panel = nullptr;        // Panel8: the viewer window becomes its child
    QPushButton* tlacitko = nullptr; // Button12: "PDF šířka" / "PDF strana", tag in property "tag"
    std::function<void(const QString&)> titulek; // Panel9 caption
};

class Prohlizec {
  public:
    explicit Prohlizec(ProhlizecOkno okno);
    ~Prohlizec(); // closes the viewer and ends the viewers started here that still run

    // UkazPDF: shows the PDF, replacing any viewer shown before. Shows
    // "Nepodařilo se spustit mupdf.exe" when no viewer window appears (where other programs'
    // windows cannot be embedded, no viewer is started and the message says so on a second line).
    // Throws Chyba when the PDF cannot be read (page count).
    void UkazPDF(const QString& pdffile);
    // Closes the embedded viewer (close request, waits for it); nothing when none is shown.
    // A viewer whose process still runs while its window is gone or no longer its own is
    // ended; one that does not end on the request too. A viewer that ended by itself is
    // forgotten here, in Button12Click and FormResize: its window is then neither closed,
    // resized nor sent keys.
    void zavri();
    bool zobrazen() const { return m_okno != 0; }
    OknoId mHWnd() const { return m_okno; }
    qint64 pid() const { return m_pid; }
    // Button12Click: sends Shift+W / Shift+Z by the button's tag and switches tag and caption.
    // With a viewer shown, tag and caption switch only when the keys were sent; while the main
    // window is not on the screen yet (the first document at start-up) they are sent, and the
    // caption switched, once it is shown.
    void Button12Click();
    // Whether a fit waits for the main window to be shown.
    bool prizpusobeniCeka() const { return m_ceka; }
    // FormResize: call when the panel changed its size; re-embeds the viewer and fits the whole page.
    void FormResize();

  private:
    // Whether the viewer shown is still the one started here: its process runs and the window
    // is its own. Otherwise the viewer is forgotten (no viewer shown) and false returned.
    bool nas();
    void vloz();
    void uklid_pozdni();
    bool posliPrizpusobeni();
    void prepniTlacitko();
    void cekejNaZobrazeni();
    void dosliCekajici(int pokus);

    ProhlizecOkno m_w;
    OknoId m_okno = 0;
    qint64 m_pid = 0;
    QSize m_velikost;             // the size the viewer window was last given
    std::vector<qint64> m_pozdni; // viewers started whose window did not appear in time
    bool m_ceka = false;          // a fit waits for the main window to be shown
    std::unique_ptr<QObject> m_hlidac; // watches for the main window to be shown
};

} // namespace vorna
