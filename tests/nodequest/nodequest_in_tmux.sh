#!/usr/bin/env bash
# Runs nodequest in a real terminal (tmux, UTF-8): accented letters typed there
# reach the form and the quit dialog as characters, which beep and change
# nothing (é once moved to the previous field, à chose " I'm Sure "); Enter
# in the dialog then quits with exit code 0.
#   nodequest_in_tmux.sh RELEASE_DIR
set -u
release=$1
source "$(dirname "$0")/../support/in_tmux.sh"
in_tmux_start nq
cp "$release"/nodequest "$work"/
cd "$work" || exit 1

tmux -L "$sock" -f /dev/null new-session -d -s nq -x 90 -y 30 \
  "env -u DOSHOST LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color ./nodequest; echo \"exit=\$?\" > '$work/exit.txt'; sleep 30"
wait_for "Press F10 when Done" 15 || fail "the form did not appear"
tmux -L "$sock" send-keys -t nq -l "Jos"
wait_for "Jos·" 5 || fail "the typed name is not in the field"
tmux -L "$sock" send-keys -t nq -l "éüàáÆ"
sleep 0.5
capture
grep -qF "BBS Name           Jos···" "$work/pane.txt" || fail "an accented letter changed the field"
grep -qF "Enter the BBS Name that will appear in the NodeList" "$work/pane.txt" ||
  fail "an accented letter left the BBS Name field"
grep -qF "Erase all entries" "$work/pane.txt" && fail "Æ asked to erase the form"

tmux -L "$sock" send-keys -t nq Escape
wait_for "Quit, Are you Sure ?" 5 || fail "Esc did not ask"
tmux -L "$sock" send-keys -t nq -l "à"
sleep 0.5
[ -f "$work/exit.txt" ] && fail "à chose in the quit dialog: $(cat "$work/exit.txt")"
capture
grep -qF "Quit, Are you Sure ?" "$work/pane.txt" || fail "à closed the quit dialog"
tmux -L "$sock" send-keys -t nq Enter
for ((i = 0; i < 100; i++)); do [ -f "$work/exit.txt" ] && break; sleep 0.1; done
[ -f "$work/exit.txt" ] || fail "the program did not end at \" I'm Sure \""
grep -qx "exit=0" "$work/exit.txt" || fail "exit code: $(cat "$work/exit.txt")"
[ -z "$(ls "$work" | grep -v -e nodequest -e exit.txt -e pane.txt)" ] || fail "files were written"
echo "ok"
