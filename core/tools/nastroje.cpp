#include "core/tools/nastroje.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <array>

namespace vorna {

namespace {

const QString k_jarRazitka = QStringLiteral("pdfstamp.jar");
#ifdef Q_OS_WIN
const QString k_instalator = QStringLiteral("setupvornafa"); // ".exe" is added on Windows
#else
// One update server serves every workstation: the Linux installer lies beside the Windows one.
const QString k_instalator = QStringLiteral("setupvornafa.run");
#endif
const QString k_java = QStringLiteral("java");

using PS = PracovniSlozka;

// Time limits of the tools that are waited for: a whole PDF taken apart or joined (large scans
// of many pages), and one picture read or one page stamped.
constexpr int k_lhutaPrevodu = 120000;
constexpr int k_lhutaCteni = 60000;

// The external programs: where they are, their window, whether the caller waits, where they work.
const std::array<PopisNastroje, 8>& tabulka() {
    static const std::array<PopisNastroje, 8> t{{
        {Nastroj::Extraktor, QStringLiteral("vyber_dat/mutool"), QStringLiteral("mutool"), true, true, true,
         PS::VyberDat, k_lhutaPrevodu},
        {Nastroj::CtecKodu, QStringLiteral("vyber_dat/zbarimg"), QStringLiteral("zbarimg"), true, true, true,
         PS::Soucasna, k_lhutaCteni},
        {Nastroj::Spojovac, QStringLiteral("pdfm/pdftk"), QStringLiteral("pdftk"), true, true, true,
         PS::Soucasna, k_lhutaPrevodu},
        // Our stamping program in the program folder; where "pdfstamp.jar" lies there, the Java
        // runtime runs that instead (razitko_pres_javu).
        {Nastroj::Razitko, QStringLiteral("razitko"), QString(), true, true, true, PS::ProgramovaSlozka,
         k_lhutaCteni},
        {Nastroj::Prohlizec, QStringLiteral("mupdf"), QStringLiteral("mupdf"), true, false, false,
         PS::Soucasna, -1},
        // Driven through the word processor's automation object, not started as a program.
        {Nastroj::TextDoPdf, QString(), QString(), false, true, true, PS::Soucasna, k_lhutaPrevodu},
        {Nastroj::Instalator, k_instalator, QString(), true, false, false, PS::Soucasna, -1},
        // The shell's "open" on the PDF: the program associated with PDFs shows it.
        {Nastroj::OtevritPdf, QString(), QString(), false, false, false, PS::Soucasna, -1},
    }};
    return t;
}

Proces zaklad(Nastroj n, const QStringList& argumenty) {
    const PopisNastroje& d = popis_nastroje(n);
    Proces p;
    p.program = cesta_nastroje(n);
    if (p.program.isEmpty()) // not found: a bare name that the start will not find either
        p.program = d.systemovy.isEmpty() ? QFileInfo(d.umisteni).fileName() + platforma().priponaProgramu() : d.systemovy;
    p.argumenty = argumenty;
    p.skryty = d.skryty;
    p.lhuta_ms = d.cekat ? d.lhuta_ms : -1;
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

bool razitko_pres_javu() { return QFileInfo(program_folder() + k_jarRazitka).isFile(); }

QString cesta_nastroje(Nastroj n) {
    const PopisNastroje& d = popis_nastroje(n);
    if (!d.proces)
        return {};
    if (n == Nastroj::Razitko && razitko_pres_javu())
        return QStandardPaths::findExecutable(k_java);
    if (!d.umisteni.isEmpty()) {
        const QString cesta = program_folder() + d.umisteni + platforma().priponaProgramu();
        const QFileInfo fi(cesta);
        if (fi.isFile() && fi.isExecutable())
            return cesta;
    }
    // Our own stamping program lies beside the executables (or in the installed helper folder)
    // when the program folder holds no copy of it.
    if (n == Nastroj::Razitko)
        return pomocny_program(d.umisteni);
    // The viewer installed with the system is the platform's to name.
    if (n == Nastroj::Prohlizec) {
        const QString systemovy = platforma().systemovyProhlizecPdf();
        if (!systemovy.isEmpty())
            return systemovy;
    }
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

Proces prikaz_ctecka_kodu_vice(const QStringList& obrazky) {
    Proces p = zaklad(Nastroj::CtecKodu, QStringList{QStringLiteral("--raw"), QStringLiteral("--nodisplay"),
                                                     QStringLiteral("-Sqrcode.binary"),
                                                     QStringLiteral("-Stest-inverted"), QStringLiteral("--nodbus")} +
                                             obrazky);
    p.bezChybovehoVystupu = true;
    return p;
}

Proces prikaz_spojovac(const QString& prvni, const QString& druhy, const QString& vystup) {
    return zaklad(Nastroj::Spojovac, {prvni, druhy, QStringLiteral("cat"), QStringLiteral("output"), vystup});
}

Proces prikaz_razitko(int x, int y, const QString& pdf) {
    QStringList argumenty{QStringLiteral("-i"), QStringLiteral("stamp.png"), QStringLiteral("-l"),
                          QString::number(x) + u',' + QString::number(y), QStringLiteral("-p"),
                          QStringLiteral("1"), pdf};
    if (!razitko_pres_javu())
        return zaklad(Nastroj::Razitko, argumenty);
    Proces p = zaklad(Nastroj::Razitko, QStringList{QStringLiteral("-jar"), k_jarRazitka} + argumenty);
    if (cesta_nastroje(Nastroj::Razitko).isEmpty())
        p.program = k_java; // not found: the start fails like that of any missing tool
    return p;
}

Proces prikaz_prohlizec(const QString& pdf) {
    Proces p = zaklad(Nastroj::Prohlizec, {pdf});
    p.minimalizovany = true;
    return p;
}

QString cesta_instalatoru() {
    return program_folder() + popis_nastroje(Nastroj::Instalator).umisteni + platforma().priponaProgramu();
}

Proces prikaz_instalator() {
    // The installer is always the one the update check put into the program folder (never one
    // found elsewhere). The folder is one argument of its own, so it needs no quotes.
    Proces p = zaklad(Nastroj::Instalator, {QStringLiteral("/DIR=") + program_folder()});
    p.program = cesta_instalatoru();
    return p;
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
    if (!spust_s_vystupem(p, vystup))
        return;
    radky += split_lines(text_vystupu(vystup));
}

} // namespace vorna
