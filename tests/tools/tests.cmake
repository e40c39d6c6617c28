vorna_test(tools LIBS vorna_tools)
