# The play panel's parts that need no widget: the remote play server.
target_sources(scenora_show PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RemotePlayServer.h ${CMAKE_CURRENT_LIST_DIR}/RemotePlayServer.cpp
)
target_link_libraries(scenora_show PUBLIC Qt6::Network)
