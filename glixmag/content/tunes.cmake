# The three tunes: each source in tunes/ is compiled into an HSC-Tracker module,
# and the modules into one constant block (tune_block.cpp) in glixmag_tunes.
get_filename_component(_tune_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_tune_compiler ${_tune_root}/tools/hsc/hscc.py)
set(_tune_out ${CMAKE_CURRENT_BINARY_DIR}/tunes)
file(MAKE_DIRECTORY ${_tune_out})
set(_tune_modules)
set(_tune_entries)
foreach(_tune IN ITEMS Revenge Illusions EmptyNest)
  string(TOLOWER ${_tune} _file)
  set(_src ${CMAKE_CURRENT_LIST_DIR}/tunes/${_file}.tune)
  set(_hsc ${_tune_out}/${_file}.hsc)
  add_custom_command(OUTPUT ${_hsc}
    COMMAND Python3::Interpreter ${_tune_compiler} ${_src} ${_hsc}
    DEPENDS ${_src} ${_tune_compiler}
    COMMENT "Compiling tune ${_tune}")
  list(APPEND _tune_modules ${_hsc})
  list(APPEND _tune_entries Tune${_tune}=${_hsc})
endforeach()
add_custom_command(OUTPUT ${_tune_out}/tune_block.cpp
  COMMAND Python3::Interpreter ${_tune_compiler} --block ${_tune_out}/tune_block.cpp ${_tune_entries}
  DEPENDS ${_tune_modules} ${_tune_compiler}
  COMMENT "Building the tune block")
add_custom_target(glixmag_tune_modules DEPENDS ${_tune_modules})
add_library(glixmag_tunes STATIC ${_tune_out}/tune_block.cpp)
target_include_directories(glixmag_tunes PUBLIC ${_tune_root})
# For the tests: the compiled modules (Revenge, Illusions, EmptyNest) and the compiler.
set_property(GLOBAL PROPERTY GLIX_TUNE_MODULES ${_tune_modules})
set_property(GLOBAL PROPERTY GLIX_TUNE_COMPILER ${_tune_compiler})
if(TARGET glixmag_core)
  target_link_libraries(glixmag_core PUBLIC glixmag_tunes)
endif()
