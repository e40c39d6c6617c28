vorna_test(tools SOURCES nastroje_test.cpp LIBS vorna_tools)
