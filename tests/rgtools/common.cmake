# Tests of the Renegade user-file reader, and the fixtures the tools' tests share.
add_library(rgtools_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/rg_fixtures.cpp)
target_link_libraries(rgtools_test_support PUBLIC rgtools_common)
target_compile_definitions(rgtools_test_support PRIVATE
  RGTOOLS_EXPECTED_DIR="${CMAKE_CURRENT_LIST_DIR}/expected")

add_executable(rgtools_common_tests ${CMAKE_CURRENT_LIST_DIR}/user_file_test.cpp)
target_link_libraries(rgtools_common_tests PRIVATE rgtools_test_support rgtools_common GTest::gtest_main)
gtest_discover_tests(rgtools_common_tests DISCOVERY_TIMEOUT 60)
