vorna_test(viewer SOURCES prohlizec_test.cpp stare_prohlizece_test.cpp LIBS vorna_viewer_okno X11)
# The same executable offscreen: the viewer draws without a display too.
add_test(NAME viewer_offscreen COMMAND test_viewer --gtest_filter=Nahled.*:PocetStran.*:StareProhlizece.*)
set_tests_properties(viewer_offscreen PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
