/*
 * Lets a test run against either one database server or a three-node cluster through the same
 * calls. The constructor collects the ports, and the connection settings differ between
 * workstations just in the port picked from that list. Schema set-up goes through the first port
 * and, on the cluster, then waits for the other nodes. Stopping and restarting a node is left to a
 * shell script, whose failure becomes an exception.
 */
#include "tests/support/kancelar.h"
#include "tests/support/testdb.h"
#include <QProcess>
#include <stdexcept>

namespace vorna::test {

namespace {
void skript(const QStringList& argumenty) {
    QProcess p;
    // Both streams are read as one, so the exception text holds the script's error output too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VORNA_SOURCE_DIR "/scripts/testgalera.sh"), argumenty);
    if (!p.waitForStarted(10000) || !p.waitForFinished(180000)) {
        // Ends a script that is over its three minutes and collects it before p is destroyed.
        p.kill();
        p.waitForFinished();
        throw std::runtime_error("scripts/testgalera.sh did not end: " + argumenty.join(u' ').toStdString());
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("scripts/testgalera.sh " + argumenty.join(u' ').toStdString() +
                                 " failed: " + p.readAll().toStdString());
}
} // namespace

std::string nazev_serveru(DruhServeru d) {
    return d == DruhServeru::Galera ? "Galera" : "JedenServer";
}

void PrintTo(DruhServeru d, std::ostream* os) { *os << nazev_serveru(d); }

Kancelar::Kancelar(DruhServeru d) : m_druh(d) {
    if (d == DruhServeru::Jeden) {
        m_porty << nastaveni_testdb().port;
        return;
    }
    // An unset variable gives an empty list, which chybi() reports so the test can skip; any other
    // count than three throws.
    for (const QString& p : qEnvironmentVariable("VORNA_TEST_GALERA_PORTS").split(u',', Qt::SkipEmptyParts))
        m_porty << p.toInt();
    m_slozka = qEnvironmentVariable("VORNA_TEST_GALERA_DIR");
    if (!m_porty.isEmpty() && m_porty.size() != 3)
        throw std::runtime_error("VORNA_TEST_GALERA_PORTS must name three ports");
}

DbNastaveni Kancelar::nastaveni(int stanice) const {
    DbNastaveni n = nastaveni_testdb();
    n.port = port(stanice);
    return n;
}

void Kancelar::pripoj(DbSpojeni& db, int stanice) const {
    db.nastavTrace(QString());
    db.nastav(nastaveni(stanice));
}

void Kancelar::obnov_schema() const {
    test::obnov_schema(port(0));
    if (m_druh != DruhServeru::Galera)
        return;
    // The schema was made through node 1; a read that waits for the cluster's earlier changes sees
    // it on the other nodes too.
    for (int i = 1; i < m_porty.size(); ++i) {
        DbSpojeni db;
        pripoj(db, i);
        // The setting belongs to the session, so it must come before the select on the same
        // connection.
        cti_aktualne(db);
        db.dotaz(QStringLiteral("select count(*) as n from vorna_pdf_zasobnik"));
    }
}

void Kancelar::cti_aktualne(DbSpojeni& db) const {
    if (m_druh == DruhServeru::Galera)
        db.prikaz(QStringLiteral("set session wsrep_sync_wait = 1"));
}

void Kancelar::zabij_uzel(int uzel) const {
    // Nodes count from 1 and workstations from 0: workstation 0 is connected to node 1.
    skript({QStringLiteral("kill"), m_slozka, QString::number(uzel)});
}

void Kancelar::spust_uzel(int uzel) const {
    skript({QStringLiteral("restart"), m_slozka, QString::number(uzel)});
}

} // namespace vorna::test
