/*
 * Turns a scanned PDF page into a grey picture and gets text lines and QR code texts from it. The
 * page is rendered to a PNG first; the other two functions each read such a picture through an
 * outside program. All three run their program through vystup_programu, which throws Chyba when it
 * cannot start, outlives casMs or ends with an exit code that is not accepted. Text positions come
 * out right only for a picture rendered at k_dpiStranky.
 */
#include "core/recognition/ocr.h"
#include "core/common/chyba.h"
#include "core/common/kodovani.h"
#include "core/tools/nastroje.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace vorna {

QString vykresli_stranu(const QString& pdf, int strana, const QString& slozka, int casMs) {
    QString mutool = cesta_nastroje(Nastroj::Extraktor);
    if (mutool.isEmpty())
        mutool = u"mutool"_s;
    const QString png = QDir(slozka).filePath(u"strana%1.png"_s.arg(strana));
    vystup_programu(mutool,
                    {u"draw"_s, u"-q"_s, u"-r"_s, QString::number(k_dpiStranky), u"-c"_s, u"gray"_s, u"-o"_s, png, pdf,
                     QString::number(strana)},
                    casMs, u"Vykreslení strany %1 PDF %2"_s.arg(QString::number(strana), QDir::toNativeSeparators(pdf)));
    // An accepted exit code alone does not prove that the picture was written, and the callers
    // need a path that exists.
    if (!QFileInfo::exists(png))
        throw Chyba(u"Vykreslení strany %1 PDF %2 nic nezapsalo."_s.arg(QString::number(strana),
                                                                         QDir::toNativeSeparators(pdf)));
    return png;
}

QList<RadekTextu> ocr_obrazku(const QString& png, int strana, int casMs) {
    const QString tesseract = QStandardPaths::findExecutable(u"tesseract"_s);
    if (tesseract.isEmpty())
        throw Chyba(u"Text naskenované strany nelze rozpoznat: program tesseract (balíček tesseract-ocr s "
                    u"tesseract-ocr-ces) není nainstalován."_s);
    const QByteArray tsv = vystup_programu(tesseract, {png, u"stdout"_s, u"-l"_s, u"ces"_s, u"tsv"_s}, casMs,
                                           u"Rozpoznání textu naskenované strany"_s);
    // level page block par line word left top width height conf text: words (level 5) joined into
    // their lines; a wide gap between two words of a line (two columns that Tesseract read as one
    // line) starts a line of its own, as the text layer gives them.
    QList<RadekTextu> v;
    std::tuple<int, int, int> posledni{-1, -1, -1};
    // Pixels to PDF points: at 300 dpi the factor is 0.24, so a word 500 pixels from the left edge
    // starts at 120 points.
    const double naBody = 72.0 / k_dpiStranky;
    for (const QString& r : split_lines(QString::fromUtf8(tsv))) {
        const QStringList c = r.split(u'\t');
        if (c.size() < 12 || c[0] != u"5"_s || c[11].trimmed().isEmpty())
            continue;
        const std::tuple<int, int, int> k{c[2].toInt(), c[3].toInt(), c[4].toInt()};
        const double x0 = c[6].toInt() * naBody, y0 = c[7].toInt() * naBody;
        const double x1 = x0 + c[8].toInt() * naBody, y1 = y0 + c[9].toInt() * naBody;
        if (k == posledni && !v.isEmpty()) {
            RadekTextu& l = v.last();
            const double mezera = x0 - l.x1;
            // The limit grows with the taller of the word and the line so far: at 10 points high,
            // a gap of 24 points still joins and one of 25 starts a new line.
            if (mezera < 2.5 * std::max(y1 - y0, l.y1 - l.y0)) {
                l.text += u' ' + c[11].trimmed();
                l.x1 = std::max(l.x1, x1);
                l.y0 = std::min(l.y0, y0);
                l.y1 = std::max(l.y1, y1);
                continue;
            }
        }
        // After a wide gap the key stays the same, so the next words of that Tesseract line are
        // measured against the new piece.
        posledni = k;
        v << RadekTextu{c[11].trimmed(), x0, y0, x1, y1, strana};
    }
    return v;
}

QList<QStringList> qr_na_obrazku(const QString& png, int casMs) {
    const Proces p = prikaz_ctecka_kodu(png);
    // Exit code 4: no code on the picture.
    const QByteArray b = vystup_programu(p.program, p.argumenty, casMs, u"Čtení QR kódu naskenované strany"_s, {0, 4});
    QList<QStringList> kody;
    for (const QString& r : split_lines(text_vystupu(b)))
        if (!r.trimmed().isEmpty())
            kody << QStringList{r};
    return kody;
}

} // namespace vorna
