# Mailbox retrieval against the Dovecot server of scripts/testmail.sh (VORNA_TEST_MAIL_*) and the
# test database. The tests share the one test mailbox, so they take the database's lock too.
find_package(CURL REQUIRED)
vorna_test(posta SOURCES heslo_test.cpp nastaveni_schranky_test.cpp posta.cpp posta.h prijem_test.cpp schranka_test.cpp ulozeni_test.cpp velka_schranka_test.cpp LIBS vorna_mail CURL::libcurl DB)
