target_sources(scenora_panels PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RivoUserFile.h
    ${CMAKE_CURRENT_LIST_DIR}/RivoUserFile.cpp
)
