vorna_test(okno_x11 SOURCES start_x11_test.cpp obrazovky_test.cpp LIBS vorna_app PkgConfig::X11 DB X11)
