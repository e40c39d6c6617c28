// The main window started from a program folder without database settings: the message it shows
// names the settings file that is missing and what belongs into it, in Czech, and the window stays.
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "tests/okno/pristup_okna.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include <QDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

TEST(StartBezDatabaze, AnEmptyProgramFolderSaysThatVornaIniIsMissing) {
    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    auto w = spust_okno();
    const QVector<Dialog> d = bez_prohlizece(dialogy.zobrazene);
    ASSERT_EQ(d.size(), 1);
    EXPECT_TRUE(d[0].obecnaChyba);
    const QStringList radky = d[0].text.split(u'\r');
    ASSERT_EQ(radky.size(), 2) << d[0].text.toStdString();
    EXPECT_EQ(radky[0].toStdString(),
              u"Nelze se připojit k databázi: není zadán server (klíč IP v souboru vorna.ini, oddíl [LogOn])."_s.toStdString());
    EXPECT_EQ(radky[1].toStdString(),
              u"Ve složce programu %1 chybí soubor vorna.ini s nastavením databáze: oddíl [LogOn] s klíči IP, "
              "SQLport, User, Password (a Database, výchozí kelmar)."_s
                  .arg(QDir::toNativeSeparators(QDir::cleanPath(slozka.slozka())))
                  .toStdString());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(PristupKOknu::prehled(*w).rowCount(), 0);
}

} // namespace
