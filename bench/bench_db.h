#pragma once
// The benchmarks' database server: the same VORNA_TEST_DB_* variables as the tests.
#include "common/db.h"
#include <QFile>
#include <QRegularExpression>

namespace vorna::bench {

inline DbNastaveni nastaveni(const QString& databaze) {
    DbNastaveni n;
    n.host = qEnvironmentVariable("VORNA_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    n.port = qEnvironmentVariable("VORNA_TEST_DB_PORT").toInt();
    n.user = qEnvironmentVariable("VORNA_TEST_DB_USER", QStringLiteral("root"));
    n.password = qEnvironmentVariable("VORNA_TEST_DB_PASSWORD");
    n.database = databaze;
    return n;
}

// Creates the tables of inbox/schema.sql in the connection's database, statement by statement.
inline void vytvor_schema(DbSpojeni& db) {
    QFile f(QStringLiteral(VORNA_SOURCE_DIR "/inbox/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("inbox/schema.sql není čitelný"));
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    for (const QString& prikaz : text.split(u';'))
        if (!prikaz.trimmed().isEmpty())
            db.prikaz(prikaz);
}

} // namespace vorna::bench
