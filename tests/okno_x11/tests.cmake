vorna_test(okno_x11 LIBS vorna_app PkgConfig::X11 DB X11)
