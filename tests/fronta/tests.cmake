# The e-mail batch: its core against the test database, and the main window driven offscreen
# (its "z e-mailu" against the test mail server of scripts/testmail.sh).
find_package(CURL REQUIRED)
vorna_test(fronta LIBS vorna_app CURL::libcurl DB)
target_sources(test_fronta PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/posta/posta.cpp ${CMAKE_CURRENT_SOURCE_DIR}/posta/posta.h)
