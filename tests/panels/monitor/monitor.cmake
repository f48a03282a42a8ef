scenora_add_test(tst_ttrafficmonitor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ttrafficmonitor.cpp
    LIBS scenora_panels scenora_sim)
