scenora_add_test(tst_tliveshowform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tliveshowform.cpp
    LIBS scenora_panels)
