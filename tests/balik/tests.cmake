# The installation: the install rules of the build put into a folder of the test's own (what the
# package holds), the installed programs run from there against the test database, and the choice
# of the program folder. The documents made at test time are those of the intake tests.
vorna_test(balik SOURCES instalace.cpp instalace.h instalace_test.cpp volba_slozky_test.cpp LIBS vorna_common DB)
target_sources(test_balik PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
add_dependencies(test_balik vornafpdf vornafpdf-import vornafpdf-inspect razitko vornafpdf-skener vornafpdf-pdf vorna_instalace)
target_compile_definitions(test_balik PRIVATE VORNA_BUILD_DIR="${CMAKE_BINARY_DIR}"
  VORNA_VERZE_PROJEKTU="${PROJECT_VERSION}" VORNA_PREFIX="${CMAKE_INSTALL_PREFIX}")
