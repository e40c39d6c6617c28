vorna_test(architektura SOURCES smer_test.cpp vrstvy_test.cpp zdroje.h LIBS vorna_common)
# The linking check reads the program folder's executables.
add_dependencies(test_architektura vornafpdf vornafpdf-import vornafpdf-inspect vornafpdf-skener razitko)
# The headers of Qt Widgets: every one of them is a widget header the core must not include.
get_target_property(vorna_qt_widgets_hlavicky Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER vorna_qt_widgets_hlavicky INCLUDE REGEX "/QtWidgets$")
list(GET vorna_qt_widgets_hlavicky 0 vorna_qt_widgets_hlavicky)
target_compile_definitions(test_architektura PRIVATE VORNA_QTWIDGETS_DIR="${vorna_qt_widgets_hlavicky}")
