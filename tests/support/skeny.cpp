/*
 * Turns a text PDF into a picture-only one by running outside programs in turn, with files in the
 * caller's folder passed from one to the next. naskenuj has mutool write a grey PNG per page,
 * builds one convert command line per page from the options and hands the finished pictures, in
 * page order, to img2pdf. The random draws come from seeded generators, so the same seed and
 * options give the same distortions. nahodny_sken draws such options and popis_skenu words them
 * for messages.
 */
#include "tests/support/skeny.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vorna::test {

namespace {

// Runs a program without a shell, so brackets and percent signs in the arguments need no quoting.
// One that cannot start, crashes, returns a code other than 0 or takes over two minutes ends in an
// exception carrying its output, errors included.
void spust(const QString& program, const QStringList& argumenty) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, argumenty);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("failed: " + program.toStdString() + " " + argumenty.join(u' ').toStdString() +
                                 ": " + p.readAll().toStdString());
}

// ImageMagick's own convert (the one on the path may be a stand-in that passes calls on to it).
QString convert() {
    if (QFileInfo::exists(u"/usr/bin/convert"_s))
        return u"/usr/bin/convert"_s;
    return QStandardPaths::findExecutable(u"convert"_s);
}

} // namespace

QString popis_skenu(const VolbySkenu& v) {
    QStringList c{u"%1 dpi"_s.arg(v.dpi)};
    if (v.otoceni)
        c << u"%1°"_s.arg(v.otoceni);
    if (v.sklon != 0)
        c << u"sklon %1°"_s.arg(v.sklon, 0, 'f', 1);
    if (v.rozmazani > 0)
        c << u"rozmazání %1"_s.arg(v.rozmazani, 0, 'f', 1);
    if (v.perspektiva)
        c << u"perspektiva"_s;
    if (v.svetlo)
        c << u"nerovné světlo"_s;
    if (v.jpeg)
        c << u"JPEG"_s;
    return c.join(u", "_s);
}

VolbySkenu nahodny_sken(quint32 seminko) {
    // The altered seed keeps these draws apart from those naskenuj makes from the same seminko.
    // The order of the draws counts: one added or moved changes the later options of every seed.
    QRandomGenerator g(seminko ^ 0x5ca9u);
    VolbySkenu v;
    v.dpi = g.bounded(2) ? 300 : 200;
    v.otoceni = int(g.bounded(4)) * 90;
    // Steps of a tenth from -3.0° to 3.0°: a draw of 45 gives 1.5°.
    v.sklon = (g.bounded(61) - 30) / 10.0;
    v.sum = 0.1 + g.bounded(30) / 100.0;
    v.rozmazani = g.bounded(3) == 0 ? 0.6 : 0;
    if (g.bounded(3) == 0) {
        v.perspektiva = true;
        v.svetlo = true;
        v.jpeg = true;
    }
    return v;
}

void naskenuj(const QString& textovePdf, const QString& pdf, const VolbySkenu& v, quint32 seminko,
              const QString& slozka) {
    const QString dpi = QString::number(v.dpi);
    const QString vzor = QDir(slozka).filePath(u"sken-strana%d.png"_s);
    // The pages of an earlier document in the folder are no pages of this one.
    const auto uklid = [&slozka] {
        for (const QString& n : QDir(slozka).entryList({u"sken-strana*.png"_s, u"sken-hotovo*"_s}, QDir::Files))
            QFile::remove(QDir(slozka).filePath(n));
    };
    // The loop below takes pages until a number is missing, so page 3 left from a longer document
    // would be joined to one of two pages.
    uklid();
    spust(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-r"_s, dpi, u"-c"_s, u"gray"_s, u"-o"_s, vzor, textovePdf});
    QStringList strany;
    QRandomGenerator g(seminko);
    for (int s = 1;; ++s) {
        const QString png = QString(vzor).replace(u"%d"_s, QString::number(s));
        if (!QFileInfo::exists(png))
            break;
        QStringList a{png, u"-background"_s, u"white"_s};
        if (v.perspektiva) {
            // The far (top) edge narrower and off to one side; the sheet keeps its size.
            QProcess id;
            id.start(convert(), {png, u"-format"_s, u"%w %h"_s, u"info:"_s});
            id.waitForFinished(30000);
            const QStringList wh = QString::fromLatin1(id.readAll()).split(u' ');
            const double w = wh.value(0).toDouble(), h = wh.value(1).toDouble();
            // For a sheet 1000 pixels wide, draws of 10 and 25 give uzsi 40 and posun 5, which
            // puts the top corners at x 45 and 965. At the extremes they stay between 10 and 990,
            // inside the sheet.
            const double uzsi = w * (0.03 + g.bounded(40) / 1000.0), posun = w * (g.bounded(41) - 20) / 1000.0;
            a << u"-virtual-pixel"_s << u"white"_s << u"-distort"_s << u"Perspective"_s
              << u"0,0 %1,%2  %3,0 %4,%2  0,%5 0,%5  %3,%5 %3,%5"_s.arg(uzsi + posun)
                     .arg(h * 0.01)
                     .arg(w)
                     .arg(w - uzsi + posun)
                     .arg(h);
        }
        if (v.sklon != 0)
            a << u"-rotate"_s << QString::number(v.sklon) << u"-gravity"_s << u"center"_s;
        if (v.svetlo) {
            // Light falling off from one corner to about half.
            a << u"("_s << u"+clone"_s << u"-sparse-color"_s << u"Barycentric"_s
              << u"0,0 gray(100%%) %w,%h gray(%1%%)"_s.arg(45 + g.bounded(15)) << u")"_s << u"-compose"_s
              << u"multiply"_s << u"-composite"_s;
        }
        if (v.rozmazani > 0)
            a << u"-blur"_s << u"0x%1"_s.arg(v.rozmazani);
        // The page number goes into the seed, so pages differ in their noise yet repeat from run
        // to run: seed 123456 gives 23458 on page 2.
        if (v.sum > 0)
            a << u"-seed"_s << QString::number(seminko % 100000 + quint32(s)) << u"-attenuate"_s << QString::number(v.sum)
              << u"+noise"_s << u"Gaussian"_s;
        if (v.otoceni)
            a << u"-rotate"_s << QString::number(v.otoceni);
        const QString vystup = QDir(slozka).filePath(u"sken-hotovo%1.%2"_s.arg(s).arg(v.jpeg ? u"jpg"_s : u"png"_s));
        a << u"-colorspace"_s << u"Gray"_s << u"-depth"_s << u"8"_s << u"-units"_s << u"PixelsPerInch"_s << u"-density"_s
          << dpi;
        if (v.jpeg)
            a << u"-quality"_s << u"80"_s;
        else
            a << u"-type"_s << u"Grayscale"_s;
        a << vystup;
        spust(convert(), a);
        strany << vystup;
    }
    if (strany.isEmpty())
        throw std::runtime_error("mutool rendered no page of " + textovePdf.toStdString());
    spust(u"img2pdf"_s, QStringList{u"-o"_s, pdf} + strany);
    uklid();
}

} // namespace vorna::test
