vorna_test(sken SOURCES sken_test.cpp LIBS vorna_sken)
