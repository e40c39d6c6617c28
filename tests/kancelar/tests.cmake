# Two workstations sharing one program folder: this test's window and a second workstation in a
# process of its own (vorna_stanice: the real main window offscreen, driven over its standard input).
add_executable(vorna_stanice ${CMAKE_CURRENT_SOURCE_DIR}/kancelar/stanice.cpp)
target_link_libraries(vorna_stanice PRIVATE vorna_app)
target_compile_definitions(vorna_stanice PRIVATE VORNA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
vorna_test(kancelar SOURCES dve_stanice_test.cpp LIBS vorna_app DB)
target_sources(test_kancelar PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/fronta/pomoc.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fronta/pomoc.h
  ${CMAKE_CURRENT_SOURCE_DIR}/pripojeni/pomoc.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pripojeni/pomoc.h
  ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.cpp ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.h
  ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
target_compile_definitions(test_kancelar PRIVATE VORNA_STANICE="$<TARGET_FILE:vorna_stanice>")
add_dependencies(test_kancelar vorna_stanice)
# The headless programs run from a folder of only the programs.
add_dependencies(test_kancelar vornafpdf-import vornafpdf-inspect razitko)
target_compile_definitions(test_kancelar PRIVATE VORNA_IMPORT="$<TARGET_FILE:vornafpdf-import>"
  VORNA_INSPECT="$<TARGET_FILE:vornafpdf-inspect>")
