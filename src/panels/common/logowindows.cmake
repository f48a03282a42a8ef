target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LogoDragQueue.h
    ${CMAKE_CURRENT_LIST_DIR}/LogoDragQueue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogoPlacementView.h
    ${CMAKE_CURRENT_LIST_DIR}/LogoPlacementView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoringProgress.h
    ${CMAKE_CURRENT_LIST_DIR}/StoringProgress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../duna/Tduna_Cadre_logo.h
    ${CMAKE_CURRENT_LIST_DIR}/../duna/Tduna_Cadre_logo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../rivo/TCadre_logo.h
    ${CMAKE_CURRENT_LIST_DIR}/../rivo/TCadre_logo.cpp
)
