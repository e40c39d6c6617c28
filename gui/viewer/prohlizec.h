#pragma once
// The PDF viewer inside the main window: Qt's PDF widget (QtPdf, PDFium) in a panel of the window.
// The document is read into memory and the file closed again at once, so the file is never held
// open while saving stamps or moves it; the pages are drawn off the window thread.
#include "core/viewer/proces_prohlizece.h"
#include <QByteArray>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QBuffer;
class QPushButton;
class QWidget;

namespace vorna {

// What the viewer needs of the main window.
struct ProhlizecOkno {
    QWidget* panel = nullptr;        // Panel8: the view fills it
    QPushButton* tlacitko = nullptr; // Button12: "PDF šířka" / "PDF strana", tag in property "tag"
    std::function<void(const QString&)> titulek; // Panel9 caption
};

class Prohlizec {
  public:
    explicit Prohlizec(ProhlizecOkno okno);
    ~Prohlizec();

    // UkazPDF: shows the PDF, replacing the one shown before, and fits it by the button's tag
    // (Button12Click). A file that cannot be shown (damaged, cut short, not a PDF, too large)
    // loads without a preview and a message names it. Throws Chyba when the file cannot be read.
    void UkazPDF(const QString& pdffile);
    // Stops showing the document; the panel shows its placeholder again.
    void zavri();
    bool zobrazen() const;
    // The pages of the document shown, 0 when none is shown.
    int pocetStran() const;
    // Button12Click: fits the page width (tag 0) or the whole page (tag 1), then switches tag and
    // caption. Without a document only the caption switches.
    void Button12Click();
    // FormResize: the panel changed its size; a document shown is fitted as a whole page.
    void FormResize();
    // The view inside the panel, made with the first document (nullptr before).
    QPdfView* pohled() const { return m_pohled; }

    // The largest file shown; a larger one loads without a preview.
    static constexpr qint64 k_nejvetsi = qint64(512) * 1024 * 1024;

  private:
    void vytvorPohled();
    // Loads the read file into the viewer's document; the message when it cannot be shown.
    QString nactiDokument(const QString& pdffile, const QByteArray& data);
    // A message of the viewer, shown over the window drawn anew.
    void ohlasChybu(const QString& zprava);
    void prepniTlacitko();

    ProhlizecOkno m_w;
    QPointer<QPdfView> m_pohled;       // child of the panel
    QPointer<QPdfDocument> m_dokument; // child of the view
    std::unique_ptr<QBuffer> m_buffer; // the document's bytes while it is shown
    QByteArray m_data;
};

// The message for a file the viewer cannot show.
QString zprava_poskozeneho_pdf(const QString& pdffile);

} // namespace vorna
