#pragma once
// The throwaway MariaDB server that scripts/test starts (VORNA_TEST_DB_* variables).
#include "common/db.h"
#include <QString>

namespace vorna::test {

// Connection settings for the test database "kelmar".
DbNastaveni nastaveni_testdb();
// Writes section LogOn of the settings file `ini` with the test server's keys (IP, SQLport, User,
// Password, Database); `port` other than 0 names another port.
void zapis_nastaveni_testdb(const QString& ini, int port = 0);
// Drops and recreates the database "kelmar" from inbox/schema.sql.
void obnov_schema();
// Runs SQL text (several statements) with the mariadb client against "kelmar".
void sql(const QString& prikazy);

} // namespace vorna::test
