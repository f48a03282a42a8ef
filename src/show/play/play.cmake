# The play panel's parts that need no widget: the remote commands and their TCP, OSC and web servers.
target_sources(scenora_show PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PlayCommands.h ${CMAKE_CURRENT_LIST_DIR}/PlayCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MinuteLog.h ${CMAKE_CURRENT_LIST_DIR}/MinuteLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemoteServerSettings.h ${CMAKE_CURRENT_LIST_DIR}/RemoteServerSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemotePlayServer.h ${CMAKE_CURRENT_LIST_DIR}/RemotePlayServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OscPlayServer.h ${CMAKE_CURRENT_LIST_DIR}/OscPlayServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebProtocol.h ${CMAKE_CURRENT_LIST_DIR}/WebProtocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebRemoteServer.h ${CMAKE_CURRENT_LIST_DIR}/WebRemoteServer.cpp
)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBLO REQUIRED IMPORTED_TARGET GLOBAL liblo)
target_link_libraries(scenora_show PUBLIC Qt6::Network PRIVATE PkgConfig::LIBLO)
# The web remote's page, compiled into the program: it works offline and serves nothing else.
# (The API's schema, web/api-v1.schema.json, is documentation and the API test's reference.)
qt_add_resources(scenora_show webremote PREFIX /webremote BASE ${CMAKE_CURRENT_LIST_DIR}/web
    FILES ${CMAKE_CURRENT_LIST_DIR}/web/index.html ${CMAKE_CURRENT_LIST_DIR}/web/app.js
          ${CMAKE_CURRENT_LIST_DIR}/web/style.css)
