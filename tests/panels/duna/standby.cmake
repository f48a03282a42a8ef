scenora_add_test(tst_dunastandby SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dunastandby.cpp LIBS scenora_panels)
