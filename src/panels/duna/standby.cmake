target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DunaStandby.h
    ${CMAKE_CURRENT_LIST_DIR}/DunaStandby.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm_register_code_standby_projector.h
    ${CMAKE_CURRENT_LIST_DIR}/TForm_register_code_standby_projector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm_HD15_PIN_ASSIGNEMENT.h
    ${CMAKE_CURRENT_LIST_DIR}/TForm_HD15_PIN_ASSIGNEMENT.cpp
)
