add_executable(glixmag_shell_tests
  ${CMAKE_CURRENT_LIST_DIR}/shell/fades_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/main_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/article_viewer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/articles_content_test.cpp)
target_link_libraries(glixmag_shell_tests PRIVATE glixmag_core platform_core GTest::gtest_main)
gtest_discover_tests(glixmag_shell_tests DISCOVERY_TIMEOUT 60)
