# The timeline drawing and its placement rules, shared by the sequence editor and the play page.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TimelineView.h ${CMAKE_CURRENT_LIST_DIR}/TimelineView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SequenceRules.h ${CMAKE_CURRENT_LIST_DIR}/SequenceRules.cpp
)
