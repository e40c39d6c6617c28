find_package(ZLIB REQUIRED)
vorna_test(rozpoznani SOURCES faktury.cpp faktury.h strukturovana_test.cpp text_test.cpp LIBS vorna_intake vorna_viewer ZLIB::ZLIB Qt6::Gui)
# The inspector test runs the built program.
add_dependencies(test_rozpoznani vornafpdf-inspect)
target_compile_definitions(test_rozpoznani PRIVATE VORNA_INSPECT="$<TARGET_FILE:vornafpdf-inspect>")
