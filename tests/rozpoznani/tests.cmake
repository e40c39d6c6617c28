find_package(ZLIB REQUIRED)
vorna_test(rozpoznani SOURCES faktury.cpp faktury.h strukturovana_test.cpp LIBS vorna_intake vorna_viewer ZLIB::ZLIB Qt6::Gui)
