// The application object: what the window and the headless tools start from.
#include "app/aplikace/aplikace.h"
#include "core/common/chyba.h"
#include "core/document/doklad.h"
#include "flows/aktualizace/tok_aktualizace.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vorna;

// The start parameters, the settings file of the database and the connection's settings of one
// start, from the program folder or from a file given instead (vornafpdf-import --ini).
TEST(Aplikace, CteStartANastaveniZeSlozkyNeboZeZadanehoSouboru) {
    test::ProgramovaSlozka slozka;
    test::zapis(slozka.cesta(QStringLiteral("vorna.ini")), "[LogOn]\r\nIP=vorna.local\r\nSQLport=3311\r\n");
    test::zapis(slozka.cesta(QStringLiteral("jine.ini")),
                "[LogOn]\r\nIP=jiny.local\r\nUser=import\r\nDatabase=jina\r\n");
    struct Pripad {
        VolbyAplikace volby;
        const char16_t* rezim;
        const char16_t* host;
        int port;
        const char16_t* databaze;
        const char16_t* souborDb;
        const char16_t* soubor;
    };
    const Pripad pripady[] = {
        {{{QStringLiteral("VORNA=N"), QStringLiteral("RADA=2")}, QString(), false}, u"N", u"vorna.local", 3311,
         u"kelmar", u"vorna.ini", u"vornafpdf.ini"},
        {{{}, slozka.cesta(QStringLiteral("jine.ini")), false}, u"", u"jiny.local", 0, u"jina", u"jine.ini",
         u"jine.ini"},
    };
    for (const Pripad& p : pripady) {
        Aplikace a(p.volby);
        EXPECT_EQ(a.start().rezim, QString::fromUtf16(p.rezim));
        EXPECT_EQ(a.argumenty(), p.volby.argumenty);
        EXPECT_EQ(a.db().nastaveni().host, QString::fromUtf16(p.host));
        EXPECT_EQ(a.db().nastaveni().port, p.port);
        EXPECT_EQ(a.db().nastaveni().database, QString::fromUtf16(p.databaze));
        EXPECT_EQ(QFileInfo(a.souborNastaveniDb()).fileName(), QString::fromUtf16(p.souborDb));
        EXPECT_EQ(QFileInfo(a.souborNastaveni()).fileName(), QString::fromUtf16(p.soubor));
        EXPECT_TRUE(a.maDatabazi());
        EXPECT_FALSE(a.db().pripojeno()); // the first statement connects
        EXPECT_TRUE(a.doklad().pdf().isEmpty()); // no document loaded
    }
}

// The window's start: the trace "monitor.sql" in the working folder of that moment, and no
// database without a server in the settings.
TEST(Aplikace, StartOknaSeStopouVPracovniSlozce) {
    test::ProgramovaSlozka slozka;
    Aplikace a(QStringList{QStringLiteral("VORNA=K"), QStringLiteral("RADA=3")});
    EXPECT_EQ(a.start().rada, QStringLiteral("3"));
    EXPECT_EQ(QDir::cleanPath(a.db().traceCesta()), QDir::cleanPath(QDir::current().filePath(QStringLiteral("monitor.sql"))));
    EXPECT_FALSE(a.maDatabazi());
    // The update check is made at its first use, once.
    EXPECT_EQ(a.aktualizaceJeVytvorena(), nullptr);
    KontrolaAktualizace& k = a.aktualizace();
    EXPECT_EQ(a.aktualizaceJeVytvorena(), &k);
    EXPECT_EQ(&a.aktualizace(), &k);
}
