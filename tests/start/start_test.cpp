/*
 * Checks the two inputs of a program start: the command-line arguments and the ini files with the
 * database connection. The first test runs a table of argument lists through cti_parametry and
 * compares three values for each row. The second calls cti_nastaveni_db three times over one
 * temporary program folder whose ini files change in between, so its steps depend on their order.
 */
#include "core/common/nastaveni.h"
#include "core/database/nastaveni_db.h"
#include "core/common/chyba.h"
#include "tests/support/fixtures.h"
#include <gtest/gtest.h>

using namespace vorna;

TEST(StartParametry, Table) {
    struct Pripad {
        QStringList argumenty;
        const char16_t* rezim;
        const char16_t* rada;
        const char16_t* porcis;
    };
    const Pripad pripady[] = {
        {{}, u"", u"", u""},
        {{QStringLiteral("VORNA=N"), QStringLiteral("RADA=2")}, u"N", u"2", u""},
        {{QStringLiteral("vorna=n"), QStringLiteral("rada=1")}, u"n", u"1", u""},          // case of values kept
        {{QStringLiteral("VORNA=N"), QStringLiteral("PORCIS=2024000017")}, u"N", u"", u"2024000017"},
        {{QStringLiteral("PORCIS=2024000017")}, u"", u"", u"2024000017"},                 // ignored later without VORNA
        {{QStringLiteral("VORNA=W=X"), QStringLiteral("RADA=3")}, u"W", u"3", u""},       // a second "=" ends the value
        {{QStringLiteral("VORNA"), QStringLiteral("RADA=1")}, u"", u"1", u""},            // no "=": empty value
        {{QStringLiteral("VORNA=N"), QStringLiteral("VORNA=K")}, u"K", u"", u""},         // a later one wins
        {{QStringLiteral("/vorna=N")}, u"N", u"", u""},                                 // the name anywhere in it
    };
    // Each row is checked on its own; the joined arguments in the message tell which row failed.
    for (const auto& p : pripady) {
        const StartParametry s = cti_parametry(p.argumenty);
        EXPECT_EQ(s.rezim, QString::fromUtf16(p.rezim)) << p.argumenty.join(u' ').toStdString();
        EXPECT_EQ(s.rada, QString::fromUtf16(p.rada)) << p.argumenty.join(u' ').toStdString();
        EXPECT_EQ(s.porcis, QString::fromUtf16(p.porcis)) << p.argumenty.join(u' ').toStdString();
    }
}

// vornafpdf.ini stays in the folder after vorna.ini appears, so the empty user and port 0 of the
// second step show that the two files are not merged key by key.
TEST(NastaveniDb, VornaIniFirstThenOwnFile) {
    test::ProgramovaSlozka slozka;
    // without vorna.ini the keys come from vornafpdf.ini
    test::zapis(slozka.cesta(QStringLiteral("vornafpdf.ini")),
                "[LogOn]\r\nIP=db.local\r\nUser=ucetni\r\nPassword=tajne\r\nSQLport=3310\r\n");
    DbNastaveni n = cti_nastaveni_db();
    EXPECT_EQ(n.host, QStringLiteral("db.local"));
    EXPECT_EQ(n.user, QStringLiteral("ucetni"));
    EXPECT_EQ(n.password, QStringLiteral("tajne"));
    EXPECT_EQ(n.port, 3310);
    EXPECT_EQ(n.database, QStringLiteral("kelmar"));

    // vorna.ini present (without Database): only it is read; the database stays kelmar
    test::zapis(slozka.cesta(QStringLiteral("vorna.ini")), "[logon]\r\nip=vorna.local\r\n");
    // The section and the key are in lower case here and must still be found.
    n = cti_nastaveni_db();
    EXPECT_EQ(n.host, QStringLiteral("vorna.local"));
    EXPECT_EQ(n.user, QString());
    EXPECT_EQ(n.port, 0);
    EXPECT_EQ(n.database, QStringLiteral("kelmar"));

    // The port holds a letter o between digits. The reader has to throw ChybaPrevodu quoting that
    // text, not fall back to port 0.
    test::zapis(slozka.cesta(QStringLiteral("vorna.ini")), "[LogOn]\r\nDatabase=jina\r\nSQLport=33o6\r\n");
    try {
        cti_nastaveni_db();
        FAIL() << "SQLport that is no number must fail";
    } catch (const ChybaPrevodu& e) {
        EXPECT_TRUE(e.zprava().contains(QStringLiteral("33o6"))) << e.zprava().toStdString();
    }
}
