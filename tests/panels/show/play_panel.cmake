scenora_add_test(tst_tform_play SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tform_play.cpp LIBS scenora_panels
    Qt6::WebSockets)
