#!/usr/bin/env python3
"""The sand in the SDL window (SDL's offscreen video driver, no sound device).

    effects_window.py BENCH_PROGRAM

The sand's frames a second as it runs, with its own pacing, for a few seconds
while grains fall: the figure effects_terminal.py gives for the terminal host.
The program ends each run by tapping Esc itself (press and release in one
event batch); the taps beyond the first that a run needed are counted.
"""
import os
import subprocess
import sys
import tempfile

import harness

RUNS, SECONDS = 5, 3.0


def main():
    bench = os.path.abspath(sys.argv[1])
    env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
    env.update(DOSHOST="sdl", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    rates, missed = [], []
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "paced.txt")
        for _ in range(RUNS):
            subprocess.run([bench, "sand-paced", out, str(SECONDS)], cwd=work, env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True,
                           timeout=60)
            rate, taps = open(out).read().split()
            rates.append(float(rate))
            missed.append(int(taps) - 1)
    # 128 frames a retrace, 70 retraces a second, as in the terminal.
    harness.figure("sand frames a second, paced, grains falling, window host", rates, "frames/s",
                   goal=harness.about(8960, 300))
    harness.figure("window: tapped Esc missed by the sand", missed, "taps",
                   goal=harness.at_most(0))


if __name__ == "__main__":
    main()
