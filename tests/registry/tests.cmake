vorna_test(registry SOURCES registr_test.cpp LIBS vorna_registry DB)
