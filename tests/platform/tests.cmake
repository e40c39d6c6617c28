vorna_test(platform SOURCES okna_test.cpp procesy_test.cpp x11_pomoc.h LIBS vorna_platform PkgConfig::X11 X11)
