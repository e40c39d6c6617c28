# The watched folder's service on temporary folders (and small disks of their own).
vorna_test(sledovani SOURCES sledovana_slozka_test.cpp LIBS vorna_sledovani)
