scenora_add_test(tst_remoteplayserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_remoteplayserver.cpp
    LIBS scenora_show)
scenora_add_test(tst_oscplayserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_oscplayserver.cpp
    LIBS scenora_show PkgConfig::LIBLO)
scenora_add_test(tst_webremoteserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_webremoteserver.cpp
    LIBS scenora_show Qt6::WebSockets)
