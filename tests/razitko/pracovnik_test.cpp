// The stamping worker of a run of many saves (razitko --sluzba and PracovnikRazitka): the same
// stamped copies as the program started for each document, one worker for the documents, a
// document the stamping program refuses, and a worker that hangs, dies in the middle of a
// document or is ended between two of them: that document fails with a Czech message, the next
// one is stamped by a new worker.
#include "core/common/chyba.h"
#include "core/pdf/pdf.h"
#include "core/register/razitko.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

const QString k_razitko = QStringLiteral(VORNA_BIN_DIR "/razitko");

QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void spustitelny(const QString& cesta) {
    ASSERT_TRUE(QFile::setPermissions(cesta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// The program folder of a save: the stamping program and the stamp picture of a date.
void priprav_slozku(const test::ProgramovaSlozka& slozka) {
    ASSERT_TRUE(QFile::copy(k_razitko, slozka.cesta(u"razitko"_s)));
    spustitelny(slozka.cesta(u"razitko"_s));
    ASSERT_TRUE(uloz_razitko(u"stamp.png"_s, u"05.01.2027"_s, u"blue"_s, 40));
}

// A document of two pages whose first page is turned, so that a wrong place or turn shows.
QString doklad(const test::ProgramovaSlozka& slozka, const QString& nazev) {
    test::DokumentPdf d;
    test::StranaPdf prvni;
    prvni.text = u"Strana 1"_s;
    prvni.mediaBox = u"100 200 712 992"_s;
    prvni.otoceni = 90;
    test::StranaPdf druha;
    druha.text = u"Strana 2"_s;
    d.strany << prvni << druha;
    const QString pdf = slozka.cesta(nazev);
    test::zapis_pdf(d, pdf);
    return pdf;
}

// The stamped copy of `pdf` as the program started for this document alone makes it, each page
// as mutool shows it.
QList<QImage> strany_samostatne(const QString& pdf) {
    const QString kopie = orazitkuj(pdf, pozice_razitka(pdf));
    QList<QImage> strany{test::vykresli(kopie, 1), test::vykresli(kopie, 2)};
    QFile::remove(kopie);
    return strany;
}

// Stamps `pdf` through the worker and checks that the copy shows what the program started for
// the document alone shows.
void stejne_jako_samostatne(PracovnikRazitka& w, const QString& pdf) {
    const QList<QImage> ocekavane = strany_samostatne(pdf);
    const QString kopie = w.orazitkuj(pdf, pozice_razitka(pdf));
    EXPECT_EQ(kopie, cesta_orazitkovaneho(pdf));
    ASSERT_EQ(pocet_stran_pdf(kopie), 2);
    EXPECT_FALSE(test::modre_pixely(ocekavane[0]).isNull()) << "the first page carries the stamp";
    EXPECT_EQ(test::vykresli(kopie, 1), ocekavane[0]);
    EXPECT_EQ(test::vykresli(kopie, 2), ocekavane[1]);
    QFile::remove(kopie);
}

bool bezi(qint64 pid) { return pid > 0 && !test::proces_ukoncen(pid); }

} // namespace

TEST(PracovnikRazitka, StampsDocumentAfterDocumentInOneWorkerAsTheProgramAloneDoes) {
    test::ProgramovaSlozka slozka;
    priprav_slozku(slozka);
    PracovnikRazitka w;
    EXPECT_EQ(w.pid(), 0) << "no worker before the first document";
    const QString a = doklad(slozka, u"a.pdf"_s);
    stejne_jako_samostatne(w, a);
    const qint64 pid = w.pid();
    EXPECT_TRUE(bezi(pid));

    // a name with Czech letters and blanks, in a folder of its own, an older copy in the way
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"došlé doklady"_s)));
    const QString b = doklad(slozka, u"došlé doklady/Faktura č. 2.PDF"_s);
    test::zapis(cesta_orazitkovaneho(b), "stará kopie");
    stejne_jako_samostatne(w, b);

    // a file the stamping program refuses: its message, no copy, and the worker goes on
    const QString nepdf = slozka.cesta(u"text.pdf"_s);
    test::zapis(nepdf, "Toto není PDF.\n");
    test::zapis(cesta_orazitkovaneho(nepdf), "stará kopie");
    try {
        w.orazitkuj(nepdf, {465, 811});
        ADD_FAILURE() << "a file that is no PDF was stamped";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().startsWith(u"Razítko se nepodařilo vložit: Soubor "_s)) << e.zprava().toStdString();
        EXPECT_TRUE(e.zprava().contains(u"není čitelné PDF"_s)) << e.zprava().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(cesta_orazitkovaneho(nepdf)));
    stejne_jako_samostatne(w, a);
    EXPECT_EQ(w.pid(), pid) << "every document went to the one worker";
}

// A worker that hangs in the middle of a document or dies there: that document fails with the
// Czech message, the worker is gone, nothing stamped is left of it, and the next document gets a
// new worker and its stamped copy as ever.
TEST(PracovnikRazitka, AWorkerThatHangsOrDiesFailsItsDocumentAndTheNextGetsANewOne) {
    test::ProgramovaSlozka slozka;
    priprav_slozku(slozka);
    test::zaludne_razitko(slozka.cesta(u"."_s));
    const struct {
        const char* popis;
        QString nazev;
        QString zprava;
    } pripady[] = {
        {"hangs", u"visi.pdf"_s, u"Razítko se nepodařilo vložit: Program razitko neskončil do 2 s a byl ukončen."_s},
        {"dies", u"pada.pdf"_s,
         u"Razítko se nepodařilo vložit: program pro razítko (%1) neočekávaně skončil s kódem 3."_s.arg(
             slozka.cesta(u"razitko"_s))},
    };
    PracovnikRazitka w(1500);
    const QString a = doklad(slozka, u"a.pdf"_s);
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        stejne_jako_samostatne(w, a);
        const qint64 pred = w.pid();
        ASSERT_TRUE(bezi(pred));
        const QString zly = doklad(slozka, c.nazev);
        const QByteArray puvodni = obsah(zly);
        test::zapis(cesta_orazitkovaneho(zly), "stará kopie");
        try {
            w.orazitkuj(zly, pozice_razitka(zly));
            ADD_FAILURE() << "the document was stamped";
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), c.zprava);
        }
        EXPECT_TRUE(test::proces_ukoncen(pred)) << "the worker was ended";
        EXPECT_EQ(w.pid(), 0);
        EXPECT_EQ(QDir(slozka.slozka()).entryList({c.nazev.chopped(4) + u"*"_s}, QDir::Files | QDir::Hidden),
                  QStringList{c.nazev})
            << "neither the stamped copy nor the part being written stays";
        EXPECT_EQ(obsah(zly), puvodni);
        stejne_jako_samostatne(w, a);
        EXPECT_TRUE(bezi(w.pid()));
        EXPECT_NE(w.pid(), pred);
    }

    // a worker ended from outside while it waits for the next document: that document is
    // stamped by a new one
    const qint64 pred = w.pid();
    ASSERT_TRUE(bezi(pred));
    ASSERT_EQ(::kill(pid_t(pred), SIGKILL), 0);
    stejne_jako_samostatne(w, a);
    EXPECT_NE(w.pid(), pred);
    EXPECT_TRUE(bezi(w.pid()));
}

// The worker mode of the stamping program itself: each request answered with the exit code the
// program would end with and its messages; the end of the input ends it.
TEST(PracovnikRazitka, TheProgramAnswersEachRequestAndEndsWithItsInput) {
    test::ProgramovaSlozka slozka;
    priprav_slozku(slozka);
    const QString a = doklad(slozka, u"a.pdf"_s);
    const QString nepdf = slozka.cesta(u"text.pdf"_s);
    test::zapis(nepdf, "Toto není PDF.\n");
    const auto pozadavek = [](const QStringList& argumenty) -> QByteArray {
        QByteArray b;
        for (const QString& x : argumenty)
            b += x.toUtf8() + '\0';
        return b + '\0';
    };
    const QStringList dobre{u"-i"_s, slozka.cesta(u"stamp.png"_s), u"-l"_s, u"10,10"_s, u"-p"_s, u"1"_s, a};
    QStringList spatna = dobre;
    spatna[3] = u"deset"_s;
    QStringList zadne = dobre;
    zadne.last() = nepdf;

    QProcess p;
    p.start(k_razitko, {u"--sluzba"_s});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write(pozadavek(dobre) + pozadavek(spatna) + pozadavek(zadne));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QList<QByteArray> odpovedi = p.readAllStandardOutput().split('\0');
    ASSERT_EQ(odpovedi.size(), 4) << "three answers, each ended by a NUL";
    EXPECT_EQ(odpovedi[0], "0\t");
    EXPECT_TRUE(odpovedi[1].startsWith("2\tpoloha deset není ve tvaru X,Y")) << odpovedi[1].toStdString();
    EXPECT_TRUE(odpovedi[2].startsWith("1\tSoubor ")) << odpovedi[2].toStdString();
    EXPECT_TRUE(odpovedi[3].isEmpty());
    EXPECT_EQ(pocet_stran_pdf(cesta_orazitkovaneho(a)), 2);
    EXPECT_FALSE(QFileInfo::exists(cesta_orazitkovaneho(nepdf)));

    // input that ends inside a request
    QProcess q;
    q.start(k_razitko, {u"--sluzba"_s});
    ASSERT_TRUE(q.waitForStarted(10000));
    q.write(pozadavek(dobre).chopped(1));
    q.closeWriteChannel();
    ASSERT_TRUE(q.waitForFinished(60000));
    EXPECT_EQ(q.exitCode(), 2);
    EXPECT_TRUE(q.readAllStandardOutput().isEmpty());
}
