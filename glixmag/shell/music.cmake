# The music kit and the song menu, in the magazine's core library.
if(TARGET glixmag_core)
  target_sources(glixmag_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/music_kit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/song_menu.cpp)
  target_link_libraries(glixmag_core PUBLIC PkgConfig::ADPLUG)
endif()
