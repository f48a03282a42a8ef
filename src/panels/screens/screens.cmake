# The effect screen and the effect box of the live show.
target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ScreenLayout.h ${CMAKE_CURRENT_LIST_DIR}/ScreenLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnimationStrips.h ${CMAKE_CURRENT_LIST_DIR}/AnimationStrips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnimationClock.h ${CMAKE_CURRENT_LIST_DIR}/AnimationClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectMime.h ${CMAKE_CURRENT_LIST_DIR}/EffectMime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDeviceScreen.h
    ${CMAKE_CURRENT_LIST_DIR}/TEffectScreen.h ${CMAKE_CURRENT_LIST_DIR}/TEffectScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectScreenAccessible.h
    ${CMAKE_CURRENT_LIST_DIR}/EffectScreenAccessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEffectBox.h ${CMAKE_CURRENT_LIST_DIR}/TEffectBox.cpp
)
