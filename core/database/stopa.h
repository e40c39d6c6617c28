#pragma once
// The statement trace file ("monitor.sql") that every connection of every workstation appends
// to: kept to a bounded size by rotation. A file that reaches the limit is renamed
// "monitor.1.sql" (the older ones move on to "monitor.2.sql" and "monitor.3.sql"; the oldest
// goes) and a new one begins. Two programs (two workstations sharing the program folder) rotate
// in turn under a lock file beside the trace ("monitor.sql.lock"); the one that comes second sees
// the new, small file and leaves it.
#include <QByteArray>
#include <QString>

namespace vorna {

// The size at which the trace is rotated (5 MiB), and the number of older files kept.
inline constexpr qint64 k_nejvetsiStopa = 5 * 1024 * 1024;
inline constexpr int k_starsichStop = 3;

// Appends `data` to the trace file `cesta`, rotating it first when it has reached `nejvetsi`
// bytes. False when the file cannot be opened for appending (the caller writes elsewhere).
bool pripis_do_stopy(const QString& cesta, const QByteArray& data, qint64 nejvetsi = k_nejvetsiStopa);

// The name of the older trace `n` (1 = the newest): "monitor.sql" -> "monitor.1.sql".
QString starsi_stopa(const QString& cesta, int n);

} // namespace vorna
