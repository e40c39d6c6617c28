vorna_test(platform LIBS vorna_platform PkgConfig::X11 X11)
