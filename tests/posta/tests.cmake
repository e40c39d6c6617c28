# Mailbox retrieval against the Dovecot server of scripts/testmail.sh (VORNA_TEST_MAIL_*).
vorna_test(posta LIBS vorna_posta DB)
