# Stored screens and splash pictures: the decoder, the shipped art, the loader.
add_executable(glixmag_screens_tests
  ${CMAKE_CURRENT_LIST_DIR}/screens/art_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/cruncher_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/shipped_screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/splash_test.cpp)
target_link_libraries(glixmag_screens_tests PRIVATE glixmag_core platform_core GTest::gtest_main)
target_compile_definitions(glixmag_screens_tests PRIVATE
  GLIX_SCREEN_ART_DIR="${CMAKE_SOURCE_DIR}/glixmag/content/screens"
  GLIX_SPLASH_DIR="${PACK_SPLASH_DIR}"
  GLIX_PYTHON="${Python3_EXECUTABLE}"
  GLIX_CRUNCH="${PACK_CRUNCH_DIR}/crunch.py")
add_dependencies(glixmag_screens_tests splash_pictures)
gtest_discover_tests(glixmag_screens_tests DISCOVERY_TIMEOUT 60)
