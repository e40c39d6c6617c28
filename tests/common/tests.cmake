vorna_test(common SOURCES dialogy_test.cpp ini_test.cpp knihovna_test.cpp nastaveni_db_test.cpp program_slozka_test.cpp soubory_test.cpp texty_test.cpp LIBS vorna_common vorna_curl vorna_gmime)
