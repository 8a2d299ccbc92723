# The screen cruncher: art files (glixmag/content/screens/*.scr) to crunched
# cell streams as constant data.
#
# pack_crunch_screens(<library> <art files>...) makes <library>, a static
# library with one CrunchedImage for each art file, remade when an art file or
# the cruncher changes.
set(PACK_CRUNCH_DIR ${CMAKE_CURRENT_LIST_DIR}/crunch CACHE INTERNAL "the screen cruncher")

function(pack_crunch_screens library)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${library}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} -B ${PACK_CRUNCH_DIR}/crunch.py --cpp ${out} ${ARGN}
    DEPENDS ${ARGN} ${PACK_CRUNCH_DIR}/crunch.py ${PACK_CRUNCH_DIR}/screenart.py
    COMMENT "Crunching the stored screens"
    VERBATIM)
  add_library(${library} STATIC ${out})
endfunction()
