vorna_test(razitko LIBS vorna_inbox vorna_tools vorna_pdf)
# the tests run the stamping program of the program folder
add_dependencies(test_razitko razitko)
