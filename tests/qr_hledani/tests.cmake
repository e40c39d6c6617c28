vorna_test(qr_hledani SOURCES qr_hledani_test.cpp LIBS vorna_recognition)
