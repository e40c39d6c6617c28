#pragma once
// PDF fixtures written at test time with the exact boxes, rotation, inheritance and content a case
// needs, and what mutool shows of them.
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace vorna::test {

struct StranaPdf {
    QString text;           // drawn in black Helvetica near the lower left corner of the box
    QString mediaBox = QStringLiteral("0 0 595.28 841.89");
    QString cropBox;        // none when empty
    int otoceni = 0;        // /Rotate; 0 writes none
    QString predText;       // content before the text (e.g. a changed graphics state left behind)
};

struct DokumentPdf {
    QList<StranaPdf> strany;
    // /MediaBox, /CropBox, /Rotate and /Resources written on the page tree's root instead of the
    // pages (taken from the first page)
    bool zdedene = false;
};

// Writes the PDF with a correct cross-reference table.
void zapis_pdf(const DokumentPdf& d, const QString& cesta);
// A PDF of `strany` pages with the texts "Strana 1", "Strana 2", … (or `predpona` + number).
void jednoduche_pdf(const QString& cesta, int strany, const QString& predpona = QStringLiteral("Strana "));

// Page `strana` rendered by mutool at 72 dpi (one pixel a point).
QImage vykresli(const QString& pdf, int strana);
// Text of page `strana` as mutool extracts it, trimmed.
QString text_strany(const QString& pdf, int strana);
// The bounding box of the bluish pixels (blue clearly above red and green); null when none.
QRect modre_pixely(const QImage& obr);
bool modry(QRgb p);

// Puts a stamping program in place of "razitko" of the program folder `slozka` (the real one
// moves beside it as "razitko-skutecne"): as a worker (razitko --sluzba) it serves each request by
// running the real program, but hangs on a PDF whose name begins with "visi" and dies (exit code
// 3) on one that begins with "pada", each after it began its stamped copy under a temporary name.
void zaludne_razitko(const QString& slozka);

} // namespace vorna::test
