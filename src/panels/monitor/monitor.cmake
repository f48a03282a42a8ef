target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TTrafficMonitor.h
    ${CMAKE_CURRENT_LIST_DIR}/TTrafficMonitor.cpp
)
