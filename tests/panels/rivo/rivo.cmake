scenora_add_test(tst_tabout_graphic_install SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tabout_graphic_install.cpp LIBS scenora_panels)
scenora_add_test(tst_trivo_main SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_trivo_main.cpp LIBS scenora_panels)
