#pragma once
// The benchmarks' database server: the same VORNA_TEST_DB_* variables as the tests.
#include "common/db.h"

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

} // namespace vorna::bench
