target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TCurveEditor.h
    ${CMAKE_CURRENT_LIST_DIR}/TCurveEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LutTransfer.h
    ${CMAKE_CURRENT_LIST_DIR}/LutTransfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm_Embedded_Softedge.h
    ${CMAKE_CURRENT_LIST_DIR}/TForm_Embedded_Softedge.cpp
)
