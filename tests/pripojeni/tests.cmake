vorna_test(pripojeni LIBS vorna_app DB)
# PDFs with known page texts, and what mutool shows of them
target_sources(test_pripojeni PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.h)
