target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RivoLogoTabs.h
    ${CMAKE_CURRENT_LIST_DIR}/RivoLogoTabs.cpp
)
