vorna_test(intake SOURCES cisteni_textu_test.cpp doklady.cpp doklady.h inspektor_test.cpp nacitani_test.cpp zaznamove_okno.h LIBS vorna_document vorna_flows vorna_viewer DB)
# The inspector tests run the built program.
add_dependencies(test_intake vornafpdf-inspect)
target_compile_definitions(test_intake PRIVATE VORNA_INSPECT="$<TARGET_FILE:vornafpdf-inspect>")
