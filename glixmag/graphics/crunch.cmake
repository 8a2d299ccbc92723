# Stored screens and splash pictures: the crunched-screen decoder and the BMP
# splash loader.
target_sources(glixmag_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/crunched_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splash.cpp)
