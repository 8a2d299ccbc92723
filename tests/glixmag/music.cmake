# The music kit, the tune compiler and the tune block, the song menu, and the
# SDL sound out that the terminal and window hosts use.
add_executable(glixmag_music_tests
  ${CMAKE_CURRENT_LIST_DIR}/music/kit_state_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music/kit_audio_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music/tune_compiler_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music/song_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music/sdl_audio_test.cpp)
target_link_libraries(glixmag_music_tests PRIVATE glixmag_core platform_core platform_audio
  PkgConfig::ADPLUG GTest::gtest_main)
get_property(_tune_modules GLOBAL PROPERTY GLIX_TUNE_MODULES)
get_property(_tune_compiler GLOBAL PROPERTY GLIX_TUNE_COMPILER)
list(GET _tune_modules 0 _first_module)
get_filename_component(_tune_dir ${_first_module} DIRECTORY)
target_compile_definitions(glixmag_music_tests PRIVATE
  GLIX_TUNE_DIR="${_tune_dir}"
  GLIX_TUNE_COMPILER="${_tune_compiler}"
  GLIX_PYTHON="${Python3_EXECUTABLE}")
add_dependencies(glixmag_music_tests glixmag_tune_modules)
gtest_discover_tests(glixmag_music_tests DISCOVERY_TIMEOUT 60)

# Not a test: emulator cost and quality, run by bench/music.sh.
add_executable(glixmag_music_bench ${CMAKE_CURRENT_LIST_DIR}/music/render_bench.cpp)
target_link_libraries(glixmag_music_bench PRIVATE glixmag_core platform_core PkgConfig::ADPLUG)
