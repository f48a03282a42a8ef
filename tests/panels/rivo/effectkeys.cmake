scenora_add_test(tst_rivoeffectkeys SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rivoeffectkeys.cpp LIBS scenora_panels)
