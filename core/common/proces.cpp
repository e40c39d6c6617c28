#include "core/common/proces.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace vorna {

QString zprava_lhuty(const Proces& p) {
    return QStringLiteral("Program %1 neskončil do %2 s a byl ukončen.")
        .arg(QFileInfo(p.program).fileName())
        .arg((p.lhuta_ms + 999) / 1000);
}

bool start_process(const Proces& p, bool cekat) {
    const qint64 pid = platforma().spust(p);
    if (pid <= 0)
        return false;
    if (cekat && !platforma().cekej(pid, p.lhuta_ms)) {
        platforma().ukonciProces(pid);
        throw ChybaLhuty(zprava_lhuty(p));
    }
    return true;
}

bool spust_s_vystupem(const Proces& p, QByteArray& vystup) {
    QElapsedTimer cas;
    cas.start();
    if (!platforma().spustSVystupem(p, vystup))
        return false;
    // The platform ends a program at its limit; an end right at the limit counts as that.
    if (p.lhuta_ms >= 0 && cas.elapsed() >= p.lhuta_ms)
        throw ChybaLhuty(zprava_lhuty(p));
    return true;
}

} // namespace vorna
