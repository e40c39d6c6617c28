vorna_test(aktualizace SOURCES aktualizace_test.cpp LIBS vorna_update vorna_flows)
