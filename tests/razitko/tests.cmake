vorna_test(razitko SOURCES pdf_pomoc.cpp pdf_pomoc.h pracovnik_test.cpp razitko_test.cpp spojovac_test.cpp LIBS vorna_register vorna_tools vorna_pdf)
# the tests run the stamping program of the program folder
add_dependencies(test_razitko razitko)
