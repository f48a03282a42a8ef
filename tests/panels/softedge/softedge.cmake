scenora_add_test(tst_tcurveeditor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tcurveeditor.cpp LIBS scenora_panels)
scenora_add_test(tst_luttransfer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_luttransfer.cpp LIBS scenora_panels scenora_sim)
scenora_add_test(tst_tform_embedded_softedge SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tform_embedded_softedge.cpp LIBS scenora_panels scenora_sim)
