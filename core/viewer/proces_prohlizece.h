#pragma once
// The viewer's process without any window of this program: starting it and finding its window,
// the page count shown above it, and the record of the viewers this program folder started.
#include "core/platform/platforma.h"
#include <QByteArray>
#include <QString>

namespace vorna {

// start_viewer: starts the viewer and returns its top-level window once it is shown (at most
// 2000 ms later, without processing window events); 0 when it did not start or no window
// appeared (the process then keeps running). `pid` receives the process id (0 when not started).
// The viewer started is recorded in SpusteneProhlizece.
OknoId start_viewer(const Proces& p, qint64& pid);
// find_process_window: the process's first top-level window, or 0.
OknoId find_process_window(qint64 pid);

// The page count text as read from the first "/Count" of the file; empty when the file holds
// no "/Count". Throws Chyba when unreadable.
QString read_page_count(const QString& pdf);
// The same of the file's bytes.
QString page_count_of(const QByteArray& obsah);

// The viewers started from one program folder, with the program that started each: a small
// file in the user's runtime folder, one per program folder. A viewer is known by its process
// id together with the process's identity (start time and executable), so a later process that
// got the same id is never taken for it.
class SpusteneProhlizece {
  public:
    // The record of the current program folder.
    SpusteneProhlizece();
    explicit SpusteneProhlizece(QString soubor);
    const QString& soubor() const { return m_soubor; }

    // Records the viewer `pid` started by the process `vlastnik` (0: this process), or renews
    // its identity when it is recorded already (a viewer started through a script becomes the
    // viewer itself). Records of viewers that have ended are dropped on the way.
    void pridej(qint64 pid, qint64 vlastnik = 0);
    // Ends the viewers whose starting program no longer runs and that are still the process
    // recorded; the others of such programs are dropped, those of running programs are kept.
    // Returns how many were ended.
    int ukonciOpustene();

  private:
    QString m_soubor;
};

// The record's file of a program folder.
QString soubor_spustenych_prohlizecu(const QString& programovaSlozka);

// Ends the viewers left running by an earlier run from this program folder (see
// SpusteneProhlizece::ukonciOpustene). The user's other viewers and those of a program that
// still runs are left alone. Returns how many were ended.
int ukonci_stare_prohlizece();

} // namespace vorna
