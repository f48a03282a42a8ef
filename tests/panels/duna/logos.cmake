scenora_add_test(tst_dunalogopage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dunalogopage.cpp
                 LIBS scenora_panels scenora_sim)
