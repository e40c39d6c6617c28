#pragma once
// The throwaway MariaDB server that scripts/test starts (VORNA_TEST_DB_* variables).
#include "core/database/db.h"
#include <QString>

namespace vorna::test {

// Connection settings for the test database "kelmar".
DbNastaveni nastaveni_testdb();
// Writes section LogOn of the settings file `ini` with the test server's keys (IP, SQLport, User,
// Password, Database); `port` other than 0 names another port.
void zapis_nastaveni_testdb(const QString& ini, int port = 0);
// Drops and recreates the database "kelmar" from core/register/schema.sql (on the server of `port` other
// than 0).
void obnov_schema(int port = 0);
// Runs SQL text (several statements) with the mariadb client against "kelmar".
void sql(const QString& prikazy);

// While it lives, the test server's global max_allowed_packet is `bajty` (sessions opened from
// then on take it); the previous value is set again at its end.
class MaxPaket {
  public:
    explicit MaxPaket(qint64 bajty);
    ~MaxPaket();
    MaxPaket(const MaxPaket&) = delete;
    MaxPaket& operator=(const MaxPaket&) = delete;

  private:
    DbSpojeni m_spravce;
    qint64 m_puvodni = 0;
};

} // namespace vorna::test
