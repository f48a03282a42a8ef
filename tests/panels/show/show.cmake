scenora_add_test(tst_tremotesettingsdlg SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tremotesettingsdlg.cpp
    LIBS scenora_panels)
