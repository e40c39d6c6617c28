// vornafpdf-import --slozka-dokladu: the watched folder's documents saved headless. Two workstations
// (two processes, each with its own program folder and its own server or Galera node) working one
// folder of many documents at once store each document exactly once and lose none; refused and
// foreign files go into the folder's subfolders; a missing setting is a setup error.
#include "core/database/db.h"
#include "tests/import/beh.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/kancelar.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A program folder of a workstation whose vornafpdf.ini names the watched folder `sledovana`.
std::unique_ptr<Slozka> stanice(const QString& sledovana, int port) {
    auto f = std::make_unique<Slozka>();
    zapis_nastaveni_testdb(f->cesta(u"vorna.ini"_s), port);
    zapis(f->cesta(u"vornafpdf.ini"_s), "[Slozka]\r\nSledovana=" + sledovana.toUtf8() + "\r\nKlid=0\r\n");
    return f;
}

// An invoice (IČ 12345678, VS `vs`) with its ISDOC companion made aside and put into `slozka`
// whole, as a scanner's upload ends with a rename.
void vloz_fakturu(const QString& slozka, const QString& jmeno, const QString& vs) {
    QTemporaryDir bokem;
    const QString pdf = bokem.filePath(jmeno + u".pdf"_s);
    pdf_bez_qr(pdf);
    zapis(bokem.filePath(jmeno + u".isdoc"_s), isdoc_text(vs));
    ASSERT_TRUE(QFile::rename(bokem.filePath(jmeno + u".isdoc"_s), slozka + u'/' + jmeno + u".isdoc"_s));
    ASSERT_TRUE(QFile::rename(pdf, slozka + u'/' + jmeno + u".pdf"_s));
}

QStringList soubory(const QString& slozka) {
    QStringList v;
    QDirIterator it(slozka, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        v << QDir(slozka).relativeFilePath(it.next());
    v.sort();
    return v;
}

class SlozkaDokladu : public ::testing::TestWithParam<DruhServeru> {
  protected:
    void SetUp() override {
        if (kancelar.chybi())
            GTEST_SKIP() << "VORNA_TEST_GALERA_PORTS is not set: run the tests with scripts/test";
        kancelar.obnov_schema();
        kancelar.pripoj(db, 0);
        ASSERT_TRUE(sledovana.isValid());
    }
    Kancelar kancelar{GetParam()};
    DbSpojeni db;
    QTemporaryDir sledovana;
};

TEST_P(SlozkaDokladu, TwoWorkstationsOnOneFolderStoreEveryDocumentOnceAndLoseNone) {
    constexpr int kDokladu = 24;
    for (int i = 0; i < kDokladu; ++i)
        vloz_fakturu(sledovana.path(), u"sken%1"_s.arg(i, 2, 10, QChar(u'0')), QString::number(7000 + i));
    const std::unique_ptr<Slozka> a = stanice(sledovana.path(), kancelar.port(0)),
                                  b = stanice(sledovana.path(), kancelar.port(1));
    const QStringList argumenty{u"--rada"_s, u"1"_s, u"--slozka-dokladu"_s};
    QProcess* pa = a->spust(argumenty, a->cesta());
    QProcess* pb = b->spust(argumenty, b->cesta());
    const Beh ba = dokonci(pa), bb = dokonci(pb);
    SCOPED_TRACE(QByteArray(ba.vystup + bb.vystup).toStdString() + ba.chyby.toStdString() + bb.chyby.toStdString());
    EXPECT_EQ(ba.kod, 0);
    EXPECT_EQ(bb.kod, 0);
    QMap<QString, int> vzato; // each file named once, by one workstation
    for (const QList<QJsonObject>& radky : {ba.radky, bb.radky})
        for (const QJsonObject& r : radky) {
            EXPECT_EQ(r[u"vysledek"_s].toString(), u"ulozeno"_s) << r[u"zprava"_s].toString().toStdString();
            ++vzato[QFileInfo(r[u"soubor"_s].toString()).fileName()];
        }
    EXPECT_EQ(vzato.size(), kDokladu);
    for (auto it = vzato.cbegin(); it != vzato.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " taken twice";
    kancelar.cti_aktualne(db);
    const DbVysledek r = db.dotaz(u"select count(*) as n, count(distinct varsymbol) as vs from vorna_pdf_zasobnik"_s);
    EXPECT_EQ(r[0].cele(u"n"_s), kDokladu);
    EXPECT_EQ(r[0].cele(u"vs"_s), kDokladu);
    // Nothing is left in the folder, nothing lost: every PDF and ISDOC in one of the archives.
    EXPECT_EQ(soubory(sledovana.path()), QStringList());
    int archivovano = 0;
    for (const Slozka* s : {a.get(), b.get()})
        for (const QString& f : soubory(s->cesta(u"archiv"_s)))
            archivovano += f.endsWith(u".pdf"_s) || f.endsWith(u".isdoc"_s);
    EXPECT_EQ(archivovano, 2 * kDokladu);
}

INSTANTIATE_TEST_SUITE_P(Servery, SlozkaDokladu, ::testing::Values(DruhServeru::Jeden, DruhServeru::Galera),
                         [](const auto& i) { return nazev_serveru(i.param); });

// A refused invoice waits in "ponechane" for the operator, a duplicate and what is no document go
// into "odmitnute" with the reason beside them.
TEST(SlozkaDokladuJedna, RefusedFilesGoIntoTheSubfoldersWithTheirLines) {
    obnov_schema();
    QTemporaryDir sledovana, bokem;
    vloz_fakturu(sledovana.path(), u"dobra"_s, u"8001"_s);
    pdf_bez_qr(bokem.filePath(u"bez_ico.pdf"_s));
    ASSERT_TRUE(QFile::copy(bokem.filePath(u"bez_ico.pdf"_s), sledovana.filePath(u"bez_ico.pdf"_s)));
    zapis(sledovana.filePath(u"poznamka.txt"_s), "zavolat dodavateli\n");
    const std::unique_ptr<Slozka> s = stanice(sledovana.path(), 0);
    Beh b = dokonci(s->spust({u"--rada"_s, u"2"_s, u"--slozka-dokladu"_s}, s->cesta()));
    SCOPED_TRACE(b.vystup.toStdString() + b.chyby.toStdString());
    EXPECT_EQ(b.kod, 1);
    QMap<QString, QJsonObject> podle;
    for (const QJsonObject& r : b.radky)
        podle.insert(QFileInfo(r[u"soubor"_s].toString()).fileName(), r);
    ASSERT_EQ(podle.size(), 3);
    EXPECT_EQ(podle[u"dobra.pdf"_s][u"vysledek"_s].toString(), u"ulozeno"_s);
    EXPECT_EQ(podle[u"bez_ico.pdf"_s][u"vysledek"_s].toString(), u"odmitnuto"_s);
    EXPECT_EQ(podle[u"bez_ico.pdf"_s][u"presunuto"_s].toString(), sledovana.filePath(u"ponechane/bez_ico.pdf"_s));
    EXPECT_EQ(podle[u"poznamka.txt"_s][u"vysledek"_s].toString(), u"chyba"_s);
    EXPECT_EQ(podle[u"poznamka.txt"_s][u"presunuto"_s].toString(), sledovana.filePath(u"odmitnute/poznamka.txt"_s));
    EXPECT_EQ(soubory(sledovana.path()),
              (QStringList{u"odmitnute/poznamka.txt"_s, u"odmitnute/poznamka.txt.duvod.txt"_s, u"ponechane/bez_ico.pdf"_s}));

    // The same document dropped once more is a duplicate: rejected, the first record named.
    vloz_fakturu(sledovana.path(), u"znovu"_s, u"8001"_s);
    b = dokonci(s->spust({u"--rada"_s, u"2"_s, u"--slozka-dokladu"_s}, s->cesta()));
    ASSERT_EQ(b.radky.size(), 1) << b.vystup.toStdString();
    EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"odmitnuto"_s);
    EXPECT_EQ(b.radky[0][u"presunuto"_s].toString(), sledovana.filePath(u"odmitnute/znovu.pdf"_s));
    EXPECT_TRUE(QFileInfo::exists(sledovana.filePath(u"odmitnute/znovu.isdoc"_s)));
    EXPECT_EQ(obsah(sledovana.filePath(u"odmitnute/znovu.pdf.duvod.txt"_s)).trimmed(),
              b.radky[0][u"zprava"_s].toString().toUtf8());
}

// An import killed in the middle of the folder: the next run gives its taken files back and saves
// them; every document is stored once (one saved twice over the kill is refused as a duplicate and
// rejected), none is lost, and no claim is left.
TEST(SlozkaDokladuJedna, AKilledRunsFilesAreGivenBackAndSavedByTheNextRun) {
    constexpr int kDokladu = 10;
    obnov_schema();
    QTemporaryDir sledovana;
    for (int i = 0; i < kDokladu; ++i)
        vloz_fakturu(sledovana.path(), u"f%1"_s.arg(i), QString::number(9100 + i));
    const std::unique_ptr<Slozka> s = stanice(sledovana.path(), 0);
    const QStringList argumenty{u"--rada"_s, u"1"_s, u"--slozka-dokladu"_s};
    QProcess* zabity = s->spust(argumenty, s->cesta());
    ASSERT_TRUE(zabity->waitForStarted());
    while (!zabity->canReadLine() && zabity->state() == QProcess::Running)
        zabity->waitForReadyRead(100);
    zabity->kill();
    zabity->waitForFinished();
    const QByteArray predZabitim = zabity->readAll();
    delete zabity;
    ASSERT_EQ(QDir(sledovana.filePath(u"prevzate"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1)
        << "the killed run's claim folder";
    const Beh b = dokonci(s->spust(argumenty, s->cesta()));
    SCOPED_TRACE(predZabitim.toStdString() + b.vystup.toStdString() + b.chyby.toStdString());
    DbSpojeni db;
    db.nastav(nastaveni_testdb());
    db.nastavTrace({});
    const DbVysledek r = db.dotaz(u"select count(*) as n, count(distinct varsymbol) as vs from vorna_pdf_zasobnik"_s);
    EXPECT_EQ(r[0].cele(u"n"_s), kDokladu);
    EXPECT_EQ(r[0].cele(u"vs"_s), kDokladu);
    // Nothing in the folder but what was refused as a duplicate of a record stored before the kill.
    for (const QString& f : soubory(sledovana.path()))
        EXPECT_TRUE(f.startsWith(u"odmitnute/"_s)) << f.toStdString();
    for (const QJsonObject& radek : b.radky) {
        if (radek[u"vysledek"_s].toString() != u"ulozeno"_s) {
            EXPECT_TRUE(radek.contains(u"duplicita"_s)) << radek[u"zprava"_s].toString().toStdString();
        }
    }
    EXPECT_TRUE(QDir(sledovana.filePath(u"prevzate"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(SlozkaDokladuJedna, WithoutTheSettingOrTheFolderItIsASetupError) {
    const std::unique_ptr<Slozka> s = stanice(u"/neni/takova/slozka"_s, 0);
    Beh b = dokonci(s->spust({u"--rada"_s, u"1"_s, u"--slozka-dokladu"_s}, s->cesta()));
    EXPECT_EQ(b.kod, 2);
    EXPECT_TRUE(b.chyby.contains(u"Sledovaná složka /neni/takova/slozka neexistuje"_s)) << b.chyby.toStdString();
    zapis(s->cesta(u"vornafpdf.ini"_s), "[POP3]\r\n");
    b = dokonci(s->spust({u"--rada"_s, u"1"_s, u"--slozka-dokladu"_s}, s->cesta()));
    EXPECT_EQ(b.kod, 2);
    EXPECT_TRUE(b.chyby.contains(u"Sledovaná složka není nastavena"_s)) << b.chyby.toStdString();
    EXPECT_TRUE(b.radky.isEmpty());
}

} // namespace
