# The splash pictures gmag06-1.dat and gmag06-2.dat, drawn at build time by
# tools/splash/make_splash.py and shipped in the release folder.
set(PACK_SPLASH_DIR ${CMAKE_BINARY_DIR}/splash CACHE INTERNAL "where the splash pictures are made")
set(_splash_tool ${CMAKE_CURRENT_LIST_DIR}/splash)
set(_splash_files ${PACK_SPLASH_DIR}/gmag06-1.dat ${PACK_SPLASH_DIR}/gmag06-2.dat)
add_custom_command(
  OUTPUT ${_splash_files}
  COMMAND ${Python3_EXECUTABLE} -B ${_splash_tool}/make_splash.py ${PACK_SPLASH_DIR}
  DEPENDS ${_splash_tool}/make_splash.py ${_splash_tool}/bmp.py ${_splash_tool}/paint.py
          ${_splash_tool}/glyphs.py ${_splash_tool}/chrome_sphere.py ${_splash_tool}/ringed_planet.py
  COMMENT "Drawing the splash pictures"
  VERBATIM)
add_custom_target(splash_pictures ALL DEPENDS ${_splash_files})
pack_add_release(FILES ${_splash_files} DEPENDS splash_pictures)
