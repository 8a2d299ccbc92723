# Tests of rglist: the template filler, call dates, page markers and whole runs.
add_executable(rglist_tests
  ${CMAKE_CURRENT_LIST_DIR}/call_date_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_fill_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rglist_run_test.cpp)
target_link_libraries(rglist_tests PRIVATE rgtools_test_support rglist_core GTest::gtest_main)
target_compile_definitions(rglist_tests PRIVATE RGTOOLS_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/rgtools/samples")
gtest_discover_tests(rglist_tests DISCOVERY_TIMEOUT 60)
