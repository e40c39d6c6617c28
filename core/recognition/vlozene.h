#pragma once
// What a PDF carries besides its pages: the files embedded in it (the document's list of embedded
// files and the file attachment annotations of its pages), and whether its pages hold text and
// pictures; the ZIP container of an ISDOCX invoice.
#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vorna {

struct VlozenySoubor {
    QString nazev;     // the name the PDF gives it (no folder: a name with a folder is refused)
    qint64 velikost;   // decoded size in bytes
    QByteArray obsah;  // read only for invoice files (".isdoc", ".isdocx", ".xml"), else empty
};

struct ObsahPdf {
    QString cesta;             // the PDF
    QList<VlozenySoubor> soubory;
    QStringList upozorneni;    // Czech messages: what was refused and why
    bool precten = false;      // the PDF could be read here; otherwise nothing else is known
    int stran = 0;
    QList<bool> textNaStrance; // per page: fonts in its resources (a text layer)
    QList<bool> obrazNaStrance; // per page: pictures in its resources
    QList<bool> sken;           // per page: a picture without text, at least A6, whose pixels could
                                // fill a quarter of the page at 100 dpi, or a million pixels (a
                                // scanned page, not a lone code)
    QList<QSizeF> velikost;     // per page: its visible box (the crop box) in points
    // Only when a page is a scan: the object numbers of every picture of the file (what the image
    // extractor writes), and per page those of its own pictures and their masks.
    QList<int> obrazky;
    QList<QList<int>> obrazkyStrany;
    QList<bool> kresbaKodu;     // per page: so many filled rectangles that a code may be drawn of them
};

// Limits of what is read from a PDF: far above any real invoice.
constexpr int k_nejvicVlozenych = 50;                  // embedded files considered at all
constexpr qint64 k_nejvetsiVlozeny = 8 * 1024 * 1024;  // decoded bytes of one invoice file

// Reads what the PDF carries. Never throws for a PDF it cannot read (precten stays false); a PDF
// with more than k_nejvicVlozenych files has none read, a file with a folder in its name, or one
// whose decoded data exceed the limit, is left out; each such case adds a message to upozorneni.
ObsahPdf obsah_pdf(const QString& pdf);

// The invoice of an ISDOCX container (a ZIP holding one ".isdoc" beside its attachments): the
// bytes of the one ".isdoc" entry at the root of the archive. Throws Chyba (Czech, naming `popis`)
// for what is no readable ZIP, more than 1000 entries, an entry whose name leaves the archive
// ("..", an absolute path), none or several ".isdoc" entries, a compression other than stored or
// deflate, or an invoice that unpacks to more than k_nejvetsi_xml bytes (counted while unpacking,
// whatever the archive claims).
QByteArray isdoc_z_isdocx(const QByteArray& zip, const QString& popis);

// The largest PDF taken out of an ISDOCX container.
constexpr qint64 k_nejvetsiPdfIsdocx = 64 * 1024 * 1024;

// An ISDOCX container as a document: its invoice and the PDF that shows it.
struct ObsahIsdocx {
    QByteArray isdoc;
    QByteArray pdf;      // empty when the container holds none
    QString nazevPdf;    // its entry's file name (no folder)
};
// The invoice as isdoc_z_isdocx takes it, and the PDF: the supplement the invoice marks as its
// preview (SupplementsList/Supplement with Preview "true"), else the archive's only PDF, else the
// only PDF at its root; none when there is no PDF or several without a mark. Throws as
// isdoc_z_isdocx, and for a PDF that unpacks to more than k_nejvetsiPdfIsdocx bytes.
ObsahIsdocx obsah_isdocx(const QByteArray& zip, const QString& popis);

} // namespace vorna
