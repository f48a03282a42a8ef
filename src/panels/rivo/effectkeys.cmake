target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RivoEffectKeys.h
    ${CMAKE_CURRENT_LIST_DIR}/RivoEffectKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TRivo_mainEffects.cpp
)
