scenora_add_test(tst_rivologotabs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rivologotabs.cpp LIBS scenora_panels scenora_sim)
