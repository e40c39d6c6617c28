find_package(CURL REQUIRED)
vorna_test(import SOURCES beh.cpp beh.h import_test.cpp jedna_slozka_test.cpp kancelar_test.cpp posta_test.cpp posta_kancelar_test.cpp slozka_dokladu_test.cpp LIBS vorna_common vorna_mail CURL::libcurl DB)
# The documents made at test time are those of the intake tests; the tests run the built import
# with the stamping program beside it. The mailbox run uses the test mail server of
# scripts/testmail.sh (VORNA_TEST_MAIL_*) through the mailbox tests' helpers.
target_sources(test_import PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h
  ${CMAKE_CURRENT_SOURCE_DIR}/posta/posta.cpp ${CMAKE_CURRENT_SOURCE_DIR}/posta/posta.h
  ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.cpp ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.h)
add_dependencies(test_import vornafpdf-import razitko)
target_compile_definitions(test_import PRIVATE VORNA_IMPORT="$<TARGET_FILE:vornafpdf-import>")
