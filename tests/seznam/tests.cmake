# The e-mail documents window offscreen against the test database; its list, counters, sort order
# and batch preparation.
vorna_test(seznam SOURCES okno_seznamu_test.cpp seznam_test.cpp LIBS vorna_seznam_email DB)
target_sources(test_seznam PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fronta/pomoc.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fronta/pomoc.h)
