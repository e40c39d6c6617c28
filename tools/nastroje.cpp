#include "tools/nastroje.h"
#include "common/kodovani.h"
#include "common/soubory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <array>

namespace vorna {

namespace {

#ifdef Q_OS_WIN
const QString k_pripona = QStringLiteral(".exe");
#else
const QString k_pripona;
#endif

#ifndef Q_OS_WIN
const QString k_prohlizecX11 = QStringLiteral("/usr/lib/mupdf/mupdf-x11");
#endif

using PS = PracovniSlozka;

// The external programs: where they are, their window, whether the caller waits, where they work.
const std::array<PopisNastroje, 8>& tabulka() {
    static const std::array<PopisNastroje, 8> t{{
        {Nastroj::Extraktor, QStringLiteral("vyber_dat/mutool"), QStringLiteral("mutool"), true, true, true,
         PS::VyberDat},
        {Nastroj::CtecKodu, QStringLiteral("vyber_dat/zbarimg"), QStringLiteral("zbarimg"), true, true, true,
         PS::Soucasna},
        {Nastroj::Spojovac, QStringLiteral("pdfm/pdftk"), QStringLiteral("pdftk"), true, true, true,
         PS::Soucasna},
        // The Java runtime runs "pdfstamp.jar" from the program folder.
        {Nastroj::Razitko, QString(), QStringLiteral("java"), true, true, true, PS::ProgramovaSlozka},
        {Nastroj::Prohlizec, QStringLiteral("mupdf"), QStringLiteral("mupdf"), true, false, false,
         PS::Soucasna},
        // Driven through the word processor's automation object, not started as a program.
        {Nastroj::TextDoPdf, QString(), QString(), false, true, true, PS::Soucasna},
        {Nastroj::Instalator, QStringLiteral("setupvornafa"), QString(), true, false, false, PS::Soucasna},
        // The shell's "open" on the PDF: the program associated with PDFs shows it.
        {Nastroj::OtevritPdf, QString(), QString(), false, false, false, PS::Soucasna},
    }};
    return t;
}

Proces zaklad(Nastroj n, const QStringList& argumenty) {
    const PopisNastroje& d = popis_nastroje(n);
    Proces p;
    p.program = cesta_nastroje(n);
    if (p.program.isEmpty()) // not found: a bare name that the start will not find either
        p.program = d.systemovy.isEmpty() ? QFileInfo(d.umisteni).fileName() + k_pripona : d.systemovy;
    p.argumenty = argumenty;
    p.skryty = d.skryty;
    switch (d.slozka) {
    case PS::Soucasna:
        break;
    case PS::ProgramovaSlozka:
        p.slozka = program_folder();
        break;
    case PS::VyberDat:
        p.slozka = program_folder() + QStringLiteral("vyber_dat");
        break;
    }
    return p;
}

} // namespace

const PopisNastroje& popis_nastroje(Nastroj n) {
    for (const PopisNastroje& d : tabulka())
        if (d.nastroj == n)
            return d;
    return tabulka().front(); // every enumerator has its row
}

QString cesta_nastroje(Nastroj n) {
    const PopisNastroje& d = popis_nastroje(n);
    if (!d.proces)
        return {};
    if (!d.umisteni.isEmpty()) {
        const QString cesta = program_folder() + d.umisteni + k_pripona;
        const QFileInfo fi(cesta);
        if (fi.isFile() && fi.isExecutable())
            return cesta;
    }
#ifndef Q_OS_WIN
    // Debian's "mupdf" on the system path is a shell script that hands over to the X11 viewer
    // (and splits the arguments into words for compressed files): the viewer itself is started,
    // so its process is the one started and the path reaches it untouched.
    if (n == Nastroj::Prohlizec) {
        const QFileInfo x11(k_prohlizecX11);
        if (x11.isFile() && x11.isExecutable())
            return x11.filePath();
    }
#endif
    if (!d.systemovy.isEmpty())
        return QStandardPaths::findExecutable(d.systemovy);
    return {};
}

Proces prikaz_extraktor(const QString& pdf) {
    return zaklad(Nastroj::Extraktor, {QStringLiteral("extract"), pdf});
}

Proces prikaz_ctecka_kodu(const QString& obrazek) {
    return zaklad(Nastroj::CtecKodu,
                  {QStringLiteral("--raw"), QStringLiteral("--nodisplay"), QStringLiteral("-Sqrcode.binary"),
                   QStringLiteral("-Stest-inverted"), QStringLiteral("--nodbus"), obrazek});
}

Proces prikaz_spojovac(const QString& prvni, const QString& druhy, const QString& vystup) {
    return zaklad(Nastroj::Spojovac, {prvni, druhy, QStringLiteral("cat"), QStringLiteral("output"), vystup});
}

Proces prikaz_razitko(int x, int y, const QString& pdf) {
    return zaklad(Nastroj::Razitko, {QStringLiteral("-jar"), QStringLiteral("pdfstamp.jar"),
                                     QStringLiteral("-i"), QStringLiteral("stamp.png"), QStringLiteral("-l"),
                                     QString::number(x) + u',' + QString::number(y), QStringLiteral("-p"),
                                     QStringLiteral("1"), pdf});
}

Proces prikaz_prohlizec(const QString& pdf) {
    Proces p = zaklad(Nastroj::Prohlizec, {pdf});
    p.minimalizovany = true;
    return p;
}

Proces prikaz_instalator() {
    return zaklad(Nastroj::Instalator, {QStringLiteral("/DIR=\"") + program_folder() + u'"'});
}

QString text_vystupu(const QByteArray& bajty) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bajty);
    if (!utf8.hasError())
        return text;
    return from_cp1250(bajty);
}

void run_captured(const Proces& p, QStringList& radky) {
    QByteArray vystup;
    const bool spusten = platforma().spustSVystupem(p, vystup, [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    });
    if (!spusten)
        return;
    radky += split_lines(text_vystupu(vystup));
}

} // namespace vorna
