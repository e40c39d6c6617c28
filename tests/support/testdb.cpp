#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace vorna::test {

namespace {
QString env(const char* name, const char* def) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(def) : v;
}

QStringList klientArgs(bool sDatabazi) {
    const DbNastaveni n = nastaveni_testdb();
    QStringList a{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                  QStringLiteral("-h") + n.host, QStringLiteral("-P") + QString::number(n.port),
                  QStringLiteral("-u") + n.user, QStringLiteral("--default-character-set=utf8mb4")};
    if (!n.password.isEmpty())
        a << QStringLiteral("-p") + n.password;
    if (sDatabazi)
        a << n.database;
    return a;
}

void spustKlienta(const QByteArray& vstup, bool sDatabazi) {
    QProcess p;
    p.start(QStringLiteral("mariadb"), klientArgs(sDatabazi));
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

void obnov_schema() {
    QFile f(QStringLiteral(VORNA_SOURCE_DIR "/inbox/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("inbox/schema.sql not readable");
    spustKlienta(QByteArray("DROP DATABASE IF EXISTS kelmar; CREATE DATABASE kelmar DEFAULT CHARACTER SET cp1250; "
                            "USE kelmar;\n" + f.readAll()),
                 false);
}

void sql(const QString& prikazy) { spustKlienta(prikazy.toUtf8(), true); }

void zapis_vorna_ini(const QString& slozka) {
    const DbNastaveni n = nastaveni_testdb();
    QFile f(QDir(slozka).filePath(QStringLiteral("vorna.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("vorna.ini cannot be written");
    f.write(QStringLiteral("[LogOn]\r\nIP=%1\r\nUser=%2\r\nPassword=%3\r\nSQLport=%4\r\nDatabase=%5\r\n")
                .arg(n.host, n.user, n.password, QString::number(n.port), n.database)
                .toLatin1());
}

} // namespace vorna::test
