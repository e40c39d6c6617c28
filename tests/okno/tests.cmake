vorna_test(okno SOURCES aktualizace_okno_test.cpp nacitani_ne_pdf_test.cpp nacitani_okno_test.cpp okno_test.cpp pravidla_test.cpp pristup_okna.h schvaleni_okno_test.cpp sken_okno_test.cpp sledovani_okno_test.cpp start_bez_databaze_test.cpp LIBS vorna_app DB X11)
# The documents made at test time are those of the intake tests.
target_sources(test_okno PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
