scenora_add_test(tst_matrixmode SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_matrixmode.cpp LIBS scenora_panels)
