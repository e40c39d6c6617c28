#pragma once
// The approval run of start mode "N" and its close-down: when the run ends, the approvals and
// assignments it made and left unfiled are withdrawn — and only those.
//
// Several workstations (and several series) may run approvals against one database at the same
// time, also through different nodes of a Galera cluster, so a run cannot tell its own work from
// a colleague's by looking at the records. Each run therefore records itself and its work in two
// tables of the program's own, created when missing:
//
//   vornafpdf_behy          one row per running approval run: its id (a UUID), series,
//                           workstation, process id and the server time of its last sign of life
//                           (`obnoveno`, refreshed every `obnova_behu_s`);
//   vornafpdf_rozpracovane  per record that an approval run moved to "W" or "K": the run
//                           (the last run that did so owns the record).
//
// Both are ordinary replicated tables, so every node sees the same runs; named locks are local to
// one node and cannot serve here. A run whose sign of life is older than `mrtvy_beh_s` is taken
// for ended without its close-down (a crash, a killed process, a lost network): its records are
// leftovers, and the next approval run of the same series withdraws them when it ends.
#include "core/database/db.h"
#include <QObject>
#include <QString>
#include <QTimer>

namespace vorna {

// How often a run refreshes its sign of life, and when a silent run counts as ended.
constexpr int obnova_behu_s = 60;
constexpr int mrtvy_beh_s = 10 * 60;

class BehZarazeni : public QObject {
public:
    // Registers a run of series `rada` (creating the two tables when missing) and starts the
    // refreshing of its sign of life. Throws DbChyba when the run cannot be recorded.
    BehZarazeni(DbSpojeni& db, const QString& rada);

    const QString& id() const { return m_id; }
    const QString& rada() const { return m_rada; }

    // Refreshes the sign of life now (the timer calls it); records the run again when another
    // run has meanwhile taken it for ended. Skipped while a change is open on the connection.
    // A database error is not raised: the next refresh tries again.
    void obnov();

    // The close-down, in one transaction (run again when the cluster refuses it for a conflict):
    // every record that this run owns, whatever its series, and every record of the run's series
    // or owned by an ended run of the run's series that a run taken for ended owns, that is still
    // unfiled and active — "W" loses its rows in vorna_potvrzeni and keeps "W", "K" goes back to
    // "N" with an empty note. Records this run never moved and records owned by another live run
    // are not touched. The run's own rows are removed; the timer stops.
    void ukonci();

private:
    DbSpojeni& m_db;
    QString m_id;
    QString m_rada;
    QTimer m_obnova;
};

// Inside the caller's transaction: the run `beh` now owns `porsken` (it moved it to "W" or "K").
// An empty `beh` (no approval run) records nothing.
void zapis_rozpracovany(DbSpojeni& db, const QString& beh, qint64 porsken);
// Inside the caller's transaction: `porsken` is no longer anybody's work in progress (filed,
// rejected, withdrawn). Nothing is done with an empty `beh`: without an approval run of this
// program the table may not exist.
void smaz_rozpracovany(DbSpojeni& db, const QString& beh, qint64 porsken);

} // namespace vorna
