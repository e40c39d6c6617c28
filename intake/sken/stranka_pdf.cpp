/*
 * Draws an image on a single A4 page and then appends document information to the finished PDF.
 * zapis_stranku_pdf closes the writer before dopln_informace reopens the file to read its trailer
 * and extend it. If either step fails the file is removed.
 */
#include "intake/sken/stranka_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace vorna {

namespace {

// A PDF text string: a literal for plain letters and digits, otherwise UTF-16 (with its byte
// order mark) as hexadecimal.
QByteArray text_pdf(const QString& s) {
    // Parentheses and backslashes would need escaping in a literal, so text with them takes the
    // hexadecimal form.
    static const QRegularExpression prosty(QStringLiteral("^[A-Za-z0-9 .,-]*$"));
    if (prosty.match(s).hasMatch())
        return '(' + s.toLatin1() + ')';
    // The letter U+010D, for example, becomes <feff010d>.
    QByteArray b("\xFE\xFF", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xff));
    }
    return '<' + b.toHex() + '>';
}

// Qt's writer has no author and subject: an incremental update adds a document information
// dictionary with them (readers take the last trailer's /Info).
bool dopln_informace(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray obsah = f.readAll();
    const qsizetype sx = obsah.lastIndexOf("startxref");
    const qsizetype tr = obsah.lastIndexOf("trailer");
    // Without a trailer before the last startxref there is nothing to build on, and the file is
    // left unchanged.
    if (sx < 0 || tr < 0 || tr > sx)
        return false;
    const QByteArray trailer = obsah.mid(tr, sx - tr);
    static const QRegularExpression reSize(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression reRoot(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression reXref(QStringLiteral("startxref\\s+(\\d+)"));
    const QString t = QString::fromLatin1(trailer);
    const auto mSize = reSize.match(t);
    const auto mRoot = reRoot.match(t);
    const auto mXref = reXref.match(QString::fromLatin1(obsah.mid(sx)));
    if (!mSize.hasMatch() || !mRoot.hasMatch() || !mXref.hasMatch())
        return false;
    // /Size is one above the highest object number and so the first free one: with /Size 12 the
    // new object is 12 and the new /Size 13.
    const int cislo = mSize.captured(1).toInt();
    const QByteArray autor = text_pdf(QString::fromUtf16(k_autor_stranky));

    QByteArray dodatek;
    if (!obsah.endsWith('\n'))
        dodatek += '\n';
    // Offsets count from the start of the file: 5000 bytes without a final newline put the object
    // at 5001.
    const qsizetype posun = obsah.size() + dodatek.size();
    dodatek += QByteArray::number(cislo) + " 0 obj\n<<\n/Author " + autor + "\n/Subject " + autor +
               "\n/Creator " + autor + "\n/Producer " + autor + "\n>>\nendobj\n";
    const qsizetype xref = obsah.size() + dodatek.size();
    // A cross-reference entry must be exactly 20 bytes, hence the ten padded digits and the space
    // before the newline.
    dodatek += "xref\n" + QByteArray::number(cislo) + " 1\n" +
               QByteArray::number(posun).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads readers to the older table with the other objects; /Root is repeated because the
    // last trailer must name it.
    dodatek += "trailer\n<<\n/Size " + QByteArray::number(cislo + 1) + "\n/Root " + mRoot.captured(1).toLatin1() +
               "\n/Info " + QByteArray::number(cislo) + " 0 R\n/Prev " + mXref.captured(1).toLatin1() +
               "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    f.seek(obsah.size());
    return f.write(dodatek) == dodatek.size() && f.flush();
}

} // namespace

bool zapis_stranku_pdf(const QImage& stranka, const QString& pdf) {
    // A null image is refused before an existing file is touched.
    if (stranka.isNull())
        return false;
    QFile::remove(pdf);
    bool ok = false;
    {
        QPdfWriter w(pdf);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                    QPageLayout::Millimeter));
        w.setCreator(QString::fromUtf16(k_autor_stranky));
        w.setTitle(QString());
        // The page at the scan's own resolution, so the picture is not resampled.
        w.setResolution(300);
        QPainter p;
        if (p.begin(&w)) {
            const QRectF plocha(0, 0, w.width(), w.height());
            p.fillRect(plocha, Qt::white);
            // Fits the image without distortion and centres it: on a page of 2480 by 3508 dots,
            // 1240 by 1500 pixels become 2480 by 3000, with 254 dots free above and below.
            QSizeF velikost = QSizeF(stranka.size()).scaled(plocha.size(), Qt::KeepAspectRatio);
            const QRectF cil((plocha.width() - velikost.width()) / 2, (plocha.height() - velikost.height()) / 2,
                             velikost.width(), velikost.height());
            p.drawImage(cil, stranka);
            ok = p.end();
        }
    }
    if (ok)
        ok = dopln_informace(pdf);
    if (!ok)
        QFile::remove(pdf);
    return ok;
}

} // namespace vorna
