# The play panel's parts that need no widget: the remote commands and their TCP and OSC servers.
target_sources(scenora_show PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PlayCommands.h ${CMAKE_CURRENT_LIST_DIR}/PlayCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemoteServerSettings.h ${CMAKE_CURRENT_LIST_DIR}/RemoteServerSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemotePlayServer.h ${CMAKE_CURRENT_LIST_DIR}/RemotePlayServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OscPlayServer.h ${CMAKE_CURRENT_LIST_DIR}/OscPlayServer.cpp
)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBLO REQUIRED IMPORTED_TARGET GLOBAL liblo)
target_link_libraries(scenora_show PUBLIC Qt6::Network PRIVATE PkgConfig::LIBLO)
