# The multi-screen page: the wall of screens, its layout registers and the soft-edge group.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WallModel.h ${CMAKE_CURRENT_LIST_DIR}/WallModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WallGrid.h ${CMAKE_CURRENT_LIST_DIR}/WallGrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TMultiScreenForm.h ${CMAKE_CURRENT_LIST_DIR}/TMultiScreenForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TMultiScreenCurves.cpp
)
