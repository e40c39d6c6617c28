vorna_test(recognition SOURCES dataqr_test.cpp dodavatel_test.cpp isdoc_test.cpp LIBS vorna_recognition vorna_flows DB)
