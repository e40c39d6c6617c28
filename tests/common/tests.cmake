vorna_test(common LIBS vorna_common)
