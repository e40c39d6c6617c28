// What the start says when the database cannot be reached: the settings file it read, the keys that
// are missing, the common causes, and only then the client library's own text.
#include "core/database/db.h"
#include "core/common/nastaveni.h"
#include "core/database/nastaveni_db.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// The lines of the message pripoj_databazi raises for the settings of the program folder.
QStringList zprava_pripojeni() {
    // The settings come from the program folder in force at the call, so a test sets up its
    // ProgramovaSlozka first.
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(cti_nastaveni_db());
    try {
        pripoj_databazi(db);
    } catch (const DbChyba& e) {
        // The message separates its lines with a lone CR, so each list element is one whole line
        // without a terminator.
        return e.zprava().split(u'\r');
    }
    // Reached only when pripoj_databazi returns without throwing. The empty list then fails the
    // caller's ASSERT on the size before it indexes a line.
    ADD_FAILURE() << "connected";
    return {};
}

const QString pricinyZacatek = u"Nejčastější příčiny: databázový server neběží"_s;
const QString knihovnaZacatek = u"Zpráva databázové knihovny: "_s;

TEST(PripojeniDatabaze, AnEmptyProgramFolderNamesVornaIniAndTriesNoConnection) {
    test::ProgramovaSlozka slozka;
    const QStringList r = zprava_pripojeni();
    // Exactly two lines also show that neither the causes nor a library text was added, which is
    // how the test sees that no connection was tried.
    ASSERT_EQ(r.size(), 2) << r.join(u" | "_s).toStdString();
    EXPECT_EQ(r[0], u"Nelze se připojit k databázi: není zadán server (klíč IP v souboru vorna.ini, oddíl [LogOn])."_s);
    EXPECT_EQ(r[1], u"Ve složce programu %1 chybí soubor vorna.ini s nastavením databáze: oddíl [LogOn] s klíči IP, "
                    "SQLport, User, Password (a Database, výchozí kelmar)."_s
                        .arg(QDir::toNativeSeparators(QDir::cleanPath(slozka.slozka()))));
}

TEST(PripojeniDatabaze, MissingKeysThenTheCausesThenTheLibrarysText) {
    const int port = test::volny_port(); // nobody listens there
    // Shared by all three cases, so the server and port are always given and only User or Password
    // can be missing.
    const QByteArray server = "IP=127.0.0.1\r\nSQLport=" + QByteArray::number(port) + "\r\n";
    const struct {
        const char* popis;
        const char* soubor;
        QByteArray obsah;
        const char* chybi; // the line on what is missing ("%1" the program folder); nullptr: none
    } pripady[] = {
        {"vorna.ini without User and Password", "vorna.ini", "[LogOn]\r\n" + server,
         "V souboru vorna.ini v oddílu [LogOn] chybí klíče: User, Password."},
        {"vorna.ini complete", "vorna.ini", "[LogOn]\r\n" + server + "User=vorna\r\nPassword=x\r\n", nullptr},
        {"only vornafpdf.ini, without Password", "vornafpdf.ini", "[logon]\r\n" + server + "user=vorna\r\n",
         "Ve složce programu %1 chybí soubor vorna.ini; nastavení databáze se čte ze souboru vornafpdf.ini. "
         "V souboru vornafpdf.ini v oddílu [LogOn] chybí klíče: Password."},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        // A new folder for each case keeps the settings file of one case from being read in the
        // next.
        test::ProgramovaSlozka slozka;
        test::zapis(slozka.cesta(QString::fromLatin1(c.soubor)), c.obsah);
        const QStringList r = zprava_pripojeni();
        ASSERT_GE(r.size(), 3) << r.join(u" | "_s).toStdString();
        // The section is named [LogOn] even in the last case, whose file spells it [logon].
        EXPECT_EQ(r[0], u"Nelze se připojit k databázi na serveru 127.0.0.1:%1 (nastavení v souboru %2, oddíl "
                        "[LogOn])."_s.arg(QString::number(port), QString::fromLatin1(c.soubor)));
        // What lies between the first line and the last two: four lines give mid(1, 1), the line
        // on missing keys, and three give mid(1, 0), an empty list. The size check above keeps the
        // length from going negative, which would take the whole rest.
        const QStringList stred = r.mid(1, r.size() - 3);
        const QString slozkaProgramu = QDir::toNativeSeparators(QDir::cleanPath(slozka.slozka()));
        EXPECT_EQ(stred, c.chybi ? QStringList{QString::fromUtf8(c.chybi).replace(u"%1"_s, slozkaProgramu)}
                                 : QStringList());
        EXPECT_TRUE(r[r.size() - 2].startsWith(pricinyZacatek)) << r[r.size() - 2].toStdString();
        ASSERT_TRUE(r.last().startsWith(knihovnaZacatek)) << r.last().toStdString();
        // A line equal to the prefix alone would pass the check above, so the length must exceed
        // it.
        EXPECT_GT(r.last().size(), knihovnaZacatek.size()) << "the library's own text follows";
    }
}

} // namespace
