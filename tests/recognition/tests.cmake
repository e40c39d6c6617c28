vorna_test(recognition LIBS vorna_recognition DB)
