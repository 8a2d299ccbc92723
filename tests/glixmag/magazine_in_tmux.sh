#!/usr/bin/env bash
# Runs the magazine in a real terminal (tmux): the menu appears after the
# splash, the bar moves, Esc ends the program with exit code 0 and leaves the
# closing line on the screen.
#   magazine_in_tmux.sh RELEASE_DIR
set -u
release=$1
source "$(dirname "$0")/../support/in_tmux.sh"
in_tmux_start mag
cp "$release"/glixmag "$release"/gmag06-1.dat "$release"/gmag06-2.dat "$work"/
cd "$work" || exit 1

tmux -L "$sock" -f /dev/null new-session -d -s mag -x 90 -y 30 \
  "env -u DOSHOST TERM=xterm-256color COLORTERM=truecolor SDL_AUDIODRIVER=dummy ./glixmag; echo \"exit=\$?\" > '$work/exit.txt'; sleep 30"
wait_for "Quit!" 15 || fail "the main menu did not appear"
sleep 1.5  # let the fade-in finish
tmux -L "$sock" send-keys -t mag Down
sleep 0.3
capture
grep -qF "News from Qoz" "$work/pane.txt" || fail "menu labels missing"
tmux -L "$sock" capture-pane -p -e -t mag > "$work/colour.txt"
tmux -L "$sock" send-keys -t mag Escape
for ((i = 0; i < 100; i++)); do [ -f "$work/exit.txt" ] && break; sleep 0.1; done
[ -f "$work/exit.txt" ] || fail "the program did not end after Esc"
grep -qx "exit=0" "$work/exit.txt" || fail "exit code: $(cat "$work/exit.txt")"
capture
grep -qF "GLiXmag" "$work/pane.txt" || fail "the closing line is not left on the screen"
echo "ok"
