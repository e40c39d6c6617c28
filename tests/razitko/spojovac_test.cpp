// The page joiner with the real pdftk and qpdf: the pages of all inputs in their order, a checked
// result, and an output that stays as it was when the join fails.
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "core/tools/nastroje.h"
#include "core/pdf/pdf.h"
#include "core/tools/spojovac.h"
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Drives spoj_pdf with generated PDFs and judges it by what is left on disk. Both tests fill a
// program folder through priprav and choose the joiner by putting shell scripts into pdfm or by
// rearranging PATH; texty and obsah then read the results back. The first test checks which joiner
// ran and the page order, the second that a failed join throws Chyba and leaves the old output
// alone. PATH is shared by the whole process, so the real programs are looked up before it is
// narrowed and its old value returns when the scope ends.
QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    // A file that cannot be opened reads as empty, so a missing output or log shows up as a failed
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList texty(const QString& pdf) {
    QStringList t;
    const int n = pocet_stran_pdf(pdf);
    for (int i = 1; i <= n; ++i)
        t << test::text_strany(pdf, i);
    return t;
}

// Creates the parent folder first, since pdfm may not exist yet, and sets the execute right after
// writing, as the script has to exist by then.
void spustitelny(const QString& cesta, const QByteArray& skript) {
    QDir().mkpath(QFileInfo(cesta).path());
    test::zapis(cesta, skript);
    QFile::setPermissions(cesta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The system path for a while: only the given programs are found on it.
class SystemovaCesta {
public:
    explicit SystemovaCesta(const QStringList& programy) : m_puvodni(qgetenv("PATH")) {
        // The lookup needs the old PATH, so the links are made before PATH is pointed at their
        // folder.
        for (const QString& p : programy)
            QFile::link(QStandardPaths::findExecutable(p), m_dir.filePath(p));
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }
    // The destructor body runs before the members go, so PATH is back before the folder of links
    // is deleted.
    ~SystemovaCesta() { qputenv("PATH", m_puvodni); }

private:
    QByteArray m_puvodni;
    QTemporaryDir m_dir;
};

struct Soubory {
    QString faktura, dodak, priloha;
};

Soubory priprav(const test::ProgramovaSlozka& slozka) {
    QDir().mkpath(slozka.cesta(u"propojeni"_s));
    Soubory s{slozka.cesta(u"propojeni/_fa.pdf"_s), slozka.cesta(u"propojeni/_doklad.pdf"_s),
              slozka.cesta(u"propojeni/příloha č. 2.pdf"_s)};
    // The page number is appended to the given text: two pages of "Dodaci list " read "Dodaci list
    // 1" and "Dodaci list 2". This lets the tests tell both the source and the order of pages.
    test::jednoduche_pdf(s.faktura, 1, u"Faktura "_s);
    test::jednoduche_pdf(s.dodak, 2, u"Dodaci list "_s);
    test::jednoduche_pdf(s.priloha, 1, u"Priloha "_s);
    return s;
}

} // namespace

TEST(Spojovac, PagesOfTheInputsInTheirOrderWithPdftkAndWithQpdf) {
    // The runs fix the order of preference: a pdftk in pdfm wins over both system programs, qpdf
    // wins over the system's pdftk, and that pdftk is used when nothing else is there.
    enum class Spojovac { PdftkProgramu, Qpdf, JenPdftkSystemu };
    for (const Spojovac kdo : {Spojovac::PdftkProgramu, Spojovac::Qpdf, Spojovac::JenPdftkSystemu}) {
        SCOPED_TRACE(kdo == Spojovac::PdftkProgramu ? "the program folder's pdftk"
                     : kdo == Spojovac::Qpdf        ? "qpdf of the system"
                                                    : "only pdftk on the system");
        test::ProgramovaSlozka slozka;
        const Soubory s = priprav(slozka);
        std::optional<SystemovaCesta> cesta;
        // every run leaves its mark, so the test knows which joiner did the work
        const QString stopa = slozka.cesta(u"spojovac.log"_s);
        // The wrapper logs its program's name, then exec hands over to the real one by full path,
        // so arguments and exit status pass through unchanged and the wrapper cannot find itself
        // on PATH.
        const auto obal = [&stopa](const QString& program) -> QByteArray {
            return QByteArray("#!/bin/sh\necho ") + QFile::encodeName(QFileInfo(program).fileName()) + " >> '" +
                   QFile::encodeName(stopa) + "'\nexec '" + QFile::encodeName(program) + "' \"$@\"\n";
        };
        const QString systemovyPdftk = QStandardPaths::findExecutable(u"pdftk"_s);
        const QString systemovyQpdf = QStandardPaths::findExecutable(u"qpdf"_s);
        ASSERT_FALSE(systemovyPdftk.isEmpty());
        ASSERT_FALSE(systemovyQpdf.isEmpty());
        QTemporaryDir obaly;
        spustitelny(obaly.filePath(u"qpdf"_s), obal(systemovyQpdf));
        spustitelny(obaly.filePath(u"pdftk"_s), obal(systemovyPdftk));
        // Taken before cesta narrows PATH. On leaving the pass the guard runs first and cesta
        // second, and both put back this same value.
        const QByteArray puvodniCesta = qgetenv("PATH");
        if (kdo == Spojovac::PdftkProgramu)
            spustitelny(slozka.cesta(u"pdfm/pdftk"_s), obal(systemovyPdftk));
        if (kdo == Spojovac::JenPdftkSystemu)
            QFile::remove(obaly.filePath(u"qpdf"_s));
        if (kdo == Spojovac::JenPdftkSystemu)
            cesta.emplace(QStringList{u"java"_s, u"sh"_s, u"mutool"_s}); // no qpdf at all
        // The wrappers go in front, so they hide the real programs of the same name; with only
        // pdftk on the system, what follows them is the narrowed PATH.
        qputenv("PATH", QFile::encodeName(obaly.path()) + ':' + qgetenv("PATH"));
        const auto vratCestu = qScopeGuard([&puvodniCesta] { qputenv("PATH", puvodniCesta); });
        const QString ocekavany = kdo == Spojovac::Qpdf ? u"qpdf"_s : u"pdftk"_s;
        const QString vystup = slozka.cesta(u"propojeni/_faadoklad.pdf"_s);
        test::zapis(vystup, "starý výsledek");
        spoj_pdf({s.faktura, s.dodak}, vystup);
        EXPECT_EQ(texty(vystup), QStringList({u"Faktura 1"_s, u"Dodaci list 1"_s, u"Dodaci list 2"_s}));
        // Has to come before the further joins, which append to the same log. Equality with a
        // single name also shows that one joiner ran, and only once.
        EXPECT_EQ(obsah(stopa).trimmed(), ocekavany.toUtf8());
        // Temporary files are commonly readable by their owner alone; the finished output must not
        // keep such rights.
        EXPECT_TRUE(QFileInfo(vystup).permissions().testFlag(QFileDevice::ReadOther));

        // three inputs, a name with blanks and Czech letters
        const QString tri = slozka.cesta(u"propojeni/spojené doklady.pdf"_s);
        spoj_pdf({s.dodak, s.priloha, s.faktura}, tri);
        EXPECT_EQ(texty(tri), QStringList({u"Dodaci list 1"_s, u"Dodaci list 2"_s, u"Priloha 1"_s, u"Faktura 1"_s}));

        // the output may be the first input (the scan's work file growing page by page)
        spoj_pdf({s.faktura, s.priloha}, s.faktura);
        // From here on the invoice has two pages, so joins that count on its single page belong
        // above.
        EXPECT_EQ(texty(s.faktura), QStringList({u"Faktura 1"_s, u"Priloha 1"_s}));
        // a bare output name lands in the working folder, the program folder
        spoj_pdf({s.priloha, s.priloha}, u"_oba.pdf"_s);
        // The same input given twice counts twice, 1 + 1 pages. This file lies outside propojeni
        // and is not among the five counted below: three inputs and two outputs.
        EXPECT_EQ(pocet_stran_pdf(slozka.cesta(u"_oba.pdf"_s)), 2);
        // no temporary files left
        EXPECT_EQ(QDir(slozka.cesta(u"propojeni"_s)).entryList(QDir::Files | QDir::Hidden).size(), 5);
    }
}

TEST(Spojovac, FailedJoinChangesNothing) {
    test::ProgramovaSlozka slozka;
    const Soubory s = priprav(slozka);
    const QString nepdf = slozka.cesta(u"propojeni/text.pdf"_s);
    test::zapis(nepdf, "žádné PDF");
    const QString vystup = slozka.cesta(u"propojeni/_faadoklad.pdf"_s);
    const QByteArray puvodni = "předchozí spojený soubor";

    // joiners that do not do their work
    const QByteArray jenPrvni = "#!/bin/sh\nfor a; do o=\"$a\"; done\ncp \"$1\" \"$o\"\n";
    // The loop leaves the last argument, the output path, in o. The script above copies just the
    // first input there, giving 1 page where 1 + 2 are due; this one writes a PDF header with
    // nothing usable behind it.
    const QByteArray smeti = "#!/bin/sh\nfor a; do o=\"$a\"; done\necho '%PDF-1.4 zkráceno' > \"$o\"\n";
    // Reports success without creating a file, so the exit status alone cannot prove a join.
    const QByteArray nic = "#!/bin/sh\nexit 0\n";
    struct {
        const char* popis;
        QStringList vstupy;
        QByteArray pdftk; // a joiner of our own in "pdfm"; the system's when empty
        QString vystup;
    } pripady[] = {
        {"an input is not a PDF", {s.faktura, nepdf}, {}, vystup},
        {"an input is missing", {s.faktura, slozka.cesta(u"propojeni/není.pdf"_s)}, {}, vystup},
        {"no inputs", {}, {}, vystup},
        {"the joiner leaves out the second input's pages", {s.faktura, s.dodak}, jenPrvni, vystup},
        {"the joiner writes no readable PDF", {s.faktura, s.dodak}, smeti, vystup},
        {"the joiner writes nothing", {s.faktura, s.dodak}, nic, vystup},
        {"the output folder is missing", {s.faktura, s.dodak}, {}, slozka.cesta(u"není/_faadoklad.pdf"_s)},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        // Clears the joiner of the previous case; otherwise a case with an empty pdftk would run
        // that script instead of the system's program.
        QFile::remove(slozka.cesta(u"pdfm/pdftk"_s));
        if (!c.pdftk.isEmpty())
            spustitelny(slozka.cesta(u"pdfm/pdftk"_s), c.pdftk);
        // Written afresh for every case, so damage done by one case cannot spoil the next. The
        // last case joins to another path, yet this file must stay the same there too.
        test::zapis(vystup, puvodni);
        try {
            spoj_pdf(c.vstupy, c.vystup);
            // Records the failure without throwing, so the checks below and the remaining cases
            // still run.
            ADD_FAILURE() << "the join did not fail";
        } catch (const Chyba& e) {
            EXPECT_FALSE(e.zprava().isEmpty());
        }
        EXPECT_EQ(obsah(vystup), puvodni);
        EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"není/_faadoklad.pdf"_s)));
        // Five are the three prepared PDFs, text.pdf and the old output. Hidden files count too,
        // so a leftover temporary file with a leading dot is noticed; the names are printed on a
        // mismatch.
        EXPECT_EQ(QDir(slozka.cesta(u"propojeni"_s)).entryList(QDir::Files | QDir::Hidden).size(), 5)
            << QDir(slozka.cesta(u"propojeni"_s)).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        // The inputs must survive a failed join as well, with their 1 and 2 pages.
        EXPECT_EQ(pocet_stran_pdf(s.faktura), 1);
        EXPECT_EQ(pocet_stran_pdf(s.dodak), 2);
    }

    // neither pdftk nor qpdf
    QFile::remove(slozka.cesta(u"pdfm/pdftk"_s));
    // With no programs given, PATH names an empty folder, and the script in pdfm has just been
    // removed, so no joiner can be found.
    SystemovaCesta prazdna({});
    try {
        spoj_pdf({s.faktura, s.dodak}, vystup);
        ADD_FAILURE() << "the join did not fail";
    } catch (const Chyba& e) {
        EXPECT_EQ(e.zprava(), u"Nenalezen program pro spojování PDF (pdftk ani qpdf)."_s);
    }
    // Still the text written in the last pass of the loop; the search for a joiner must fail
    // before the output is touched.
    EXPECT_EQ(obsah(vystup), puvodni);
}
