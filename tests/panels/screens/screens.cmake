scenora_add_test(tst_screenlayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screenlayout.cpp
    LIBS scenora_panels)
scenora_add_test(tst_teffectscreen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_teffectscreen.cpp
    LIBS scenora_panels)
