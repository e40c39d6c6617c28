#pragma once
// The servers of one office for the tests of several workstations at once: the single test server
// (VORNA_TEST_DB_*) and the 3-node Galera cluster of scripts/testgalera.sh (VORNA_TEST_GALERA_PORTS,
// VORNA_TEST_GALERA_DIR), each workstation connected to another node.
#include "core/database/db.h"
#include <QString>
#include <QVector>
#include <ostream>
#include <string>

namespace vorna::test {

enum class DruhServeru { Jeden, Galera };

// The name of a test parameter ("JedenServer", "Galera"); gtest prints the parameter by it.
std::string nazev_serveru(DruhServeru d);
void PrintTo(DruhServeru d, std::ostream* os);

class Kancelar {
  public:
    explicit Kancelar(DruhServeru d);
    DruhServeru druh() const { return m_druh; }
    // The cluster's variables are missing (scripts/test not run with it): the test is skipped.
    bool chybi() const { return m_porty.isEmpty(); }
    // The port workstation `stanice` (0, 1, 2) connects to: the one server, or node stanice + 1.
    int port(int stanice) const { return m_porty.at(stanice % m_porty.size()); }
    DbNastaveni nastaveni(int stanice) const;
    // A connection of workstation `stanice` without a trace file.
    void pripoj(DbSpojeni& db, int stanice) const;
    // Drops and recreates "kelmar" from core/register/schema.sql (on the cluster through node 1) and returns
    // once every node has it.
    void obnov_schema() const;
    // Makes the reads of `db` wait until the node has applied what the cluster committed before
    // (wsrep_sync_wait); nothing on the single server.
    void cti_aktualne(DbSpojeni& db) const;
    // Node `uzel` (1 to 3) of the cluster ended by SIGKILL, and started again (returns when synced).
    void zabij_uzel(int uzel) const;
    void spust_uzel(int uzel) const;

  private:
    DruhServeru m_druh;
    QVector<int> m_porty;
    QString m_slozka;
};

} // namespace vorna::test
