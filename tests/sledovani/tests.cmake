# The watched folder's service on temporary folders (and small disks of their own), and its batch
# flow with the real document flow against the test database and the real stamping program.
vorna_test(sledovani SOURCES sledovana_slozka_test.cpp tok_slozky_test.cpp LIBS vorna_sledovani vorna_flows vorna_panel_sledovani DB)
target_sources(test_sledovani PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
add_dependencies(test_sledovani razitko)
