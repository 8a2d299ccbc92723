#!/usr/bin/env bash
# The shipped tunes as the magazine plays them, rendered by the headless host
# (DOSHOST_WAV) and measured with sox: the offset (mean) in per cent of full
# scale, the RMS level, and the share of the energy above 2 kHz and 5 kHz.
#   tools/tune_figures.sh RELEASE_DIR [SECONDS]
# Each tune is chosen in the song menu and measured from 12 s into the run
# (past the menus) for SECONDS (60).
set -euo pipefail
release=$(cd "$1" && pwd)
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$release"
downs=""
for tune in Illusions Revenge EmptyNest; do  # the song menu's order
  end=$((10500 + 2000 + seconds * 1000))
  DOSHOST=headless DOSHOST_SEED=0 DOSHOST_WAV="$work/run.wav" \
    DOSHOST_SCRIPT="@7500 Down Down Down Down Down Down Down Enter @10500$downs Enter @$end Esc @$((end + 2500)) Esc" \
    ./glixmag >/dev/null || true
  sox "$work/run.wav" "$work/tune.wav" trim 12 "$seconds" remix 1,2
  rms() { sox "$work/tune.wav" -n "$@" stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
  mean=$(sox "$work/tune.wav" -n stat 2>&1 | awk '/Mean +amplitude/ {print $3}')
  python3 -c "
m, r, a, b = $mean, $(rms), $(rms sinc 2k), $(rms sinc 5k)
print('%-10s offset %+.3f %%   RMS %.3f   above 2 kHz %.2f %%   above 5 kHz %.3f %%'
      % ('$tune', 100 * m, r, 100 * (a / r) ** 2, 100 * (b / r) ** 2))"
  downs="$downs Down"
done
