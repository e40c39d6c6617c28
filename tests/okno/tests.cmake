vorna_test(okno LIBS vorna_app DB)
