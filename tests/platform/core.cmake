add_executable(platform_core_tests
  ${CMAKE_CURRENT_LIST_DIR}/core/console_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/vga_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/dosfile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/runtime_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/headless_test.cpp)
find_package(OpenSSL REQUIRED)
target_link_libraries(platform_core_tests PRIVATE platform_core OpenSSL::Crypto GTest::gtest_main)
gtest_discover_tests(platform_core_tests DISCOVERY_TIMEOUT 60)
