vorna_test(schvaleni SOURCES duvod_test.cpp panel_test.cpp schvaleni_test.cpp uklid_test.cpp LIBS vorna_register vorna_dialogs vorna_schvaleni DB)
