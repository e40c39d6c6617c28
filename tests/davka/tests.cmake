# The batch panel on its own: no main window, its flow's signals raised by the test.
vorna_test(davka SOURCES panel_davky_test.cpp LIBS vorna_davka)
