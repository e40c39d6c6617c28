#pragma once
// The throwaway MariaDB server that scripts/test starts (VORNA_TEST_DB_* variables).
#include "common/db.h"
#include <QString>

namespace vorna::test {

// Connection settings for the test database "kelmar".
DbNastaveni nastaveni_testdb();
// Drops and recreates the database "kelmar" from inbox/schema.sql.
void obnov_schema();
// Writes "vorna.ini" with the [LogOn] keys of the test database into the folder (the program folder
// of a window test).
void zapis_vorna_ini(const QString& slozka);
// Runs SQL text (several statements) with the mariadb client against "kelmar".
void sql(const QString& prikazy);

} // namespace vorna::test
