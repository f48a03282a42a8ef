target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DunaPanelTexts.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaPanelTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunaModels.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunaStatusTexts.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaStatusTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunaUserFile.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaUserFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunaChannelCache.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaChannelCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunaPanelContext.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaPanelContext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunaSettingPages.h ${CMAKE_CURRENT_LIST_DIR}/DunaSettingPages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DunaEffectsPage.h ${CMAKE_CURRENT_LIST_DIR}/DunaEffectsPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDuna_main.h
    ${CMAKE_CURRENT_LIST_DIR}/TDuna_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDuna_mainMenus.cpp
)
