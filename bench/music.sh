#!/usr/bin/env bash
# Music benchmarks:
#   1. CPU time to render 60 s of each tune with each OPL emulator AdPlug offers,
#      their levels and spectral distance from Nuked OPL3, and the kit's own
#      render path (the emulator the magazine uses).
#   2. CPU the whole magazine uses idling at the main menu for 30 s in a real
#      terminal (tmux), with music and without.
#
#   bench/music.sh [BUILD_DIR]
#
# With MUSIC_WAV_DIR set, the kit's 60 s of each tune is also written there as
# a WAV file (for sox stat, or for listening).
#
# A machine without a sound card has no device to pull the music: the "with
# music" run then uses SDL's dummy audio driver, which pulls samples at the
# real rate as a card would. "Without music" names an audio driver that does
# not exist, so the kit's open fails and the magazine runs silent.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
idle_s=30

cmake --build "$build" --target glixmag_music_bench glixmag release -j "$(nproc)" >/dev/null

echo "== Rendering 60 s of music"
"$build/tests/glixmag/glixmag_music_bench" ${MUSIC_WAV_DIR:+--wav "$MUSIC_WAV_DIR"}
echo

if ! command -v tmux >/dev/null; then
  echo "tmux missing: no idle measurement"
  exit 0
fi

release="$build/release"
work=$(mktemp -d /tmp/musicbench.XXXXXX)
sock="musicbench-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$release"/glixmag "$release"/gmag06-1.dat "$release"/gmag06-2.dat "$work"/

cpu_ticks() {  # utime + stime of a process, in clock ticks
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

idle_run() {  # label, audio driver setting
  local label=$1 driver=$2 pid="" i
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -f "$work/pid"
  tmux -L "$sock" -f /dev/null new-session -d -s mag -x 90 -y 30 \
    "cd '$work' && echo \$\$ > pid && exec env -u DOSHOST TERM=xterm-256color COLORTERM=truecolor SDL_AUDIODRIVER='$driver' ./glixmag"
  for ((i = 0; i < 150; i++)); do
    if [ -z "$pid" ] && [ -s "$work/pid" ]; then pid=$(cat "$work/pid"); fi
    tmux -L "$sock" capture-pane -p -t mag 2>/dev/null | grep -qF "Quit!" && break
    sleep 0.1
  done
  if [ -z "$pid" ] || ! tmux -L "$sock" capture-pane -p -t mag | grep -qF "Quit!"; then
    echo "$label: the main menu did not appear"
    return
  fi
  sleep 2  # the fade-in
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(cpu_ticks "$pid")
  sleep "$idle_s"
  t1=$(cpu_ticks "$pid")
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$idle_s" -v l="$label" \
    'BEGIN { printf "%-34s %6.2f s CPU in %d s = %5.2f %% of one core\n", l, d / hz, s, 100 * d / hz / s }'
  tmux -L "$sock" send-keys -t mag Escape
  sleep 3
}

echo "== The magazine idling at the main menu (tmux, ${idle_s} s)"
if [ -n "${SDL_AUDIODRIVER:-}" ]; then with_driver=$SDL_AUDIODRIVER
elif [ -e /dev/snd/pcmC0D0p ] || pactl info >/dev/null 2>&1; then with_driver=""
else with_driver=dummy; fi
idle_run "with music (driver ${with_driver:-default})" "$with_driver"
idle_run "without music" "no-such-driver"
