scenora_add_test(tst_rivouserfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rivouserfile.cpp LIBS scenora_panels)
