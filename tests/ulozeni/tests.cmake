vorna_test(ulozeni LIBS vorna_inbox DB)
# PDF fixtures and their rendering are those of the stamper's tests; the save runs the stamping
# program of the program folder.
target_sources(test_ulozeni PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.h)
add_dependencies(test_ulozeni razitko)
