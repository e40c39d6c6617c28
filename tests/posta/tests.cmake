# Mailbox retrieval against the Dovecot server of scripts/testmail.sh (VORNA_TEST_MAIL_*) and the
# test database. The tests share the one test mailbox, so they take the database's lock too.
find_package(CURL REQUIRED)
vorna_test(posta LIBS vorna_posta CURL::libcurl DB)
