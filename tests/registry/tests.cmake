vorna_test(registry SOURCES registr_test.cpp registry_stub.h inspekce_test.cpp tok_test.cpp
  LIBS vorna_registry vorna_flows vorna_app DB)
target_sources(test_registry PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
add_dependencies(test_registry vornafpdf-inspect)
target_compile_definitions(test_registry PRIVATE VORNA_INSPECT="$<TARGET_FILE:vornafpdf-inspect>")
