# A program in a real terminal under tmux, for the test scripts that source
# this file: a scratch folder, a tmux server of the test's own, and reading
# its pane.
#   in_tmux_start SESSION; then $work, $sock, capture, wait_for, fail.
# The script ends with exit code 77 (skipped) where tmux is missing.
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

in_tmux_start() {  # session name
  session=$1
  work=$(mktemp -d)
  sock="$session-test-$$"
  trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
}

fail() { echo "FAIL: $*"; echo "--- pane ---"; cat "$work/pane.txt" 2>/dev/null; exit 1; }
capture() { tmux -L "$sock" capture-pane -p -t "$session" > "$work/pane.txt"; }
wait_for() {  # text, seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    capture
    grep -qF -- "$1" "$work/pane.txt" && return 0
    sleep 0.1
  done
  return 1
}
