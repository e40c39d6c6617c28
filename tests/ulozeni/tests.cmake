vorna_test(ulozeni SOURCES soubezne_test.cpp ulozeni_test.cpp LIBS vorna_register vorna_document vorna_flows DB)
# PDF fixtures, their rendering and file contents are those of the stamper's and the intake tests;
# the save runs the stamping program of the program folder.
target_sources(test_ulozeni PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/razitko/pdf_pomoc.h ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
add_dependencies(test_ulozeni razitko)

# "uložit" on the real main window (its own executable: it links the window library).
add_executable(test_ulozeni_okno ${CMAKE_CURRENT_SOURCE_DIR}/ulozeni/okno/ulozeni_okno_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.cpp ${CMAKE_CURRENT_SOURCE_DIR}/intake/doklady.h)
target_link_libraries(test_ulozeni_okno PRIVATE vorna_testsupport vorna_app)
add_dependencies(test_ulozeni_okno razitko)
gtest_discover_tests(test_ulozeni_okno DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  RESOURCE_LOCK kelmar)
