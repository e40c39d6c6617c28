vorna_test(aktualizace LIBS vorna_aktualizace)
