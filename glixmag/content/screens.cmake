# The stored screens: the art is crunched into constant data at build time.
set(GLIX_SCREEN_ART
  ${CMAKE_CURRENT_LIST_DIR}/screens/main_menu.scr
  ${CMAKE_CURRENT_LIST_DIR}/screens/song_menu.scr
  ${CMAKE_CURRENT_LIST_DIR}/screens/article_header.scr
  ${CMAKE_CURRENT_LIST_DIR}/screens/closing.scr)
pack_crunch_screens(glixmag_screens ${GLIX_SCREEN_ART})
target_link_libraries(glixmag_core PUBLIC glixmag_screens)
