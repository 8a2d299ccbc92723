#!/usr/bin/env bash
# The programs in a terminal of 80 x 24 (xterm's default size; a 25-row tmux
# window less its status line): every screen shows 24 of its 25 rows, nothing
# scrolls, and the rows that matter are in sight: the menu, an article with
# its status row, the song menu, and nodequest's form with its help row.
#   in_24_rows_tmux.sh RELEASE_DIR
set -u
release=$1
source "$(dirname "$0")/../support/in_tmux.sh"
in_tmux_start run
cp "$release"/glixmag "$release"/nodequest "$release"/gmag06-1.dat "$release"/gmag06-2.dat "$work"/
cd "$work" || exit 1

row() { sed -n "${1}p" "$work/pane.txt"; }  # 1-based row of the last capture
expect_row() {  # row, text, what
  row "$1" | grep -qF -- "$2" || fail "$3: row $1 is not \"$2\""
}
keys() { tmux -L "$sock" send-keys -t run "$@"; }
start() {  # command
  tmux -L "$sock" kill-session -t run 2>/dev/null
  tmux -L "$sock" -f /dev/null new-session -d -s run -x 80 -y 24 \
    "env -u DOSHOST TERM=xterm-256color COLORTERM=truecolor SDL_AUDIODRIVER=dummy $1; echo \"exit=\$?\" > '$work/exit.txt'; sleep 30"
  tmux -L "$sock" set-option -t run status off >/dev/null
}

start ./glixmag
wait_for "Quit!" 20 || fail "the main menu did not appear"
sleep 1.5  # the fade-in
capture
grep -q "needs a terminal" "$work/pane.txt" && fail "only the size notice shows"
expect_row 1 "▄▄▄▄▄▄▄▄" "menu: its top border is the first row"
expect_row 23 "ansi: cinder/glx" "menu: its bottom border, nothing scrolled"
grep -qF "Credits" "$work/pane.txt" || fail "menu entries missing"

keys Enter  # the first article
wait_for "[ESC] quits" 10 || fail "the article's status row is not in sight"
sleep 1
capture
expect_row 24 "[ESC] quits" "article: the status row is the last row"
expect_row 2 "Author:" "article: the header is in sight"
keys PgDn
sleep 1
capture
expect_row 24 "[ESC] quits" "article after PgDn: the status row stays in sight"
expect_row 2 "Author:" "article after PgDn: nothing scrolled"

keys Escape
wait_for "Quit!" 10 || fail "back to the menu"
sleep 1.5
keys Down Down Down Down Down Down Down Enter  # Change Music
wait_for "hit esc to go back" 10 || fail "the song menu's rows are not in sight"
sleep 1
capture
expect_row 3 "F M · M U S i C" "song menu: its title"
keys Escape
wait_for "Quit!" 10 || fail "back to the menu from the songs"
sleep 1.5
keys Escape
for ((i = 0; i < 100; i++)); do [ -f "$work/exit.txt" ] && break; sleep 0.1; done
grep -qx "exit=0" "$work/exit.txt" 2>/dev/null || fail "the magazine's exit: $(cat "$work/exit.txt" 2>/dev/null)"
capture
expect_row 1 "GLiXmag 06/96" "the closing line stays on the first row"
rm -f "$work/exit.txt"

start ./nodequest
sleep 1
keys Enter  # the notice (no Intro.txt here: the form comes next)
wait_for "Press F10 when Done" 10 || fail "the form's bottom rows are not in sight"
keys "The Hub" Enter
sleep 1
capture
expect_row 23 "Press F10 when Done" "form: its key line"
expect_row 24 "SysOps Name" "form: the help row of the field is the last row"
grep -qF "BBS Name" "$work/pane.txt" || fail "form: its fields"
grep -qF "The Hub" "$work/pane.txt" || fail "form: the typed name"
echo "ok"
