/*
 * Connects the tests to the throwaway database server and resets its content. nastaveni_testdb
 * reads the environment and is the base for the client arguments, the written ini file and the
 * administrator connection of MaxPaket. SQL text goes to the mariadb command-line client on its
 * standard input, so a whole script with several statements can run at once. A client that fails
 * or cannot start raises runtime_error.
 */
#include "tests/support/testdb.h"
#include "core/common/ini.h"
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace vorna::test {

namespace {
QString env(const char* name, const char* def) {
    // A variable that is set but empty counts as unset.
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(def) : v;
}

QStringList klientArgs(bool sDatabazi, int port = 0) {
    DbNastaveni n = nastaveni_testdb();
    if (port)
        n.port = port;
    // The client accepts --no-defaults only as its first argument; it keeps option files of the
    // machine from changing the connection.
    QStringList a{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                  QStringLiteral("-h") + n.host, QStringLiteral("-P") + QString::number(n.port),
                  QStringLiteral("-u") + n.user, QStringLiteral("--default-character-set=utf8mb4")};
    // A bare -p would make the client ask for a password, so an empty one is left out.
    if (!n.password.isEmpty())
        a << QStringLiteral("-p") + n.password;
    if (sDatabazi)
        a << n.database;
    return a;
}

void spustKlienta(const QByteArray& vstup, bool sDatabazi, int port = 0) {
    QProcess p;
    p.start(QStringLiteral("mariadb"), klientArgs(sDatabazi, port));
    if (!p.waitForStarted(10000))
        throw std::runtime_error("mariadb client did not start");
    p.write(vstup);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QByteArray("mariadb client failed: " + p.readAllStandardError()).toStdString());
}
} // namespace

DbNastaveni nastaveni_testdb() {
    // Without this check an unset port would become 3306, and obnov_schema would drop "kelmar" on
    // whatever server listens there.
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT"))
        throw std::runtime_error("VORNA_TEST_DB_PORT is not set: run the tests with scripts/test");
    DbNastaveni n;
    n.host = env("VORNA_TEST_DB_HOST", "127.0.0.1");
    n.port = env("VORNA_TEST_DB_PORT", "3306").toInt();
    n.user = env("VORNA_TEST_DB_USER", "root");
    n.password = env("VORNA_TEST_DB_PASSWORD", "");
    n.database = QStringLiteral("kelmar");
    return n;
}

void zapis_nastaveni_testdb(const QString& soubor, int port) {
    const DbNastaveni n = nastaveni_testdb();
    IniSoubor ini(soubor);
    const QString s = QStringLiteral("LogOn");
    ini.writeString(s, QStringLiteral("IP"), n.host);
    ini.writeString(s, QStringLiteral("SQLport"), QString::number(port ? port : n.port));
    ini.writeString(s, QStringLiteral("User"), n.user);
    ini.writeString(s, QStringLiteral("Password"), n.password);
    ini.writeString(s, QStringLiteral("Database"), n.database);
}

void obnov_schema(int port) {
    QFile f(QStringLiteral(VORNA_SOURCE_DIR "/core/register/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("core/register/schema.sql not readable");
    // The client starts without a database, since "kelmar" may not exist yet; USE then selects the
    // new one for the statements of the schema.
    spustKlienta(QByteArray("DROP DATABASE IF EXISTS kelmar; CREATE DATABASE kelmar DEFAULT CHARACTER SET cp1250; "
                            "USE kelmar;\n" + f.readAll()),
                 false, port);
}

void sql(const QString& prikazy) { spustKlienta(prikazy.toUtf8(), true); }

MaxPaket::MaxPaket(qint64 bajty) {
    m_spravce.nastavTrace(QString());
    m_spravce.nastav(nastaveni_testdb());
    // The old value must be read before the next command overwrites it, as the destructor restores
    // it from here.
    m_puvodni = m_spravce.dotaz(QStringLiteral("select @@global.max_allowed_packet as m"))[0].cele(QStringLiteral("m"));
    m_spravce.prikaz(QStringLiteral("set global max_allowed_packet = ") + QString::number(bajty));
}

MaxPaket::~MaxPaket() {
    // An exception leaving a destructor would end the whole test run, so a Chyba is turned into a
    // test failure instead.
    try {
        m_spravce.prikaz(QStringLiteral("set global max_allowed_packet = ") + QString::number(m_puvodni));
    } catch (const Chyba& e) {
        ADD_FAILURE() << "max_allowed_packet not restored: " << e.zprava().toStdString();
    }
}

} // namespace vorna::test
