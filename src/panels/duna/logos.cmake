target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DunaLogoPage.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaLogoPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Tduna_Form_wait_storing_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/Tduna_Form_wait_storing_settings.cpp
)
