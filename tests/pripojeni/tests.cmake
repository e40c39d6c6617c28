vorna_test(pripojeni SOURCES pomoc.cpp pomoc.h pripojeni_okno_test.cpp pripojeni_test.cpp LIBS vorna_app DB)
# PDFs with known page texts, and what mutool shows of them
target_sources(test_pripojeni PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.h)
