# The play panel's sequence runner: the clock, the slot states and the device events.
target_sources(scenora_show PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SequenceRunner.h ${CMAKE_CURRENT_LIST_DIR}/SequenceRunner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SequencePlayer.h
)
