vorna_test(schvaleni LIBS vorna_inbox vorna_dialogs DB)
