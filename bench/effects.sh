#!/usr/bin/env bash
# The VGA effects and the credits:
#   1. the time to build a plasma cloud, the terminal renderer's time for one
#      of its colour steps (back to back, and after the steps' sleep), the
#      sand's frames a second without its pacing (while the piles grow, and
#      once the screen is full), the time of one credits frame without its
#      retrace wait; on the headless host and on the terminal host;
#   2. the sand's frames a second as it runs with its own pacing, on the
#      terminal host and in the SDL window (bench/lib/effects_window.py);
#   3. the bytes a second the terminal host writes while the plasma cycles at
#      Speed 20, while the sand runs and while the credits scroll, in 24-bit
#      colour and in 256 colours (bench/lib/effects_terminal.py), and the
#      plasma's CPU against cat of its bytes and against a plain writer of
#      its frames at their pace (frames_at_pace).
#
#   bench/effects.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)

cmake --build "$build" --target glixmag_effects_bench frames_at_pace -j "$(nproc)" >/dev/null
bench=$build/tests/glixmag/glixmag_effects_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "headless host:"
(cd "$work" && DOSHOST=headless DOSHOST_SCRIPT='@100000000 snap:end' "$bench" figures -) | sed 's/^/  /'
"${PACK_PYTHON:-/usr/bin/python3}" -B "$here/bench/lib/effects_terminal.py" "$bench"
python3 -B "$here/bench/lib/effects_window.py" "$bench"
