# The programs as plain processes with redirected input and output.
add_executable(rgtools_process_tests ${CMAKE_CURRENT_LIST_DIR}/process_run_test.cpp)
target_link_libraries(rgtools_process_tests PRIVATE rgtools_test_support GTest::gtest_main)
target_compile_definitions(rgtools_process_tests PRIVATE
  TOPSTATS_EXE="$<TARGET_FILE:topstats>" RGLIST_EXE="$<TARGET_FILE:rglist>")
add_dependencies(rgtools_process_tests topstats rglist)
gtest_discover_tests(rgtools_process_tests DISCOVERY_TIMEOUT 60)
