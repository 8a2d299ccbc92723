# The magazine in a real terminal under tmux (skipped where tmux is missing).
add_test(NAME glixmag_in_tmux
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/terminal/magazine_in_tmux.sh ${CMAKE_BINARY_DIR}/release)
set_tests_properties(glixmag_in_tmux PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
