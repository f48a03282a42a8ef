target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TAbout_Graphic_install.h
    ${CMAKE_CURRENT_LIST_DIR}/TAbout_Graphic_install.cpp
)
