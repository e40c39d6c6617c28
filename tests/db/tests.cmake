vorna_test(db SOURCES db_test.cpp opakovani_test.cpp stopa_test.cpp transakce_test.cpp LIBS vorna_common DB)
