# The document form on its own: no main window, a Doklad of its own, the window's other controls of
# the document made by the test.
vorna_test(formular SOURCES formular_dokladu_test.cpp LIBS vorna_formular)
