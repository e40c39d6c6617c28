#pragma once
// A shared library of the system loaded when the program first needs it, not at its start: the
// window starts without the libraries that only the mail, the registries or the update use (and
// the chains of libraries those pull in). The functions of such a library that the program calls
// are defined in a file of this folder under their own names; each one resolves its original here
// on its first call. Where the library cannot be loaded, the functions answer as the library does
// when it cannot start (an error code, a null handle), so the callers' own Czech messages apply.
#include <QLibrary>
#include <QString>
#include <QStringList>

namespace vorna {

class NactenaKnihovna {
  public:
    // The first of `nazvy` (QLibrary's names: without "lib" and the suffix on Linux, the DLL's
    // name on Windows) that loads, with major version `verze` on Linux (< 0: any).
    NactenaKnihovna(const QStringList& nazvy, int verze);
    // The library's function `jmeno`, nullptr when it or the library is missing.
    QFunctionPointer funkce(const char* jmeno);
    bool nactena() const { return m_knihovna.isLoaded(); }

  private:
    QLibrary m_knihovna;
};

} // namespace vorna
