# The live show page.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LiveShowRules.h ${CMAKE_CURRENT_LIST_DIR}/LiveShowRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TLiveShowForm.h ${CMAKE_CURRENT_LIST_DIR}/TLiveShowForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TLiveShowFormEffects.cpp
)
