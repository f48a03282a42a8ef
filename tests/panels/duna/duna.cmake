scenora_add_test(tst_dunapaneltexts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dunapaneltexts.cpp LIBS scenora_panels)
scenora_add_test(tst_dunamodels SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dunamodels.cpp LIBS scenora_panels)
scenora_add_test(tst_dunastatustexts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dunastatustexts.cpp LIBS scenora_panels)
scenora_add_test(tst_dunauserfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dunauserfile.cpp LIBS scenora_panels)
