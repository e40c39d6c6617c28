#pragma once
// The embedded PDF viewer: an external viewer process whose top-level window is
// made a child of a panel of the main window.
#include "platform/platforma.h"
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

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
    ~Prohlizec(); // closes the viewer

    // UkazPDF: shows the PDF, replacing any viewer shown before. Shows
    // "Nepodařilo se spustit mupdf.exe" when no viewer window appears (where other programs'
    // windows cannot be embedded, no viewer is started and the message says so on a second line).
    // Throws Chyba when the PDF cannot be read (page count).
    void UkazPDF(const QString& pdffile);
    // Closes the embedded viewer (close request, waits for it); nothing when none is shown.
    // A viewer that ended by itself is forgotten here, in Button12Click and FormResize: its
    // window is then neither closed, resized nor sent keys.
    void zavri();
    bool zobrazen() const { return m_okno != 0; }
    OknoId mHWnd() const { return m_okno; }
    qint64 pid() const { return m_pid; }
    // Button12Click: sends Shift+W / Shift+Z by the button's tag and switches tag and caption.
    void Button12Click();
    // FormResize: call when the panel changed its size; re-embeds the viewer and fits the whole page.
    void FormResize();

  private:
    // Whether the viewer shown is still the one started here: its process runs and the window
    // is its own. Otherwise the viewer is forgotten (no viewer shown) and false returned.
    bool nas();
    void vloz();
    void uklid_pozdni();

    ProhlizecOkno m_w;
    OknoId m_okno = 0;
    qint64 m_pid = 0;
    QSize m_velikost;             // the size the viewer window was last given
    std::vector<qint64> m_pozdni; // viewers started whose window did not appear in time
};

// start_viewer: starts the viewer and returns its top-level window once it is shown (at most
// 2000 ms later, without processing window events); 0 when it did not start or no window
// appeared (the process then keeps running). `pid` receives the process id (0 when not started).
OknoId start_viewer(const Proces& p, qint64& pid);
// find_process_window: the process's first top-level window, or 0.
OknoId find_process_window(qint64 pid);

// The page count text as read from the first "/Count" of the file; empty when the file holds
// no "/Count". Throws Chyba when unreadable.
QString read_page_count(const QString& pdf);

// Ends the viewers left running by an earlier run of the program (every process of the user
// with the viewer's executable name). Returns how many were ended.
int ukonci_stare_prohlizece();

} // namespace vorna
