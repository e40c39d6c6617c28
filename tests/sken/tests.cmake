vorna_test(sken SOURCES cekani.h sken_test.cpp LIBS vorna_flows)
