vorna_test(inbox LIBS vorna_inbox DB)
