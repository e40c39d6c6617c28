/*
 * Draws a short text in a coloured frame, stores it as a PNG, and has an external program produce
 * a stamped copy of a PDF. The picture is not handed to orazitkuj, which passes on only the
 * position and the PDF, so storing it is a separate step. Failure to store the picture is reported
 * by a false result, failure to stamp by an exception.
 */
#include "core/register/razitko.h"
#include "core/common/soubory.h"
#include "core/tools/nastroje.h"
#include "core/pdf/pdf.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

constexpr double k_dpi = 96; // the screen resolution the stamp's size in points refers to

// The name is appended as it is, so program_folder() has to end with a separator.
QString v_programove_slozce(const QString& soubor) {
    return QDir::isAbsolutePath(soubor) ? soubor : program_folder() + soubor;
}

} // namespace

// The first installed font of the list wins; the picture's size follows from the font's measures
// and can differ between workstations.
QString pismo_razitka() {
    const QStringList rodiny = QFontDatabase::families();
    for (const QString& p : {u"Tahoma"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s})
        if (rodiny.contains(p, Qt::CaseInsensitive))
            return p;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Anything but exactly "blue" gives red, an empty value included.
QColor barva_razitka(const QString& barva) {
    if (barva == u"blue"_s)
        return QColor(0, 0, 255);
    return QColor(255, 0, 0);
}

QString text_razitka(const QDate& datum) { return datum.toString(u"dd.MM.yyyy"_s); }

QImage obrazek_razitka(const QString& text, const QString& barva, int velikost) {
    // Dots per metre, an inch being 0.0254 m: 96 / 0.0254 rounds to 3780.
    const int dpm = qRound(k_dpi / 0.0254);
    QFont pismo(pismo_razitka());
    pismo.setPointSize(velikost);
    pismo.setWeight(QFont::Normal);
    pismo.setItalic(false);

    // Point sizes turn into pixels by the device's resolution, so the text is measured on an image
    // with the same resolution as the final one.
    QImage mereni(1, 1, QImage::Format_RGB32);
    mereni.setDotsPerMeterX(dpm);
    mereni.setDotsPerMeterY(dpm);
    const QFontMetrics m(pismo, &mereni);
    const int w = m.horizontalAdvance(text);
    const int h = m.height();

    // A text of 80 by 20 pixels gives an image of 84 by 24.
    QImage obr(w + 4, h + 4, QImage::Format_RGB32);
    obr.setDotsPerMeterX(dpm);
    obr.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels until it is filled.
    obr.fill(QColor(255, 255, 255));
    const QColor c = barva_razitka(barva);
    QPainter p(&obr);
    p.setFont(pismo);
    QPen pero(c, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pero);
    p.setBrush(Qt::NoBrush);
    // the pen's middle on (2, 2) .. (w + 3, h + 3): two pixels from (1, 1) to (w + 4, h + 4)
    p.drawRect(QRectF(2, 2, w + 1, h + 1));
    p.setRenderHint(QPainter::TextAntialiasing);
    // drawText takes the baseline, hence the ascent added to the top edge.
    p.drawText(QPointF(2, 2 + m.ascent()), text);
    p.end();
    return obr;
}

bool uloz_razitko(const QString& soubor, const QString& text, const QString& barva, int velikost) {
    const QString cesta = v_programove_slozce(soubor);
    // The old picture goes first, so a failure below cannot leave it to be taken for the new one.
    if (QFile::exists(cesta) && !QFile::remove(cesta))
        return false;
    const QImage obr = obrazek_razitka(text, barva, velikost);
    QSaveFile f(cesta);
    // QSaveFile puts the file in place only at commit, so a failed save leaves no partial PNG.
    return f.open(QIODevice::WriteOnly) && obr.save(&f, "PNG") && f.commit();
}

// Measured on page 1 only: a page of 595.3 by 841.9 gives x 465 and y 811.
PoziceRazitka pozice_razitka(const QString& pdf) {
    const VelikostStrany s = velikost_strany(pdf, 1);
    return {static_cast<int>(std::floor(s.sirka)) - 130, static_cast<int>(std::floor(s.vyska)) - 30};
}

QString orazitkuj(const QString& pdf, const PoziceRazitka& pozice) {
    const QString vystup = cesta_orazitkovaneho(pdf);
    if (vystup.isEmpty())
        throw Chyba(u"Soubor %1 nelze orazítkovat: název neobsahuje .pdf"_s.arg(pdf));
    // With the old copy gone, a file found after the run must come from this run.
    if (QFile::exists(vystup) && !QFile::remove(vystup))
        throw Chyba(u"Starou orazítkovanou kopii %1 nelze smazat."_s.arg(vystup));
    const Proces p = prikaz_razitko(pozice.x, pozice.y, pdf);
    try {
        if (!start_process(p, true))
            throw Chyba(u"Program pro razítko (%1) nelze spustit."_s.arg(p.program));
    } catch (const ChybaLhuty& e) {
        QFile::remove(vystup); // a copy cut off at the limit is no stamped copy
        throw Chyba(u"Razítko se nepodařilo vložit: %1"_s.arg(e.zprava()));
    }
    if (!QFile::exists(vystup))
        throw Chyba(u"Razítko se nepodařilo vložit: soubor %1 nevznikl."_s.arg(vystup));
    // The copy must be readable and have as many pages as the original. A mismatch is thrown into
    // the handler below, which deletes the copy and adds the common message.
    try {
        const int puvodne = pocet_stran_pdf(pdf);
        const int stran = pocet_stran_pdf(vystup);
        if (stran != puvodne)
            throw Chyba(u"orazítkovaná kopie má %1 stran místo %2"_s.arg(stran).arg(puvodne));
    } catch (const Chyba& e) {
        QFile::remove(vystup);
        throw Chyba(u"Razítko se nepodařilo vložit: %1"_s.arg(e.zprava()));
    }
    return vystup;
}

} // namespace vorna
