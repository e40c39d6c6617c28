vorna_test(start SOURCES cestina_test.cpp start_test.cpp LIBS vorna_app)
