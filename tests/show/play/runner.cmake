scenora_add_test(tst_sequencerunner SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sequencerunner.cpp
    LIBS scenora_show scenora_sim)
