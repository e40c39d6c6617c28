find_package(ZLIB REQUIRED)
vorna_test(rozpoznani SOURCES efaktury_test.cpp faktury.cpp faktury.h generovane_test.cpp import_test.cpp
  nahodne_efaktury.cpp nahodne_efaktury.h pamet_test.cpp skeny_test.cpp sledovana_efaktura_test.cpp strukturovana_test.cpp text_test.cpp
  LIBS vorna_document vorna_flows vorna_viewer vorna_generator vorna_skeny ZLIB::ZLIB Qt6::Gui DB)
# The documents with a payment QR code of the intake tests; the public sample invoices.
target_sources(test_rozpoznani PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
target_compile_definitions(test_rozpoznani PRIVATE VORNA_VZORY="${CMAKE_CURRENT_SOURCE_DIR}/rozpoznani/vzory")
# The inspector and import tests run the built programs (the import with the stamping program
# beside it, through the import tests' program folder).
target_sources(test_rozpoznani PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/import/beh.cpp ${CMAKE_CURRENT_SOURCE_DIR}/import/beh.h)
add_dependencies(test_rozpoznani vornafpdf-inspect vornafpdf-import razitko)
target_compile_definitions(test_rozpoznani PRIVATE VORNA_INSPECT="$<TARGET_FILE:vornafpdf-inspect>"
  VORNA_IMPORT="$<TARGET_FILE:vornafpdf-import>")
