#!/usr/bin/env bash
# Terminal host figures, measured on the probe program in a real terminal
# (a detached tmux session), with the bytes it writes recorded by script(1):
#   - bytes written for the first screen (clear, queries, full repaint),
#   - bytes written for one key (the probe adds "97 ": three cells),
#   - bytes written while nothing changes,
#   - CPU time the probe uses over 10 s of waiting for a key.
#
#   tests/platform/terminal/measure_terminal.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
idle_s=10

command -v tmux >/dev/null || { echo "tmux missing: nothing measured"; exit 0; }
cmake --build "$build" --target terminal_probe >/dev/null
probe=$build/tests/platform/terminal/terminal_probe

dir=$(mktemp -d)
sock=$dir/sock
cleanup() { tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

tmux -S "$sock" -f /dev/null new-session -d -s m -x 100 -y 30 \
  "COLORTERM=truecolor script -q -f -c '$probe' '$dir/typescript'; sleep 600"

size() { stat -c %s "$dir/typescript"; }
for _ in $(seq 100); do
  grep -q "PROBE READY" "$dir/typescript" 2>/dev/null && break
  sleep 0.05
done
sleep 0.5
header=$(head -n 1 "$dir/typescript" | wc -c)
first=$(( $(size) - header ))

before=$(size)
tmux -S "$sock" send-keys -t m a
sleep 0.5
one_key=$(( $(size) - before ))

# The probe: the deepest process under the pane's shell.
pid=$(tmux -S "$sock" display-message -p -t m '#{pane_pid}')
while child=$(ps -o pid= --ppid "$pid" | head -n 1 | tr -d ' '); [ -n "$child" ]; do pid=$child; done

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(size)
t0=$(ticks)
sleep "$idle_s"
t1=$(ticks)
idle_bytes=$(( $(size) - before ))

echo "terminal host, 24-bit colour, probe screen:"
echo "  first screen (clear, queries, full repaint): $first bytes"
echo "  one key (three changed cells and the cursor): $one_key bytes"
echo "  ${idle_s} s waiting for a key: $idle_bytes bytes written, CPU $(( (t1 - t0) * 1000 / hz )) ms"
tmux -S "$sock" send-keys -t m q
