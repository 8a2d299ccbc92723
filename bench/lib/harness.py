#!/usr/bin/env python3
"""The benchmarks' shared harness: runs in pairs, summaries and the one output format.

Every figure is one line on standard output:

    NAME: min X / median Y / max Z UNIT (n=N)
    NAME vs BASE: min X / median Y / max Z ratio (n=N)
    NAME over BASE: min X / median Y / max Z UNIT (n=N)

A figure with a goal adds `  goal <= G ok` (or `over`; a range goal can also say
`under`), judged on the median. A comparison runs the program and its baseline
interleaved, A B A B ..., after a warm-up pair that is not counted; each ratio is
A over the B of the same pair (each difference A less that B), so both halves of
a ratio saw the same machine. BASE names the baseline by its command.
Progress and notes go to standard error. A script that cannot measure (a program
under test failed or did not show what was waited for: BenchError) says so there
and exits with 1; bench/run.sh goes on with the others and fails at the end.

A benchmark is any bench/*.py or bench/*.sh but run.sh; `make bench` (bench/run.sh)
runs each with the build folder as its one argument. From Python:

    import os, sys
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
    import harness

    build = harness.build_dir()                   # argv[1], made absolute
    harness.figure("plasma frame", samples_ms, "ms", goal=harness.at_most(14.3))
    a, b = harness.interleave(lambda: harness.run_timed(["./prog", "x"]),
                              lambda: harness.run_timed(["cat", "x"]))   # seconds
    harness.ratio("prog", "cat", a, b, goal=harness.at_most(1.1))
    harness.difference("prog", "cat", [1000 * x for x in a], [1000 * x for x in b], "ms",
                       goal=harness.at_most(2, " ms"))
    harness.figure("prog peak RSS", [harness.peak_rss_kb(["./prog", "x"])], "kB")

For figures of a program in a terminal, pty_recorder.PtyProgram runs it on a
pseudo-terminal that the script reads (frames split out as they come, applied to a
screen model, keys typed, the window resized); bench/magazine_terminal.py uses it.

From a shell script (each command is run by sh -c):

    python3 bench/lib/harness.py figure "plasma frame" ms 14.1 14.3 14.2 --at-most 14.3
    python3 bench/lib/harness.py pairs "prog" "cat" --a './prog x' --b 'cat x' --at-most 1.1
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

PAIRS = max(int(os.environ.get("BENCH_PAIRS", "9")), 7)
WARMUP = 1


class BenchError(Exception):
    """A program under test failed, or did not do what the benchmark waited for."""


def run(main):
    """Runs a benchmark's main: a BenchError (a program under test failed) is
    said on standard error and ends the script with exit code 1."""
    try:
        code = main()
    except BenchError as e:
        note(str(e))
        code = 1
    sys.exit(code or 0)


def note(text):
    print(text, file=sys.stderr, flush=True)


def build_dir():
    if len(sys.argv) < 2:
        raise SystemExit("usage: %s BUILD_DIR" % sys.argv[0])
    return os.path.abspath(sys.argv[1])


# --- summaries and the output format -------------------------------------------------

@dataclass
class Summary:
    min: float
    median: float
    max: float
    n: int


def summary(values):
    s = sorted(values)
    if not s:
        raise BenchError("no samples")
    n = len(s)
    median = s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2
    return Summary(s[0], median, s[-1], n)


def pair_differences(a, b):
    """Each program sample less the baseline sample of its own pair."""
    if len(a) != len(b):
        raise BenchError("%d program runs but %d baseline runs" % (len(a), len(b)))
    return [x - y for x, y in zip(a, b)]


def pair_ratios(a, b):
    """Each program sample over the baseline sample of its own pair."""
    if len(a) != len(b):
        raise BenchError("%d program runs but %d baseline runs" % (len(a), len(b)))
    return [x / y for x, y in zip(a, b)]


def decimals(x):
    """Decimals that give x three significant digits (none from 100 up)."""
    a = abs(x)
    return 0 if a >= 100 or a == 0 else 2 - math.floor(math.log10(a))


def fmt(x, places=None):
    """x with `places` decimals, or three significant digits; a whole number as one."""
    if places is None:
        places = 0 if float(x).is_integer() else decimals(x)
    return "%.*f" % (places, x)


class Goal:
    def __init__(self, text, verdict):
        self.text = text
        self.verdict = verdict  # median -> "ok" / "over" / "under"


def at_most(limit, unit=""):
    return Goal("<= %s%s" % (fmt(limit), unit), lambda m: "ok" if m <= limit else "over")


def about(target, tolerance, unit=""):
    return Goal("%s +/- %s%s" % (fmt(target), fmt(tolerance), unit),
                lambda m: "under" if m < target - tolerance else
                "over" if m > target + tolerance else "ok")


def line(name, values, unit, goal=None):
    """The figure's line; min, median and max with the decimals the median needs
    (none if every value is a whole number)."""
    s = summary(values)
    places = 0 if all(float(v).is_integer() for v in values) else decimals(s.median)
    text = "%s: min %s / median %s / max %s %s (n=%d)" % (
        name, fmt(s.min, places), fmt(s.median, places), fmt(s.max, places), unit, s.n)
    if goal:
        text += "  goal %s %s" % (goal.text, goal.verdict(s.median))
    return text


def figure(name, values, unit, goal=None):
    text = line(name, values, unit, goal)
    print(text, flush=True)
    return text


def ratio(name, base, a, b, goal=None):
    """Prints NAME vs BASE from the paired samples a (program) and b (baseline)."""
    return figure("%s vs %s" % (name, base), pair_ratios(a, b), "ratio", goal)


def difference(name, base, a, b, unit, goal=None):
    """Prints NAME over BASE: the paired samples a (program) less b (baseline)."""
    return figure("%s over %s" % (name, base), pair_differences(a, b), unit, goal)


# --- runs -----------------------------------------------------------------------------

GNU_TIME = "/usr/bin/time"


def run_timed(*commands, cwd=None, env=None, expect=0):
    """Runs the commands one after another, each a list (argv) or (argv, output file),
    with standard input and error on /dev/null and output on /dev/null unless named.
    Returns the wall seconds of all of them; a command that does not end with
    `expect` is a BenchError."""
    t0 = time.perf_counter()
    for command in commands:
        argv, out = (command, None) if isinstance(command[0], str) else command
        with open(out or os.devnull, "wb") as sink:
            code = subprocess.call(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                   stdout=sink, stderr=subprocess.DEVNULL)
        if code != expect:
            raise BenchError("%s ended with code %d" % (" ".join(argv), code))
    return time.perf_counter() - t0


def rss_wrapper(report_file):
    """The argv prefix that has GNU time write a program's peak RSS (kB) to the file.
    (The kernel's figure for a process started from this script directly would be
    at least this script's own size: the forked copy counts before its exec.)"""
    if not os.access(GNU_TIME, os.X_OK):
        raise BenchError("peak RSS needs GNU time (%s, Debian package time)" % GNU_TIME)
    return [GNU_TIME, "-q", "-f", "%M", "-o", report_file]


def read_rss(report_file):
    with open(report_file) as f:
        return int(f.read().split()[-1])


def peak_rss_kb(argv, cwd=None, env=None, expect=0):
    """Peak resident set size of one run of the program, in kB."""
    with tempfile.TemporaryDirectory() as d:
        report = os.path.join(d, "rss")
        run_timed(rss_wrapper(report) + list(argv), cwd=cwd, env=env, expect=expect)
        return read_rss(report)


def interleave(run_a, run_b, pairs=None, warmup=WARMUP):
    """A B A B ...: `warmup` pairs thrown away, then `pairs` pairs kept."""
    a, b = [], []
    for i in range(warmup + (pairs or PAIRS)):
        x, y = run_a(), run_b()
        if i >= warmup:
            a.append(x)
            b.append(y)
    return a, b


# --- command line, for shell scripts -------------------------------------------------

def _goal(args):
    return at_most(args.at_most) if args.at_most is not None else None


def main(argv):
    p = argparse.ArgumentParser(description="Prints benchmark figures in the one format.")
    sub = p.add_subparsers(dest="what", required=True)
    f = sub.add_parser("figure", help="summarise samples given as arguments")
    f.add_argument("name")
    f.add_argument("unit")
    f.add_argument("values", type=float, nargs="+")
    f.add_argument("--at-most", type=float)
    q = sub.add_parser("pairs", help="time two shell commands interleaved, print the ratio")
    q.add_argument("name")
    q.add_argument("base")
    q.add_argument("--a", required=True, help="the program's command")
    q.add_argument("--b", required=True, help="the baseline's command")
    q.add_argument("--pairs", type=int)
    q.add_argument("--at-most", type=float)
    args = p.parse_args(argv)
    try:
        if args.what == "figure":
            figure(args.name, args.values, args.unit, _goal(args))
        else:
            a, b = interleave(lambda: run_timed(["sh", "-c", args.a]),
                              lambda: run_timed(["sh", "-c", args.b]), args.pairs)
            ratio(args.name, args.base, a, b, _goal(args))
    except BenchError as e:
        note("%s: not measured: %s" % (args.name, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
