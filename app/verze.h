#pragma once
// The version of the program, set once with the project in CMake (VORNA_VERZE), and the option
// "--version" of every executable, answered before anything else starts (no display is needed).
#include <cstdio>
#include <cstring>

namespace vorna {

// Prints "PROGRAM VERSION" and gives true when the command line holds "--version".
inline bool vypis_verzi(int argc, char** argv, const char* program) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program, VORNA_VERZE);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

} // namespace vorna
