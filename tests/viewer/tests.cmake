vorna_test(viewer SOURCES prohlizec_test.cpp stare_prohlizece_test.cpp LIBS vorna_viewer_okno PkgConfig::X11 X11)
# The same executable on a display without embedding: only the tests written for it run there.
add_test(NAME viewer_offscreen COMMAND test_viewer --gtest_filter=BezVkladani.*:PocetStran.*:StareProhlizece.*)
set_tests_properties(viewer_offscreen PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
