// The stamping program: razitko -i stamp.png -l X,Y -p 1 FILE.pdf
// Places the picture onto the page with its lower left corner at (X, Y) points from the lower left
// corner of the page as it is shown (on a page with /Rotate the corner the viewer sees there),
// upright, at 300 dpi, and writes FILE with ".pdf" replaced by "_stamped.pdf".
// Exit code 0 when the stamped copy was written; 1 when stamping failed, 2 for wrong arguments.
// After a failure there is no stamped copy (an older one of that name is removed as well).
#include "tools/razitko/pdf.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int k_chybaRazitka = 1;
constexpr int k_chybaParametru = 2;

void hlaseni(const QString& text) {
    std::fprintf(stderr, "razitko: %s\n", text.toUtf8().constData());
}

int pouziti(const QString& text) {
    hlaseni(text);
    hlaseni(u"použití: razitko -i obrazek.png -l X,Y -p strana soubor.pdf"_s);
    return k_chybaParametru;
}

bool cislo(const QString& text, double& v) {
    bool ok = false;
    v = text.trimmed().toDouble(&ok); // the C locale: a point before decimals
    return ok && !text.trimmed().isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    QString obrazek, poloha, strana, pdf;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString& p = a[i];
        QString* cil = p == u"-i"_s ? &obrazek : p == u"-l"_s ? &poloha : p == u"-p"_s ? &strana : nullptr;
        if (cil) {
            if (i + 1 >= a.size() || !cil->isNull())
                return pouziti(u"parametr %1 bez hodnoty nebo zadán dvakrát"_s.arg(p));
            *cil = a[++i];
        } else if (p.startsWith(u'-') && p.size() > 1) {
            return pouziti(u"neznámý parametr %1"_s.arg(p));
        } else if (!pdf.isNull()) {
            return pouziti(u"zadán více než jeden soubor PDF"_s);
        } else {
            pdf = p;
        }
    }
    if (obrazek.isEmpty() || poloha.isEmpty() || strana.isEmpty() || pdf.isEmpty())
        return pouziti(u"chybí obrázek, poloha, strana nebo soubor PDF"_s);
    const QStringList xy = poloha.split(u',');
    double x = 0, y = 0;
    if (xy.size() != 2 || !cislo(xy[0], x) || !cislo(xy[1], y))
        return pouziti(u"poloha %1 není ve tvaru X,Y"_s.arg(poloha));
    bool ok = false;
    const int cisloStrany = strana.toInt(&ok);
    if (!ok || cisloStrany < 1)
        return pouziti(u"strana %1 není kladné celé číslo"_s.arg(strana));
    const QString vystup = vorna::cesta_orazitkovaneho(pdf);
    if (vystup.isEmpty())
        return pouziti(u"název souboru %1 neobsahuje .pdf"_s.arg(pdf));

    try {
        vorna::orazitkuj_pdf(pdf, obrazek, x, y, cisloStrany, vystup);
    } catch (const vorna::Chyba& e) {
        QFile::remove(vystup); // no stamped copy of an earlier run is taken for this one
        hlaseni(e.zprava());
        return k_chybaRazitka;
    } catch (const std::exception& e) {
        QFile::remove(vystup);
        hlaseni(QString::fromUtf8(e.what()));
        return k_chybaRazitka;
    }
    return 0;
}
