# Forms of the show panels.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TRemoteSettingsDlg.h ${CMAKE_CURRENT_LIST_DIR}/TRemoteSettingsDlg.cpp
)
