scenora_add_test(tst_tsmallcombo SOURCES widgets/tst_tsmallcombo.cpp LIBS scenora_ui)
