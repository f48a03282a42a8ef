scenora_add_test(tst_tform_sequence SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tform_sequence.cpp
    LIBS scenora_panels)
