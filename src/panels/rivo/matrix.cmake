target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TMatrixMode.h
    ${CMAKE_CURRENT_LIST_DIR}/TMatrixMode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm_Settings_Matrix.h
    ${CMAKE_CURRENT_LIST_DIR}/TForm_Settings_Matrix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EmbeddedLayout.h
    ${CMAKE_CURRENT_LIST_DIR}/EmbeddedLayout.cpp
)
