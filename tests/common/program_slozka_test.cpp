// The program folder of a build holds the program and its tools only: the tests and the benchmark
// are built beside it, and the build target "program" (what scripts/run builds) needs nothing of them.
#include "tests/support/fixtures.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString programovaSlozka = QStringLiteral(VORNA_BIN_DIR);

TEST(ProgramovaSlozka, HoldsNoTestsAndNoBenchmark) {
    EXPECT_NE(QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath(),
              QFileInfo(programovaSlozka).canonicalFilePath());
    EXPECT_EQ(QDir(programovaSlozka).entryList({u"test_*"_s, u"bench_*"_s}, QDir::Files), QStringList());
    for (const char* program : {"vornafpdf", "vornafpdf-import", "vornafpdf-inspect", "razitko"})
        EXPECT_TRUE(QFileInfo(programovaSlozka + u'/' + QString::fromLatin1(program)).isExecutable()) << program;
    EXPECT_TRUE(QFileInfo(programovaSlozka + u"/vornafpdf-pdf.so"_s).isFile());
}

TEST(ProgramovaSlozka, TheProgramTargetBuildsOnlyTheProgramFolder) {
    const QString sestaveni = QFileInfo(programovaSlozka).absolutePath();
    if (!QFileInfo::exists(sestaveni + u"/build.ninja"_s))
        GTEST_SKIP() << "not a Ninja build (scripts/build always makes one)";
    const QString dotaz =
        QString::fromUtf8(vorna::test::spust(u"ninja"_s, {u"-C"_s, sestaveni, u"-t"_s, u"query"_s, u"program"_s}));
    QStringList vstupy;
    bool vVstupech = false;
    for (const QString& radek : dotaz.split(u'\n')) {
        if (radek.trimmed().startsWith(u"input:"_s)) {
            vVstupech = true;
        } else if (radek.trimmed().startsWith(u"outputs:"_s)) {
            vVstupech = false;
        } else if (vVstupech && !radek.trimmed().isEmpty()) {
            vstupy << radek.trimmed();
        }
    }
    vstupy.sort();
    // the programs, the stamping helper and the PDF module the programs load
    EXPECT_EQ(vstupy, (QStringList{u"bin/razitko"_s, u"bin/vornafpdf"_s, u"bin/vornafpdf-import"_s,
                                   u"bin/vornafpdf-inspect"_s, u"bin/vornafpdf-pdf.so"_s}));
    // nothing of the tests or the benchmark is compiled for it
    const QString vse = QString::fromUtf8(
        vorna::test::spust(u"ninja"_s, {u"-C"_s, sestaveni, u"-t"_s, u"inputs"_s, u"program"_s}));
    const QString zdroje = QDir::cleanPath(QStringLiteral(VORNA_SOURCE_DIR)) + u'/';
    const QStringList ciziSlozky{zdroje + u"tests/"_s, zdroje + u"bench/"_s, sestaveni + u"/tests/"_s,
                                 sestaveni + u"/bench/"_s, u"tests/"_s, u"bench/"_s};
    int pocet = 0;
    for (const QString& soubor : vse.split(u'\n', Qt::SkipEmptyParts)) {
        ++pocet;
        const QString cesta = QDir::cleanPath(soubor);
        for (const QString& slozka : ciziSlozky)
            EXPECT_FALSE(cesta.startsWith(slozka)) << soubor.toStdString();
        EXPECT_FALSE(QFileInfo(cesta).fileName().contains(u"gtest"_s)) << soubor.toStdString();
        EXPECT_FALSE(QFileInfo(cesta).fileName().contains(u"benchmark"_s)) << soubor.toStdString();
    }
    EXPECT_GT(pocet, 50) << "the program's own sources are its inputs";
}

} // namespace
