# Name=value files, show parameters, effects, effect lists, sequences and playlists.
scenora_add_test(tst_namevaluelist SOURCES tst_namevaluelist.cpp LIBS scenora_show)
scenora_add_test(tst_showparams SOURCES tst_showparams.cpp LIBS scenora_show)
scenora_add_test(tst_teffect SOURCES tst_teffect.cpp LIBS scenora_show)
scenora_add_test(tst_effectapply SOURCES tst_effectapply.cpp LIBS scenora_show)
scenora_add_test(tst_teffectlist SOURCES tst_teffectlist.cpp LIBS scenora_show)
scenora_add_test(tst_tsequence SOURCES tst_tsequence.cpp LIBS scenora_show)
scenora_add_test(tst_tplaylist SOURCES tst_tplaylist.cpp LIBS scenora_show)
