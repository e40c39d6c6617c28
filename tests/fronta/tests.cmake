# The e-mail batch: its core and its flow against the test database, and the main window driven offscreen
# (its "z e-mailu" against the test mail server of scripts/testmail.sh, its saving with the real
# stamping tools).
find_package(CURL REQUIRED)
vorna_test(fronta SOURCES davka_test.cpp okno_fronty_test.cpp pomoc.cpp pomoc.h tok_emailu_test.cpp ulozeni_fronty_test.cpp LIBS vorna_app CURL::libcurl DB)
target_sources(test_fronta PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/posta/posta.cpp ${CMAKE_CURRENT_SOURCE_DIR}/posta/posta.h
  ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
add_dependencies(test_fronta razitko)
