vorna_test(start LIBS vorna_app)
