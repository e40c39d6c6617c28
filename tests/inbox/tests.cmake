vorna_test(inbox SOURCES inbox_test.cpp zaznam_test.cpp LIBS vorna_register DB)
