// An e-invoice dropped into the watched folder, saved by vornafpdf-import --slozka-dokladu: with
// the disk of the run's working folder full the file goes back where it lay (this computer's
// fault, never the document's: not rejected), and the next run, with space again, saves it.
#include "core/database/db.h"
#include "tests/import/beh.h"
#include "tests/rozpoznani/faktury.h"
#include "tests/support/fixtures.h"
#include "tests/support/maly_disk.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Names of the plain files directly in slozka, sorted by name. Subfolders are left out, so
// odmitnute or ponechane inside the watched folder would not disturb the comparison. A folder that
// does not exist gives an empty list, so the checks on those two hold whether or not the run
// created them.
QStringList soubory(const QString& slozka) {
    return QDir(slozka).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SledovanaEFaktura, AFullDiskGivesTheFileBackAndTheNextRunSavesIt) {
    obnov_schema();
    Slozka s;
    s.nastaveni();
    QTemporaryDir sledovana;
    ASSERT_TRUE(sledovana.isValid());
    zapis(s.cesta(u"vornafpdf.ini"_s), "[Slozka]\r\nSledovana=" + sledovana.path().toUtf8() + "\r\nKlid=0\r\n");
    zapis(sledovana.filePath(u"peppol.xml"_s), ubl(DataFaktury{}));
    ASSERT_TRUE(QDir().mkpath(s.cesta(u"rozbalene"_s)));
    // The small disk is mounted over rozbalene, so the folder has to exist first. The watched
    // folder is a separate temporary directory and keeps its space, which is what lets the file
    // still lie there after the failed run.
    MalyDisk disk(1, s.cesta(u"rozbalene"_s));
    if (!disk.pripojen())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    ASSERT_TRUE(disk.nechVolne(0));
    // Both runs get the same arguments and settings; only the free space on the small disk differs
    // between them.
    const QStringList argumenty{u"--rada"_s, u"1"_s, u"--slozka-dokladu"_s};

    Beh b = dokonci(s.spust(argumenty, s.cesta()));
    EXPECT_EQ(b.kod, 1) << b.chyby.toStdString();
    ASSERT_EQ(b.radky.size(), 1) << b.vystup.toStdString();
    EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"chyba"_s);
    EXPECT_TRUE(b.radky[0][u"zprava"_s].toString().contains(QDir::toNativeSeparators(s.cesta(u"rozbalene"_s))))
        << b.radky[0][u"zprava"_s].toString().toStdString();
    EXPECT_FALSE(b.radky[0].contains(u"presunuto"_s));
    EXPECT_EQ(soubory(sledovana.path()), QStringList{u"peppol.xml"_s});
    EXPECT_TRUE(soubory(sledovana.filePath(u"odmitnute"_s)).isEmpty());
    EXPECT_TRUE(soubory(sledovana.filePath(u"ponechane"_s)).isEmpty());

    ASSERT_TRUE(disk.nechVolne(512));
    b = dokonci(s.spust(argumenty, s.cesta()));
    EXPECT_EQ(b.kod, 0) << b.chyby.toStdString() << b.vystup.toStdString();
    ASSERT_EQ(b.radky.size(), 1);
    EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"ulozeno"_s) << b.vystup.toStdString();
    EXPECT_TRUE(soubory(sledovana.path()).isEmpty());
    // The row is counted in the database itself instead of trusting the printed result. Exactly 1
    // also rules out a second row left behind by the failed first run.
    DbSpojeni db;
    db.nastav(nastaveni_testdb());
    db.nastavTrace({});
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik where varsymbol = '20240131'"_s)[0].cele(u"n"_s), 1);
}

} // namespace
