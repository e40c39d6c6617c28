vorna_test(qr_hledani LIBS vorna_recognition)
