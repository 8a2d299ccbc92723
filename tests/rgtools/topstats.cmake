# Tests of topstats: numbers, ranking, bulletins and whole runs.
add_executable(topstats_tests
  ${CMAKE_CURRENT_LIST_DIR}/real_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ranking_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bulletin_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topstats_run_test.cpp)
target_link_libraries(topstats_tests PRIVATE rgtools_test_support topstats_core GTest::gtest_main)
gtest_discover_tests(topstats_tests DISCOVERY_TIMEOUT 60)
