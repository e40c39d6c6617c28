vorna_test(okno LIBS vorna_app DB)
# The documents made at test time are those of the intake tests.
target_sources(test_okno PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
