vorna_test(start SOURCES aplikace_test.cpp cestina_test.cpp start_test.cpp LIBS vorna_app)
