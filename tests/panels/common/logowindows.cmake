scenora_add_test(tst_logodragqueue SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_logodragqueue.cpp LIBS scenora_panels)
scenora_add_test(tst_logowindows SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_logowindows.cpp LIBS scenora_panels)
