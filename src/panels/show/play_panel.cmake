# The play page and its parts.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TForm_play.h ${CMAKE_CURRENT_LIST_DIR}/TForm_play.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayPanelList.h ${CMAKE_CURRENT_LIST_DIR}/PlayPanelList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayPanelStateRow.h ${CMAKE_CURRENT_LIST_DIR}/PlayPanelStateRow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayPanelTimeline.h ${CMAKE_CURRENT_LIST_DIR}/PlayPanelTimeline.cpp
)
