#include "core/platform/knihovna.h"

namespace vorna {

NactenaKnihovna::NactenaKnihovna(const QStringList& nazvy, int verze) {
    for (const QString& nazev : nazvy) {
        if (verze >= 0)
            m_knihovna.setFileNameAndVersion(nazev, verze);
        else
            m_knihovna.setFileName(nazev);
        if (m_knihovna.load())
            return;
    }
}

QFunctionPointer NactenaKnihovna::funkce(const char* jmeno) {
    return m_knihovna.isLoaded() ? m_knihovna.resolve(jmeno) : nullptr;
}

} // namespace vorna
