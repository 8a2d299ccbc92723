#!/usr/bin/env python3
"""The effects on the terminal host, on a pseudo-terminal played by this script.

    effects_terminal.py BENCH_PROGRAM

1. The effects' figures measured by the program itself with the terminal
   host's look for input in every poll.
2. The sand's frames a second as it runs, with its own pacing.
3. The bytes a second the terminal host writes while each effect runs
   (plasma at Speed 20, sand, credits), in 24-bit colour and in 256 colours,
   and the program's CPU meanwhile. The script reads everything at once, as a
   fast local terminal would.
4. The plasma's CPU against that of cat writing the same bytes to a terminal
   (a pseudo-terminal with the same output settings, read the same way; the
   median of three runs of cat), window by window: goal at most 2 x. Beside
   it, without a goal, the same against frames_at_pace (next to the bench
   program), which writes the window's frames one a period (the window over
   its frames) in blocking writes and sleeps in between, on the same kind
   of terminal: what delivering those frames at that pace costs any
   program; and that writer against cat. The sand on a full screen (every
   grain lands above the top row), for its CPU: goal at most 1 % of one core.

The terminal (tests/support/played_terminal.py) is 100 x 30 and answers the
primary device attributes query.
"""
import glob
import os
import pty
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
import played_terminal as pt  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

WINDOWS, WINDOW_S, SETTLE_S = 5, 1.0, 1.5
SYNC_BEGIN = b"\x1b[?2026h"  # what opens each frame
PACED_RUNS, PACED_S = 5, 3.0


def spawn(args, colour, cwd, limit=None, on_bytes=None):
    """The effect on a played terminal that answers every device attributes
    query (the host paces its frames by the answers) and takes `limit` bytes
    a second (None: everything at once, as a fast local terminal would)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
    env["TERM"] = "xterm-256color"
    env.pop("COLORTERM", None)
    if colour == "truecolor":
        env["COLORTERM"] = "truecolor"
    env["SDL_AUDIODRIVER"] = "dummy"
    return pt.PlayedTerminal(args, cwd, env, da_reply=b"\x1b[?62;22c", read_rate=limit,
                             on_bytes=on_bytes, screen=False)


def bytes_in(term, seconds):
    """Reads for that long; the bytes read."""
    before = term.received
    term.pump(seconds)
    return term.received - before


def cpu_s(pid):
    """CPU seconds of the process's threads so far (scheduler statistics)."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # the thread ended meanwhile
    return total / 1e9


def cat_cpu_s(data, work):
    """CPU seconds (user and system) of cat writing the bytes to a terminal that
    is read at once, its output settings as the host leaves them (the kernel's
    output processing on), so that the kernel's share is the same."""
    return writer_cpu_s(["cat"], data, work)


def paced_cpu_s(data, period_us, work, bench):
    """The same for frames_at_pace writing the bytes' frames one a period."""
    pacer = os.path.join(os.path.dirname(bench), "frames_at_pace")
    return writer_cpu_s([pacer], data, work, [str(int(period_us))])


def writer_cpu_s(command, data, work, args=()):
    """CPU seconds of the command writing the bytes (a file named after the
    command, then `args`) to such a terminal."""
    path = os.path.join(work, "bytes")
    with open(path, "wb") as f:
        f.write(data)
    master, slave = pty.openpty()
    proc = subprocess.Popen(command + [path] + list(args), stdin=subprocess.DEVNULL, stdout=slave,
                            stderr=subprocess.DEVNULL)
    os.close(slave)
    while True:
        r, _, _ = select.select([master], [], [], 5)
        if not r:
            break
        try:
            if not os.read(master, 65536):
                break
        except OSError:
            break
    _, _, usage = os.wait4(proc.pid, 0)
    os.close(master)
    return usage.ru_utime + usage.ru_stime


def finish(term, key):
    term.type(key)
    if term.finish(5) is None:
        term.kill()
    term.close()


def report(name, values, unit):
    values = sorted(values)
    print("%s: min %.3g / median %.3g / max %.3g %s (n=%d)"
          % (name, values[0], statistics.median(values), values[-1], unit, len(values)))


def main():
    bench = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "figures.txt")
        term = spawn([bench, "figures", out], "truecolor", work)
        while not term.ended():
            term.pump(0.2)
        term.close()
        print("terminal host (pseudo-terminal, 24-bit colour):")
        for line in open(out):
            print("  " + line.rstrip())

        # The sand as it runs, paced, for PACED_S while grains fall; the same
        # figure for the window comes from effects_window.py.
        paced = []
        for _ in range(PACED_RUNS):
            term = spawn([bench, "sand-paced", out, "0"], "truecolor", work)
            term.pump(PACED_S)
            finish(term, b"\x1b")
            paced.append(float(open(out).read().split()[0]))
        report("sand frames a second, paced, grains falling, terminal host", paced, "frames/s")

        plasma_ratio, paced_ratio, pacer_ratio = {}, {}, {}
        for effect, key in (("plasma", b"\x1b"), ("sand", b"\x1b"), ("credits", b" ")):
            for colour in ("truecolor", "256"):
                kept = []
                term = spawn([bench, effect], colour, work, on_bytes=kept.append)
                term.pump(SETTLE_S)
                rates, cpu, ratios, paced, pacer = [], [], [], [], []
                for _ in range(WINDOWS):
                    kept.clear()
                    before = cpu_s(term.program)
                    rates.append(bytes_in(term, WINDOW_S) / WINDOW_S)
                    cpu.append(cpu_s(term.program) - before)
                    if effect == "plasma":
                        # cat's CPU for the same bytes varies by a third from
                        # run to run: the median of three runs, and so for the
                        # plain writer of the frames.
                        data = b"".join(kept)
                        cat = statistics.median(cat_cpu_s(data, work) for _ in range(3))
                        frames = max(1, data.count(SYNC_BEGIN))
                        plain = statistics.median(
                            paced_cpu_s(data, WINDOW_S * 1e6 / frames, work, bench)
                            for _ in range(3))
                        ratios.append(cpu[-1] / cat)
                        paced.append(cpu[-1] / plain)
                        pacer.append(plain / cat)
                finish(term, key)
                report("terminal bytes written, %s, %s" % (effect, colour),
                       [r / 1e6 for r in rates], "MB/s")
                report("terminal host CPU, %s, %s" % (effect, colour),
                       [100 * c / WINDOW_S for c in cpu], "% of one core")
                if ratios:
                    plasma_ratio[colour] = ratios
                    paced_ratio[colour] = paced
                    pacer_ratio[colour] = pacer
        for colour, ratios in plasma_ratio.items():
            print(harness.line("terminal host CPU, plasma, %s, vs cat writing its bytes to a "
                               "terminal" % colour, ratios, "ratio", harness.at_most(2)))
            report("terminal host CPU, plasma, %s, vs frames_at_pace writing its frames one a "
                   "period" % colour, paced_ratio[colour], "ratio")
            report("frames_at_pace writing the plasma's frames (%s) vs cat writing their bytes"
                   % colour, pacer_ratio[colour], "ratio")

        # The sand once no grain can show any more: the frames stop.
        term = spawn([bench, "sand-full"], "truecolor", work)
        term.pump(SETTLE_S + 4)  # the field is built unpaced first
        cpu = []
        for _ in range(WINDOWS):
            before = cpu_s(term.program)
            term.pump(WINDOW_S)
            cpu.append(100 * (cpu_s(term.program) - before) / WINDOW_S)
        finish(term, b"\x1b")
        print(harness.line("terminal host CPU, sand on a full screen, truecolor", cpu,
                           "% of one core", harness.at_most(1, " %")))
        sys.stdout.flush()

        # A terminal that takes 100 kB a second: the host writes what it can
        # take and drops the frames in between; the effect still ends at once.
        limit = 100000
        for effect in ("plasma", "credits"):
            ends = []
            for _ in range(3):
                term = spawn([bench, effect], "truecolor", work, limit)
                term.pump(SETTLE_S + 2)
                term.type(b"\x1b")
                t0 = time.monotonic()
                while not term.ended() and time.monotonic() - t0 < 10:
                    term.pump(0.01)
                ends.append(time.monotonic() - t0)
                finish(term, b"\x1b")
            report("slow terminal (100 kB/s), %s: key to exit" % effect, ends, "s")


if __name__ == "__main__":
    main()
