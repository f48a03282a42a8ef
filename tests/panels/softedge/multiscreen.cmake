scenora_add_test(tst_tmultiscreenform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tmultiscreenform.cpp
    LIBS scenora_panels)
