#pragma once
// The option "--help" (or "-h") of the window program: the Czech usage of its start parameters and
// options, as its manual page gives them, printed before anything else starts (no display, no
// program folder is needed).
#include <cstdio>
#include <cstring>

namespace vorna {

inline constexpr const char* kNapovedaOkna =
    "Použití: vornafpdf [--slozka SLOŽKA] [PARAMETR…]\n"
    "        vornafpdf --version\n"
    "        vornafpdf --help\n"
    "\n"
    "Zásobník přijatých PDF dokladů účetní kanceláře. Bez parametrů se program otevře pro příjem\n"
    "nových dokladů s přehledem záznamů ve stavu N; účetní systém jej spouští s parametry pro\n"
    "schvalování.\n"
    "\n"
    "Parametry (jméno, „=“ a hodnota; na velikosti písmen jména nezáleží):\n"
    "  VORNA=REŽIM      režim spuštění: N (nezařazené záznamy řady ke schválení),\n"
    "                   W (zařazené záznamy čekající na ověřovatele), K (záznamy schválené\n"
    "                   bez ověření)\n"
    "  RADA=ŘADA        řada dokladů 1 až 5 pro režim spuštění\n"
    "  PORCIS=ČÍSLO     zobrazí jeden zařazený záznam s tímto číslem (jen spolu s VORNA)\n"
    "\n"
    "Volby:\n"
    "  --slozka SLOŽKA, --slozka=SLOŽKA\n"
    "                   složka programu: nastavení, archivy a pracovní složky; chybí-li,\n"
    "                   program ji vytvoří\n"
    "  --version        vypíše verzi programu a skončí\n"
    "  --help, -h       vypíše tuto nápovědu a skončí\n"
    "\n"
    "Prostředí:\n"
    "  VORNA_SLOZKA     složka programu, není-li dána volbou --slozka\n"
    "\n"
    "Příklady:\n"
    "  vornafpdf                              příjem nových dokladů\n"
    "  vornafpdf VORNA=N RADA=1               schvalování řady 1\n"
    "  vornafpdf VORNA=N PORCIS=2025000005    zobrazení zařazeného záznamu 2025000005\n"
    "  vornafpdf --slozka /mnt/kancelar/vorna složka programu na sdíleném disku\n"
    "\n"
    "Podrobnosti: man vornafpdf\n";

// Prints the usage and gives true when the command line holds "--help" or "-h".
inline bool vypis_napovedu(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kNapovedaOkna, stdout);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

} // namespace vorna
