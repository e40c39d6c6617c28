#pragma once
// The embedded PDF viewer: an external viewer process whose top-level window is
// made a child of a panel of the main window.
#include "platform/platforma.h"
#include <QString>
#include <functional>

class QWidget;
class QPushButton;
class QLabel;

namespace vorna {

// What the viewer needs of the main window.
struct ProhlizecOkno {
    QWidget* panel = nullptr;      // Panel8: the viewer window becomes its child
    QPushButton* tlacitko = nullptr; // Button12: "PDF šířka" / "PDF strana", tag in property "tag"
    std::function<void(const QString&)> titulek; // Panel9 caption
};

class Prohlizec {
public:
    explicit Prohlizec(ProhlizecOkno okno);
    ~Prohlizec();

    // UkazPDF: shows the PDF, replacing any viewer shown before. Shows
    // "Nepodařilo se spustit mupdf.exe" when no viewer window appears.
    // Throws Chyba when the PDF cannot be read (page count).
    void UkazPDF(const QString& pdffile);
    // Closes the embedded viewer (close request, waits for it); nothing when none is shown.
    void zavri();
    bool zobrazen() const { return m_okno != 0; }
    OknoId mHWnd() const { return m_okno; }
    // Button12Click: sends Shift+W / Shift+Z by the button's tag.
    void Button12Click();
    // FormResize: the panel changed its size.
    void FormResize();

private:
    ProhlizecOkno m_w;
    OknoId m_okno = 0;
    qint64 m_pid = 0;
};

// The page count text as read from the first "/Count" of the file. Throws Chyba when unreadable.
QString read_page_count(const QString& pdf);

} // namespace vorna
