#include "core/common/proces.h"

namespace vorna {

bool start_process(const Proces& p, bool cekat) {
    const qint64 pid = platforma().spust(p);
    if (pid <= 0)
        return false;
    if (cekat)
        platforma().cekej(pid, -1);
    return true;
}

} // namespace vorna
