vorna_test(db LIBS vorna_common DB)
