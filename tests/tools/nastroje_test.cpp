// The external tools with their real programs: where they are found, their arguments, their output.
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "tests/support/fixtures.h"
#include "core/tools/nastroje.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Looked up by its full path, not through the system path; tests that need it check first that it
// is installed.
const QString k_prohlizecX11 = u"/usr/lib/mupdf/mupdf-x11"_s;

// The letters with accents and the dash take several bytes each in UTF-8, so a reader that decodes
// them wrongly changes the text.
const QByteArray k_platba = "SPD*1.0*ACC:CZ5855000000001265098001*AM:1480.50*CC:CZK*RN:Žluťoučký kůň s.r.o.*"
                            "MSG:Úhrada faktury č. 2024/17 – ďábelské ódy*X-VS:2024017";

// Makes a file that counts as a program: the parent folders first, then the content, then the
// execute permission. The script does nothing, which is enough for tests that just look up paths
// or build commands.
void spustitelny(const QString& cesta) {
    QDir().mkpath(QFileInfo(cesta).path());
    test::zapis(cesta, "#!/bin/sh\n");
    QFile::setPermissions(cesta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A failing qpdf throws in spust; output that is no number gives 0, which fails the comparison
// with the expected count.
int pocet_stran(const QString& pdf) {
    return test::spust(u"qpdf"_s, {u"--show-npages"_s, pdf}).trimmed().toInt();
}

// Fields not set here, such as the time limit, keep the defaults of Proces.
Proces prikaz(const QString& program, const QStringList& argumenty) {
    Proces p;
    p.program = program;
    p.argumenty = argumenty;
    return p;
}

} // namespace

TEST(TabulkaNastroju, ProgramFolderFirstThenSystemPath) {
    struct Pripad {
        Nastroj n;
        QString umisteni;  // below the program folder
        QString systemovy; // on the system path
    } pripady[] = {
        {Nastroj::Extraktor, u"vyber_dat/mutool"_s, u"mutool"_s},
        {Nastroj::CtecKodu, u"vyber_dat/zbarimg"_s, u"zbarimg"_s},
        {Nastroj::Spojovac, u"pdfm/pdftk"_s, u"pdftk"_s},
        {Nastroj::Prohlizec, u"mupdf"_s, u"mupdf"_s},
        {Nastroj::Instalator, u"setupvornafa.run"_s, QString()},
        {Nastroj::Razitko, u"razitko"_s, QString()},
    };
    // Each row goes through three states of the program folder: no file, a file without execute
    // permission, and an executable one. Only the last may win over the system path.
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.umisteni.toStdString() + " / " + c.systemovy.toStdString());
        // A new folder for each row, so a tool placed by the row before cannot be found.
        test::ProgramovaSlozka slozka;
        // Tools without a system name must give an empty path until their file lies in the program
        // folder.
        QString zeSystemu = c.systemovy.isEmpty() ? QString() : QStandardPaths::findExecutable(c.systemovy);
        // the viewer on the system path is a script handing over to the X11 viewer: that one is taken
        if (c.n == Nastroj::Prohlizec && QFileInfo(k_prohlizecX11).isExecutable())
            zeSystemu = k_prohlizecX11;
        EXPECT_EQ(cesta_nastroje(c.n), zeSystemu);
        if (c.umisteni.isEmpty())
            continue;
        // a file that cannot run does not count
        const QString vlastni = slozka.cesta(c.umisteni);
        QDir().mkpath(QFileInfo(vlastni).path());
        test::zapis(vlastni, "data");
        EXPECT_EQ(cesta_nastroje(c.n), zeSystemu);
        // Overwrites the same file and adds the execute permission, the one property that changes
        // the result.
        spustitelny(vlastni);
        EXPECT_EQ(cesta_nastroje(c.n), vlastni);
    }
    // driven another way, not started as programs
    EXPECT_TRUE(cesta_nastroje(Nastroj::TextDoPdf).isEmpty());
    EXPECT_TRUE(cesta_nastroje(Nastroj::OtevritPdf).isEmpty());
    EXPECT_FALSE(popis_nastroje(Nastroj::TextDoPdf).proces);
}

TEST(TabulkaNastroju, StamperIsOurProgramUnlessTheJarLiesInTheProgramFolder) {
    test::ProgramovaSlozka slozka;
    // The document is never created: the test builds commands and does not run them.
    const QString pdf = slozka.cesta(u"došlé/faktura č. 1.pdf"_s);
    // The two coordinates travel as one argument, 465 and 811 as "465,811". The same list is
    // expected for both stampers.
    const QStringList argumenty{u"-i"_s, u"stamp.png"_s, u"-l"_s, u"465,811"_s, u"-p"_s, u"1"_s, pdf};
    spustitelny(slozka.cesta(u"razitko"_s));
    Proces p = prikaz_razitko(465, 811, pdf);
    EXPECT_FALSE(razitko_pres_javu());
    EXPECT_EQ(p.program, slozka.cesta(u"razitko"_s));
    EXPECT_EQ(p.argumenty, argumenty);
    EXPECT_EQ(p.slozka, slozka.slozka());
    EXPECT_TRUE(p.skryty);

    // Two bytes are enough, because the presence of the file decides. The executable "razitko" is
    // still there, so this also shows that the jar goes first.
    test::zapis(slozka.cesta(u"pdfstamp.jar"_s), "PK");
    p = prikaz_razitko(465, 811, pdf);
    EXPECT_TRUE(razitko_pres_javu());
    const QString java = QStandardPaths::findExecutable(u"java"_s);
    // When java is not installed the command still names it, as the bare "java".
    EXPECT_EQ(p.program, java.isEmpty() ? u"java"_s : java);
    // The jar is named without its folder, so the command relies on p.slozka being the program
    // folder, which is checked next.
    EXPECT_EQ(p.argumenty, QStringList({u"-jar"_s, u"pdfstamp.jar"_s}) + argumenty);
    EXPECT_EQ(p.slozka, slozka.slozka());
}

// The update installer is always the file the update check downloads into the program folder,
// started with the folder as one argument of its own: no quotes inside it, trailing separator kept.
TEST(TabulkaNastroju, InstallerFromTheProgramFolderWithTheFolderAsItsOneArgument) {
    test::ProgramovaSlozka slozka;
    for (const bool stazen : {false, true}) {
        SCOPED_TRACE(stazen ? "downloaded" : "not there yet");
        if (stazen)
            spustitelny(slozka.cesta(u"setupvornafa.run"_s));
        const Proces p = prikaz_instalator();
        // Here the path is the same whether or not the file exists, unlike cesta_nastroje, which
        // stays empty for the installer until an executable is there.
        EXPECT_EQ(cesta_instalatoru(), slozka.cesta(u"setupvornafa.run"_s));
        EXPECT_EQ(p.program, cesta_instalatoru());
        EXPECT_EQ(p.argumenty, QStringList{u"/DIR="_s + slozka.slozka()});
        EXPECT_FALSE(p.argumenty.value(0).contains(u'"'));
        EXPECT_TRUE(p.argumenty.value(0).endsWith(u'/'));
        EXPECT_FALSE(p.skryty);
        EXPECT_FALSE(popis_nastroje(Nastroj::Instalator).cekat);
    }
}

TEST(TabulkaNastroju, ViewerFromTheSystemIsTheX11ProgramWithThePathAsItsOnlyArgument) {
    if (!QFileInfo(k_prohlizecX11).isExecutable())
        GTEST_SKIP() << "no X11 viewer of MuPDF installed";
    test::ProgramovaSlozka slozka;
    // Two blanks in a row and the parentheses would show if the path were split, shortened or
    // quoted on its way.
    const QString pdf = slozka.cesta(u"došlé faktury/faktura  č. 1 (kopie).pdf"_s);
    const Proces p = prikaz_prohlizec(pdf);
    EXPECT_EQ(p.program, k_prohlizecX11);
    EXPECT_EQ(p.argumenty, QStringList{pdf});
    EXPECT_TRUE(p.minimalizovany);
}

TEST(TabulkaNastroju, PathsWithBlanksReachEveryToolAsOneArgument) {
    test::ProgramovaSlozka slozka;
    // The extractor writes its pictures here, and the temporary program folder starts empty.
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
    const QString dokumenty = slozka.cesta(u"došlé faktury/a  b"_s);
    ASSERT_TRUE(QDir().mkpath(dokumenty));
    const QString png = dokumenty + u"/kód platby 1.png"_s;
    test::qr_png(k_platba, png);
    const QString pdf = dokumenty + u"/faktura č. 1 (kopie).pdf"_s;
    // The same picture twice makes a document of two pages, the base for the counts below.
    test::pdf_z_obrazku({png, png}, pdf);

    // image extractor: writes the images into "vyber_dat"
    EXPECT_TRUE(start_process(prikaz_extraktor(pdf), true));
    QStringList obrazky = QDir(slozka.cesta(u"vyber_dat"_s)).entryList({u"*.png"_s}, QDir::Files);
    EXPECT_GE(obrazky.size(), 2) << obrazky.join(u' ').toStdString();

    // barcode reader
    QStringList radky;
    // Reads the original picture and not an extracted one, so this check does not depend on the
    // extractor.
    run_captured(prikaz_ctecka_kodu(png), radky);
    ASSERT_FALSE(radky.isEmpty());
    EXPECT_EQ(radky.first(), QString::fromUtf8(k_platba));

    // page joiner
    const QString vystup = dokumenty + u"/spojené strany.pdf"_s;
    EXPECT_TRUE(start_process(prikaz_spojovac(pdf, pdf, vystup), true));
    ASSERT_TRUE(QFileInfo::exists(vystup));
    // The document is joined with itself: 2 + 2 pages.
    EXPECT_EQ(pocet_stran(vystup), 4);
}

TEST(TabulkaNastroju, JoinerWritesABareOutputNameIntoTheWorkingFolder) {
    test::ProgramovaSlozka slozka; // also the working folder
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"sken"_s)));
    const QString png = slozka.cesta(u"sken/strana.png"_s);
    test::qr_png("strana", png);
    test::pdf_z_obrazku({png, png}, slozka.cesta(u"sken/_prac.pdf"_s));
    test::pdf_z_obrazku({png}, slozka.cesta(u"sken/_str.pdf"_s));
    // The inputs lie in "sken" and the output has no folder. It must land in the working folder,
    // which ProgramovaSlozka has set to the program folder, and not beside the inputs.
    EXPECT_TRUE(start_process(
        prikaz_spojovac(slozka.cesta(u"sken/_prac.pdf"_s), slozka.cesta(u"sken/_str.pdf"_s), u"_oba.pdf"_s),
        true));
    ASSERT_TRUE(QFileInfo::exists(slozka.cesta(u"_oba.pdf"_s)));
    EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"sken/_oba.pdf"_s)));
    // Two pages of _prac.pdf and one of _str.pdf.
    EXPECT_EQ(pocet_stran(slozka.cesta(u"_oba.pdf"_s)), 3);
}

TEST(RunCaptured, OutputLinesDecodedAndSplit) {
    // The first row prints a, CR LF, b, CR, c, LF, LF, d, CR LF. CR LF counts as one line end, the
    // second LF leaves an empty line, and the last line end adds none, so five lines come out. The
    // octal escapes of the Windows-1250 row are turned into single bytes by printf itself.
    struct Pripad {
        const char* popis;
        Proces p;
        QStringList ocekavane;
    } pripady[] = {
        {"CR, LF and CR LF end lines; empty lines stay",
         prikaz(u"/usr/bin/printf"_s, {u"a\\r\\nb\\rc\\n\\nd\\r\\n"_s}),
         {u"a"_s, u"b"_s, u"c"_s, u""_s, u"d"_s}},
        {"standard error joins standard output",
         prikaz(u"/bin/sh"_s, {u"-c"_s, u"echo vystup; echo chyba >&2; echo konec"_s}),
         {u"vystup"_s, u"chyba"_s, u"konec"_s}},
        {"UTF-8",
         prikaz(u"/usr/bin/printf"_s, {u"%s"_s, u"Příliš žluťoučký kůň"_s}),
         {u"Příliš žluťoučký kůň"_s}},
        {"Windows-1250 when not UTF-8",
         prikaz(u"/usr/bin/printf"_s, {QString::fromLatin1("\\236lu\\235ou\\350k\\375 k\\371\\362")}),
         {u"žluťoučký kůň"_s}},
        {"no output", prikaz(u"/bin/true"_s, {}), {}},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        // The list starts with a line in it, to show that run_captured appends and does not clear.
        QStringList radky{u"předtím"_s};
        run_captured(c.p, radky);
        EXPECT_EQ(radky, QStringList{u"předtím"_s} + c.ocekavane);
    }
    // A program that cannot start raises nothing here and leaves the list as it was.
    QStringList radky{u"předtím"_s};
    run_captured(prikaz(u"/neni/takovy/program"_s, {}), radky);
    EXPECT_EQ(radky, QStringList{u"předtím"_s});
}

TEST(CtecKodu, QrTextArrivesByteForByte) {
    test::ProgramovaSlozka slozka;
    // The symbol is given as raw bytes and the expected text separately, because the code page
    // 1250 row holds other bytes than the UTF-8 form of the same text.
    struct Pripad {
        const char* popis;
        QByteArray symbol;
        QString text;
    } pripady[] = {
        {"payment code with Czech letters in UTF-8", k_platba, QString::fromUtf8(k_platba)},
        // the reader's own guess of the character set turns these into Japanese letters
        {"short Czech text", "SPD*1.0*MSG:ž*", u"SPD*1.0*MSG:ž*"_s},
        {"code page 1250", to_cp1250(u"SPD*1.0*RN:Řezník Šťastný*"_s), u"SPD*1.0*RN:Řezník Šťastný*"_s},
        {"plain ASCII", "SPD*1.0*ACC:CZ5855000000001265098001*AM:100*",
         u"SPD*1.0*ACC:CZ5855000000001265098001*AM:100*"_s},
    };
    int i = 0;
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        // Each row gets its own file, "kod 1.png", "kod 2.png" and so on, so no row can read the
        // picture of another.
        const QString png = slozka.cesta(u"kod %1.png"_s.arg(++i));
        test::qr_png(c.symbol, png);
        QStringList radky;
        run_captured(prikaz_ctecka_kodu(png), radky);
        // ASSERT, because first() on an empty list is not allowed.
        ASSERT_FALSE(radky.isEmpty());
        EXPECT_EQ(radky.first(), c.text);
        // no type prefix, and the reader's summary comes after the data
        EXPECT_FALSE(radky.first().startsWith(u"QR-Code:"_s));
    }
    // a picture without a code: only the reader's own messages, no data line
    const QString prazdny = slozka.cesta(u"bez kodu.png"_s);
    QImage bila(200, 200, QImage::Format_RGB32);
    bila.fill(Qt::white);
    // If the picture were missing, the reader would find no code either and the check below would
    // prove nothing.
    ASSERT_TRUE(bila.save(prazdny));
    QStringList radky;
    run_captured(prikaz_ctecka_kodu(prazdny), radky);
    // The list may hold messages, since standard error is captured too, so the test looks for
    // payment text and does not demand an empty list.
    for (const QString& r : radky)
        EXPECT_FALSE(r.contains(u"SPD*"_s));
}

TEST(StartProcess, ReportsWhetherTheProgramStarted) {
    test::ProgramovaSlozka slozka;
    // The new program folder has no such file: a failed start is reported by the return value, not
    // by an exception.
    EXPECT_FALSE(start_process(prikaz(slozka.cesta(u"vyber_dat/mutool"_s), {u"extract"_s}), true));
    // waits for the end: the file the program writes is there when it returns
    const QString soubor = slozka.cesta(u"vytvořený soubor"_s);
    // With sh -c the argument after the script becomes $0, so the path with a blank arrives whole.
    // The short sleep makes a return without waiting visible, as the file would not be there yet.
    EXPECT_TRUE(start_process(prikaz(u"/bin/sh"_s, {u"-c"_s, u"sleep 0.3 && touch \"$0\""_s, soubor}), true));
    EXPECT_TRUE(QFileInfo::exists(soubor));
}

// A program that outlives its time limit is ended and the wait fails with the Czech message;
// what it wrote until then is kept. Without the limit these waits would hold the test for ten
// minutes.
TEST(LhutaNastroje, ProgramPresLhutuJeUkoncen) {
    test::ProgramovaSlozka slozka;
    const QString pid = slozka.cesta(u"pid"_s);
    // The shell writes its own process number to the file, and exec then puts sleep in its place
    // under the same number. The number on file is therefore that of the process the time limit
    // has to end.
    const QString skript = u"echo $$ > \"$0\"; echo zacatek; exec sleep 600"_s;
    Proces p = prikaz(u"/bin/sh"_s, {u"-c"_s, skript, pid});
    // The message rounds up to whole seconds, so 300 ms is reported as 1 s.
    p.lhuta_ms = 300;
    const auto ukoncen = [&] {
        const qint64 id = QString::fromLatin1(test::spust(u"cat"_s, {pid})).trimmed().toLongLong();
        // An empty or unreadable number converts to 0 and does not count as an ended process.
        return id > 0 && test::proces_ukoncen(id);
    };

    QByteArray vystup;
    try {
        spust_s_vystupem(p, vystup);
        ADD_FAILURE() << "spust_s_vystupem returned within the limit";
    } catch (const ChybaLhuty& e) {
        EXPECT_EQ(e.zprava(), u"Program sh neskončil do 1 s a byl ukončen."_s);
    }
    // The line written before the limit is in the buffer although the call threw, so the output
    // has to be stored before the exception leaves.
    EXPECT_EQ(vystup, "zacatek\n");
    EXPECT_TRUE(ukoncen());

    // Otherwise the next check could read the number of the first run, which has already ended,
    // and pass without testing start_process.
    QFile::remove(pid);
    EXPECT_THROW(start_process(p, true), ChybaLhuty);
    EXPECT_TRUE(ukoncen());
    QStringList radky;
    EXPECT_THROW(run_captured(p, radky), ChybaLhuty);

    // Within the limit nothing is ended.
    p.argumenty = QStringList{u"-c"_s, u"echo hotovo"_s};
    // The assignment empties the buffer and passes the same variable on, so "zacatek" from the
    // first run cannot remain in it. The limit of 300 ms still applies.
    EXPECT_TRUE(spust_s_vystupem(p, vystup = {}));
    EXPECT_EQ(vystup, "hotovo\n");
}

// Every tool the caller waits for has a time limit, and the command carries it.
TEST(LhutaNastroje, KazdyCekanyNastrojMaLhutu) {
    test::ProgramovaSlozka slozka;
    for (const Nastroj n : {Nastroj::Extraktor, Nastroj::CtecKodu, Nastroj::Spojovac, Nastroj::Razitko,
                            Nastroj::Prohlizec, Nastroj::Instalator}) {
        // The limit must agree with the flag: above 0 for a tool that is waited for, below 0 for
        // one that is not. Zero fits neither.
        const PopisNastroje& d = popis_nastroje(n);
        if (d.cekat)
            EXPECT_GT(d.lhuta_ms, 0) << int(n);
        else
            EXPECT_LT(d.lhuta_ms, 0) << int(n);
    }
    // A limit in the table has no effect unless the built command carries it, so each builder of a
    // waited tool is compared with its entry.
    EXPECT_EQ(prikaz_extraktor(u"a.pdf"_s).lhuta_ms, popis_nastroje(Nastroj::Extraktor).lhuta_ms);
    EXPECT_EQ(prikaz_ctecka_kodu_vice({u"a.png"_s}).lhuta_ms, popis_nastroje(Nastroj::CtecKodu).lhuta_ms);
    EXPECT_EQ(prikaz_spojovac(u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s).lhuta_ms, popis_nastroje(Nastroj::Spojovac).lhuta_ms);
    EXPECT_EQ(prikaz_razitko(1, 2, u"a.pdf"_s).lhuta_ms, popis_nastroje(Nastroj::Razitko).lhuta_ms);
    EXPECT_LT(prikaz_instalator().lhuta_ms, 0);
}
