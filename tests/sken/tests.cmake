vorna_test(sken LIBS vorna_sken)
