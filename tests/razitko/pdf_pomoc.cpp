/*
 * Builds small PDFs from page descriptions and uses mutool to turn the pages of a PDF into pixels
 * or text that tests can compare. The document writer only assembles object bodies in a fixed
 * order and leaves the file itself to zapis_pdf_objekty. The rendering side goes through spust,
 * and the blue-pixel search expects the 32-bit images that rendering returns. The last function
 * swaps the stamping program for a script that can hang or die on demand.
 */
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vorna::test {

namespace {

QByteArray stranka(const StranaPdf& s, bool zdedene, int obsah, int font, int rodic) {
    QByteArray d = "<< /Type /Page /Parent " + QByteArray::number(rodic) + " 0 R /Contents " +
                   QByteArray::number(obsah) + " 0 R";
    // An inheriting page gets only its parent and contents, so a reader has to climb to the page
    // tree for the boxes, rotation and font.
    if (!zdedene) {
        d += " /MediaBox [" + s.mediaBox.toLatin1() + "]";
        if (!s.cropBox.isEmpty())
            d += " /CropBox [" + s.cropBox.toLatin1() + "]";
        if (s.otoceni != 0)
            d += " /Rotate " + QByteArray::number(s.otoceni);
        d += " /Resources << /Font << /F1 " + QByteArray::number(font) + " 0 R >> >>";
    }
    return d + " >>";
}

} // namespace

void zapis_pdf(const DokumentPdf& d, const QString& cesta) {
    // objects: 1 catalog, 2 page tree, 3 font, then a page and its content for each page
    QList<QByteArray> objekty;
    const int n = static_cast<int>(d.strany.size());
    QByteArray kids;
    // References rely on position in objekty: page i is object 4 + 2i and its content 5 + 2i, so
    // two pages give 4, 5, 6, 7. Appending anything in between shifts them all.
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objekty << "<< /Type /Catalog /Pages 2 0 R >>";
    QByteArray strom = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n);
    if (d.zdedene) {
        // Inheritance needs at least one page. Later pages' own boxes and rotation are not
        // written, yet still place their text below.
        const StranaPdf& s = d.strany.front();
        strom += " /MediaBox [" + s.mediaBox.toLatin1() + "]";
        if (!s.cropBox.isEmpty())
            strom += " /CropBox [" + s.cropBox.toLatin1() + "]";
        if (s.otoceni != 0)
            strom += " /Rotate " + QByteArray::number(s.otoceni);
        strom += " /Resources << /Font << /F1 3 0 R >> >>";
    }
    objekty << strom + " >>";
    objekty << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < n; ++i) {
        const StranaPdf& s = d.strany[i];
        objekty << stranka(s, d.zdedene, 5 + 2 * i, 3, 2);
        // The text starts 40 points in from the corner of the visible box: "100 200 712 992" gives
        // 140 240.
        const QStringList box = (s.cropBox.isEmpty() ? s.mediaBox : s.cropBox).split(u' ');
        const QByteArray x = QByteArray::number(box.value(0).toDouble() + 40);
        const QByteArray y = QByteArray::number(box.value(1).toDouble() + 40);
        // No q/Q encloses predText, so any state it changes also affects the text.
        const QByteArray obsah =
            s.predText.toLatin1() + "\nBT /F1 24 Tf " + x + " " + y + " Td (" + s.text.toLatin1() + ") Tj ET\n";
        objekty << "<< /Length " + QByteArray::number(obsah.size()) + " >>\nstream\n" + obsah + "endstream";
    }
    zapis_pdf_objekty(cesta, objekty);
}

void jednoduche_pdf(const QString& cesta, int strany, const QString& predpona) {
    DokumentPdf d;
    for (int i = 1; i <= strany; ++i)
    {
        StranaPdf s;
        s.text = predpona + QString::number(i);
        d.strany << s;
    }
    zapis_pdf(d, cesta);
}

QImage vykresli(const QString& pdf, int strana) {
    // The folder goes away on return; the image has been read into memory by then.
    QTemporaryDir dir;
    const QString png = dir.filePath(u"strana.png"_s);
    spust(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-r"_s, u"72"_s, u"-o"_s, png, pdf, QString::number(strana)});
    QImage obr(png);
    if (obr.isNull())
        throw std::runtime_error("mutool drew no page");
    // One QRgb per pixel is what modre_pixely's cast relies on.
    return obr.convertToFormat(QImage::Format_RGB32);
}

QString text_strany(const QString& pdf, int strana) {
    return QString::fromUtf8(
               spust(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-F"_s, u"txt"_s, u"-o"_s, u"-"_s, pdf, QString::number(strana)}))
        .trimmed();
}

// White, grey and black give 0 and pure blue 255; a pale (215, 215, 255) gives exactly 40 and does
// not count.
bool modry(QRgb p) { return qBlue(p) - std::max(qRed(p), qGreen(p)) > 40; }

QRect modre_pixely(const QImage& obr) {
    QRect r;
    for (int y = 0; y < obr.height(); ++y) {
        const QRgb* radek = reinterpret_cast<const QRgb*>(obr.constScanLine(y));
        for (int x = 0; x < obr.width(); ++x)
            if (modry(radek[x]))
                r |= QRect(x, y, 1, 1);
    }
    return r;
}

void zaludne_razitko(const QString& slozka) {
    const QString razitko = slozka + u"/razitko"_s;
    // Moving comes first, since the script takes over the same path. A second call on one folder
    // throws, because rename does not overwrite.
    if (!QFile::rename(razitko, slozka + u"/razitko-skutecne"_s))
        throw std::runtime_error("no stamping program to replace");
    // A request is NUL-ended arguments closed by an empty one, with the PDF last; the answer is
    // code, tab, messages, NUL. Using exec for sleep keeps the worker's process id, so killing the
    // worker leaves no sleeping child.
    zapis(razitko, "#!/bin/bash\n"
                   "skutecne=\"$(dirname \"$0\")/razitko-skutecne\"\n"
                   "[ \"$1\" = --sluzba ] || exec \"$skutecne\" \"$@\"\n"
                   "while :; do\n"
                   "  a=()\n"
                   "  while :; do IFS= read -r -d '' x || exit 0; [ -z \"$x\" ] && break; a+=(\"$x\"); done\n"
                   "  case \"$(basename \"${a[-1]}\")\" in visi*) : > \"${a[-1]%.pdf}_stamped.pdf.7.tmp\"; exec sleep 600;;\n"
                   "    pada*) : > \"${a[-1]%.pdf}_stamped.pdf.8.tmp\"; exit 3;; esac\n"
                   "  zprava=$(\"$skutecne\" \"${a[@]}\" 2>&1); kod=$?\n"
                   "  printf '%d\\t%s\\0' \"$kod\" \"$zprava\"\n"
                   "done\n");
    if (!QFile::setPermissions(razitko, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("the stamping program cannot be made executable");
}

} // namespace vorna::test
