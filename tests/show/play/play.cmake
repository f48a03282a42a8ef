scenora_add_test(tst_remoteplayserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_remoteplayserver.cpp
    LIBS scenora_show)
scenora_add_test(tst_oscplayserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_oscplayserver.cpp
    LIBS scenora_show PkgConfig::LIBLO)
scenora_add_test(tst_webremoteserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_webremoteserver.cpp
    LIBS scenora_show Qt6::WebSockets)
target_compile_definitions(tst_webremoteserver PRIVATE SCENORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
scenora_add_test(tst_webprotocol SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_webprotocol.cpp
    LIBS scenora_show Qt6::WebSockets)
scenora_add_test(tst_webremotehostile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_webremotehostile.cpp
    LIBS scenora_show Qt6::WebSockets)
