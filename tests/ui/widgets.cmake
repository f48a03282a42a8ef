scenora_add_test(tst_tsmallcombo SOURCES widgets/tst_tsmallcombo.cpp LIBS scenora_ui)
scenora_add_test(tst_prompts SOURCES widgets/tst_prompts.cpp LIBS scenora_ui)
scenora_add_test(tst_connectionlabel SOURCES widgets/tst_connectionlabel.cpp LIBS scenora_ui)
scenora_add_test(tst_consoleprompts SOURCES widgets/tst_consoleprompts.cpp LIBS scenora_ui)
