scenora_add_test(tst_teditefectform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_teditefectform.cpp
    LIBS scenora_panels)
