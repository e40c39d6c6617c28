vorna_test(import LIBS vorna_common DB)
# The documents made at test time are those of the intake tests; the tests run the built import
# with the stamping program beside it.
target_sources(test_import PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
add_dependencies(test_import vornafpdf-import razitko)
target_compile_definitions(test_import PRIVATE VORNA_IMPORT="$<TARGET_FILE:vornafpdf-import>")
