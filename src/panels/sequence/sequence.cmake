# The sequence editor page.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SequenceCommands.h ${CMAKE_CURRENT_LIST_DIR}/SequenceCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SequenceGrid.h ${CMAKE_CURRENT_LIST_DIR}/SequenceGrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm_Sequence.h ${CMAKE_CURRENT_LIST_DIR}/TForm_Sequence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm_SequencePreview.cpp
)
