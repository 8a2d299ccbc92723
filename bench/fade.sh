#!/usr/bin/env bash
# One palette fade in a real terminal: the magazine runs in tmux under
# script(1), which records every byte written and when; the main menu's
# fade-in after the splash is found as the burst of output that follows it.
# Prints its length and the bytes written for it.
#   bench/fade.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
command -v tmux >/dev/null || { echo "tmux missing: nothing measured"; exit 0; }
dir=$(mktemp -d)
sock=$dir/sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
cp "$build"/release/glixmag "$build"/release/gmag06-?.dat "$dir"/
cd "$dir"
tmux -S "$sock" -f /dev/null new-session -d -s m -x 100 -y 30 \
  "TERM=xterm-256color COLORTERM=truecolor SDL_AUDIODRIVER=dummy script -q -T timing -c ./glixmag typescript; sleep 30"
sleep 9
tmux -S "$sock" send-keys -t m Escape
sleep 4
python3 - "$dir/timing" <<'PY'
import sys
t, events = 0.0, []
for line in open(sys.argv[1]):
    delay, size = line.split()
    t += float(delay)
    events.append((t, int(size)))
# The menu fades in after the splash (5 s) and the blacked-out screen change:
# the first burst of output that starts after 5.5 s.
burst = []
for at, size in events:
    if at < 5.5:
        continue
    if burst and at - burst[-1][0] > 0.2:
        break
    burst.append((at, size))
length = burst[-1][0] - burst[0][0]
print("main-menu fade-in: %.2f s, %d bytes written (%d writes)" % (length, sum(s for _, s in burst), len(burst)))
PY
