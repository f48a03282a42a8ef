target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TAbout_Graphic_install.h
    ${CMAKE_CURRENT_LIST_DIR}/TAbout_Graphic_install.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RivoPanelTexts.h
    ${CMAKE_CURRENT_LIST_DIR}/RivoPanelTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TRivo_main.h
    ${CMAKE_CURRENT_LIST_DIR}/TRivo_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TRivo_mainTabs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TRivo_mainMenus.cpp
)
