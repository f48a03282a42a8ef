# Name=value files, the show parameter file, effects, effect lists, sequences and playlists.
target_sources(scenora_show PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/NameValueList.h ${CMAKE_CURRENT_LIST_DIR}/NameValueList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WriteBack.h
    ${CMAKE_CURRENT_LIST_DIR}/ShowParams.h ${CMAKE_CURRENT_LIST_DIR}/ShowParams.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectTables.h ${CMAKE_CURRENT_LIST_DIR}/EffectTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEffect.h ${CMAKE_CURRENT_LIST_DIR}/TEffect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectApply.h ${CMAKE_CURRENT_LIST_DIR}/EffectApply.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEffectList.h ${CMAKE_CURRENT_LIST_DIR}/TEffectList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TSequence.h ${CMAKE_CURRENT_LIST_DIR}/TSequence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TPlaylist.h ${CMAKE_CURRENT_LIST_DIR}/TPlaylist.cpp
)
