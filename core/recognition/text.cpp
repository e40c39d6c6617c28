/*
 * Reads the office's own IČ and DIČ from the settings, runs outside programs under a time limit,
 * and turns a PDF's text layer into positioned lines sorted for reading. text_pdf does not go
 * through vystup_programu, which returns the output only after the program has ended; it gives
 * spust_nastroj a callback that parses the XML piece by piece. The callback fills variables of
 * text_pdf by reference, so the sorting has to stay behind the run.
 */
#include "core/recognition/text.h"
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/common/nastaveni.h"
#include "core/recognition/beh_nastroje.h"
#include "core/tools/nastroje.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorna {

// Both lists go through normalizuj_dic, so an IČ loses its spaces too: "123 456 79; 87654321;"
// gives "12345679" and "87654321", and the empty piece after the last ";" is dropped.
VlastniFirma vlastni_firma_z_nastaveni() {
    const IniSoubor ini(soubor_nastaveni());
    const auto seznam = [&ini](const QString& klic) {
        QStringList v;
        for (const QString& s : ini.readString(u"Kancelar"_s, klic).split(QRegularExpression(u"[,;]"_s)))
            if (!s.trimmed().isEmpty())
                v << normalizuj_dic(s);
        return v;
    };
    return {seznam(u"ICO"_s), seznam(u"DIC"_s)};
}

QByteArray vystup_programu(const QString& program, const QStringList& argumenty, int casMs, const QString& co,
                           const QList<int>& dobreKody) {
    QProcess p;
    // Error output is kept apart, so the returned bytes hold only what the program wrote to
    // standard output.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, argumenty);
    if (!p.waitForStarted(10000))
        throw Chyba(u"%1 se nepodařilo: program %2 nelze spustit."_s.arg(co, QDir::toNativeSeparators(program)));
    // casMs counts from here; the start has its own limit of 10 s above.
    if (!p.waitForFinished(casMs)) {
        p.kill();
        p.waitForFinished(5000);
        throw Chyba(u"%1 trvalo déle než %2 s a bylo ukončeno."_s.arg(co, QString::number(casMs / 1000)));
    }
    // The reason in Czech: the tool's own lines (English, its libraries' too) tell the operator nothing.
    const QString nazev = QFileInfo(program).fileName();
    // An exit code has a meaning only after a normal exit, so a crash is sorted out before the
    // code is compared.
    if (p.exitStatus() != QProcess::NormalExit)
        throw Chyba(u"%1 se nepodařilo: program %2 skončil dřív, než dokončil práci (spadl, nebo ho ukončil jiný "
                    u"program či systém, např. pro nedostatek paměti)."_s.arg(co, nazev));
    if (!dobreKody.contains(p.exitCode()))
        throw Chyba(u"%1 se nepodařilo: program %2 skončil s chybou (kód %3)."_s.arg(
            co, nazev, QString::number(p.exitCode())));
    return p.readAllStandardOutput();
}

QList<RadekTextu> text_pdf(const QString& pdf, int casMs) {
    QString mutool = cesta_nastroje(Nastroj::Extraktor);
    if (mutool.isEmpty())
        mutool = u"mutool"_s;
    // The structured text is read as it comes, piece by piece, and only up to k_nejvicZnakuTextu
    // characters: a text layer of millions of characters ends the tool there instead of passing
    // gigabytes of XML through memory.
    QList<RadekTextu> radky;
    // The reader, page number, character count and open line live outside the callback because a
    // piece may end anywhere, even inside a line; the next piece goes on from there.
    QXmlStreamReader r;
    int strana = 0;
    qsizetype znaku = 0;
    RadekTextu radek;
    bool vRadku = false;
    const auto zpracuj = [&](const QByteArray& kus) {
        r.addData(kus);
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::Invalid)
                break; // the rest of an element comes with the next piece (or a broken end: kept so far)
            if (t == QXmlStreamReader::StartElement) {
                if (r.name() == u"page"_s) {
                    ++strana;
                } else if (r.name() == u"line"_s) {
                    const QStringList b = r.attributes().value(u"bbox"_s).toString().split(u' ', Qt::SkipEmptyParts);
                    radek = RadekTextu{};
                    radek.strana = strana;
                    // A bbox without exactly four parts leaves the coordinates at 0; the text is
                    // still kept.
                    if (b.size() == 4) {
                        radek.x0 = b[0].toDouble();
                        radek.y0 = b[1].toDouble();
                        radek.x1 = b[2].toDouble();
                        radek.y1 = b[3].toDouble();
                    }
                    vRadku = true;
                } else if (r.name() == u"char"_s && vRadku) {
                    radek.text += r.attributes().value(u"c"_s).toString();
                    // Counts the char elements as they come, spaces included, before simplified()
                    // shortens the line.
                    ++znaku;
                }
            } else if (t == QXmlStreamReader::EndElement && r.name() == u"line"_s) {
                vRadku = false;
                radek.text = radek.text.simplified();
                if (!radek.text.isEmpty())
                    radky << radek;
                // Tested only at the end of a line, so the last line is whole: with 199 990
                // characters counted, a line of 30 more is kept and reading stops at 200 020.
                if (znaku >= k_nejvicZnakuTextu)
                    return false;
            }
        }
        return true;
    };
    BehNastroje b;
    b.program = mutool;
    // "-o -" sends the XML to standard output instead of a file.
    b.argumenty = {u"draw"_s, u"-q"_s, u"-F"_s, u"stext"_s, u"-o"_s, u"-"_s, pdf};
    b.casMs = casMs;
    b.co = u"Čtení textu PDF %1"_s.arg(QDir::toNativeSeparators(pdf));
    b.prubezne = zpracuj;
    spust_nastroj(b);
    std::stable_sort(radky.begin(), radky.end(), [](const RadekTextu& a, const RadekTextu& b) {
        if (a.strana != b.strana)
            return a.strana < b.strana;
        if (std::abs(a.y0 - b.y0) > 3)
            return a.y0 < b.y0;
        return a.x0 < b.x0;
    });
    return radky;
}

} // namespace vorna
