/*
 * Builds a complete one-page PDF in memory and writes it in one go. zakoduj turns the image into a
 * picture stream and its dictionary, and zapis_stranku_pdf places the picture on the page and adds
 * the objects, the offset table and the trailer. The objects refer to each other by fixed numbers,
 * so they must be added in the order used here.
 */
#include "core/scan/stranka_pdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QSaveFile>
#include <QVector>

namespace vorna {

namespace {

constexpr int k_sirka_pt = 595; // A4 portrait in points
constexpr int k_vyska_pt = 842;

// The number of colour components of a JPEG (its frame header); 0 when none is found.
int slozky_jpeg(const QByteArray& j) {
    const auto b = [&](qsizetype i) { return uchar(j[i]); };
    qsizetype i = 2; // after the start-of-image marker
    // The component count lies 9 bytes after the start of a frame header, so every read below
    // stays inside the data.
    while (i + 9 < j.size()) {
        if (b(i) != 0xFF)
            return 0;
        const uchar m = b(i + 1);
        if (m == 0xFF) {
            ++i;
            continue;
        }
        // Frame headers have markers C0 to CF, except C4, C8 and CC, which mean something else.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
            return b(i + 9);
        // The length counts its own two bytes but not the marker: a segment of length 16 at offset
        // 2 leads to offset 20.
        i += 2 + ((qsizetype(b(i + 2)) << 8) | b(i + 3));
    }
    return 0;
}

struct Obrazek {
    QByteArray slovnik; // the image dictionary without /Length
    QByteArray data;
};

// A page of two colours as 1-bit samples, else a JPEG of quality 95.
bool zakoduj(const QImage& stranka, Obrazek& o) {
    const QByteArray rozmer = "/Width " + QByteArray::number(stranka.width()) + " /Height " +
                              QByteArray::number(stranka.height());
    if (stranka.depth() == 1) {
        const QImage m = stranka.convertToFormat(QImage::Format_Mono);
        // In DeviceGray a 1 bit is white. When colour 1 is the darker one, the /Decode entry below
        // turns the meaning round and the bits can stay as they are.
        const bool jednaCerna = m.colorCount() == 2 && qGray(m.color(1)) < qGray(m.color(0));
        const int bajty = (m.width() + 7) / 8;
        o.data.reserve(qsizetype(bajty) * m.height());
        for (int y = 0; y < m.height(); ++y)
            o.data.append(reinterpret_cast<const char*>(m.constScanLine(y)), bajty);
        o.slovnik = "/Type /XObject /Subtype /Image " + rozmer + " /ColorSpace /DeviceGray /BitsPerComponent 1" +
                    (jednaCerna ? QByteArray(" /Decode [1 0]") : QByteArray());
        return true;
    }
    const bool sedy = stranka.format() == QImage::Format_Grayscale8 ||
                      stranka.format() == QImage::Format_Grayscale16 ||
                      (stranka.format() == QImage::Format_Indexed8 && stranka.isGrayscale());
    const QImage zdroj = stranka.convertToFormat(sedy ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    QBuffer b(&o.data);
    b.open(QIODevice::WriteOnly);
    if (!zdroj.save(&b, "JPG", 95))
        return false;
    // The colour space is taken from the finished JPEG, not from the image asked for, as a
    // mismatch would make the picture unreadable.
    const int slozky = slozky_jpeg(o.data);
    if (slozky != 1 && slozky != 3)
        return false;
    o.slovnik = "/Type /XObject /Subtype /Image " + rozmer + " /ColorSpace " +
                (slozky == 1 ? QByteArray("/DeviceGray") : QByteArray("/DeviceRGB")) +
                " /BitsPerComponent 8 /Filter /DCTDecode";
    return true;
}

// Fixed notation, because PDF numbers allow no exponent.
QByteArray cislo(double x) {
    return QByteArray::number(x, 'f', 3);
}

} // namespace

bool zapis_stranku_pdf(const QImage& stranka, const QString& pdf) {
    if (stranka.isNull())
        return false;
    Obrazek obr;
    if (!zakoduj(stranka, obr))
        return false;

    // Scaled to fill the page, proportions kept, centred; the page is painted white first.
    const double meritko = qMin(double(k_sirka_pt) / stranka.width(), double(k_vyska_pt) / stranka.height());
    const double w = stranka.width() * meritko, h = stranka.height() * meritko;
    const QByteArray obsah = "1 g 0 0 " + QByteArray::number(k_sirka_pt) + ' ' + QByteArray::number(k_vyska_pt) +
                             " re f\nq " + cislo(w) + " 0 0 " + cislo(h) + ' ' + cislo((k_sirka_pt - w) / 2) + ' ' +
                             cislo((k_vyska_pt - h) / 2) + " cm /Im0 Do Q\n";
    // Inserted without escaping, so the constant must stay free of parentheses and backslashes.
    const QByteArray autor = "(" + QString::fromUtf16(k_autor_stranky).toLatin1() + ")";

    QByteArray v("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QVector<qsizetype> polohy;
    auto objekt = [&](const QByteArray& telo) {
        // The offset is noted before the object is added; its place in the list gives the object
        // number, starting at 1.
        polohy << v.size();
        v += QByteArray::number(polohy.size()) + " 0 obj\n" + telo + "\nendobj\n";
    };
    auto proud = [&](const QByteArray& slovnik, const QByteArray& data) {
        polohy << v.size();
        v += QByteArray::number(polohy.size()) + " 0 obj\n<< " + slovnik + " /Length " +
             QByteArray::number(data.size()) + " >>\nstream\n";
        v += data;
        v += "\nendstream\nendobj\n";
    };
    v.reserve(obr.data.size() + 2048);
    objekt("<< /Type /Catalog /Pages 2 0 R >>");
    objekt("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(k_sirka_pt) + ' ' +
           QByteArray::number(k_vyska_pt) + "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>");
    proud(obr.slovnik, obr.data);
    proud({}, obsah);
    objekt("<< /Author " + autor + " /Subject " + autor + " /Creator " + autor + " /Producer " + autor + " >>");
    // Readers find the table by this offset, so it's taken before the table is added.
    const qsizetype xref = v.size();
    // The size is one more than the object count because of the free entry 0. Each entry must be
    // exactly 20 bytes, hence the space before the line end.
    v += "xref\n0 " + QByteArray::number(polohy.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : polohy)
        v += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    v += "trailer\n<< /Size " + QByteArray::number(polohy.size() + 1) + " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";

    QSaveFile f(pdf);
    // Without commit the target stays untouched, so a short write never replaces an existing file.
    return f.open(QIODevice::WriteOnly) && f.write(v) == v.size() && f.commit();
}

} // namespace vorna
