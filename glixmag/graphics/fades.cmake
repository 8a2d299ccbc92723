target_sources(glixmag_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fades.cpp)
