# The seven articles, compiled from their text files into the program.
set(_article_sources)
foreach(n RANGE 1 7)
  list(APPEND _article_sources ${CMAKE_CURRENT_LIST_DIR}/articles/article${n}.txt)
endforeach()
set(_article_cpp ${CMAKE_CURRENT_BINARY_DIR}/article_lines.cpp)
add_custom_command(
  OUTPUT ${_article_cpp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/articles/articles_to_cpp.py ${_article_cpp} ${_article_sources}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/articles/articles_to_cpp.py ${_article_sources}
  COMMENT "Compiling the articles")
add_library(glixmag_articles STATIC ${_article_cpp})
target_include_directories(glixmag_articles PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(glixmag_core PUBLIC glixmag_articles)
target_sources(glixmag_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/article_catalogue.cpp)
