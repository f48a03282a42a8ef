# The effect editor and its animation and name dialogs.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TEditEffectForm.h ${CMAKE_CURRENT_LIST_DIR}/TEditEffectForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEditEffectFormParts.h
    ${CMAKE_CURRENT_LIST_DIR}/TEditEffectFormPanels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEffectAnimForm.h ${CMAKE_CURRENT_LIST_DIR}/TEffectAnimForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TNameForm.h ${CMAKE_CURRENT_LIST_DIR}/TNameForm.cpp
)
