#!/usr/bin/env python3
"""The effects on the terminal host, on a pseudo-terminal played by this script.

    effects_terminal.py BENCH_PROGRAM

1. The effects' figures measured by the program itself with the terminal
   host's look for input in every poll.
2. The sand's frames a second as it runs, with its own pacing.
3. The bytes a second the terminal host writes while each effect runs
   (plasma at Speed 20, sand, credits), in 24-bit colour and in 256 colours.
   The script reads everything at once, as a fast local terminal would.

The terminal is 100 x 30 and answers the primary device attributes query.
"""
import fcntl
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLS = 30, 100
WINDOWS, WINDOW_S, SETTLE_S = 5, 1.0, 1.5
PACED_RUNS, PACED_S = 5, 3.0


def spawn(args, colour, cwd):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
    env["TERM"] = "xterm-256color"
    env.pop("COLORTERM", None)
    if colour == "truecolor":
        env["COLORTERM"] = "truecolor"
    env["SDL_AUDIODRIVER"] = "dummy"
    proc = subprocess.Popen(args, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
                            start_new_session=True)
    os.close(slave)
    return proc, master


class Reader:
    def __init__(self, master, limit=None):
        self.master, self.total = master, 0
        self.limit = limit  # bytes a second the terminal takes, None for no limit
        self.tail = b""  # the end of the last read, where a query may begin

    def pump(self, seconds):
        """Reads for that long; returns the bytes read."""
        start = time.monotonic()
        end, got = start + seconds, 0
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return got
            if self.limit and got > self.limit * (time.monotonic() - start):
                time.sleep(min(left, 0.005))
                continue
            r, _, _ = select.select([self.master], [], [], left)
            if not r:
                continue
            try:
                data = os.read(self.master, 4096 if self.limit else 65536)
            except OSError:
                return got
            if not data:
                return got
            got += len(data)
            self.total += len(data)
            # Every device attributes query is answered, as a terminal does:
            # the host paces its frames by the answers.
            seen = self.tail + data
            for _ in range(seen.count(b"\x1b[c")):
                os.write(self.master, b"\x1b[?62;22c")
            self.tail = seen[-2:] if not seen.endswith(b"\x1b[c") else b""


def finish(proc, reader, key):
    os.write(reader.master, key)
    for _ in range(50):
        reader.pump(0.1)
        if proc.poll() is not None:
            break
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    os.close(reader.master)


def report(name, values, unit):
    values = sorted(values)
    print("%s: min %.3g / median %.3g / max %.3g %s (n=%d)"
          % (name, values[0], statistics.median(values), values[-1], unit, len(values)))


def main():
    bench = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "figures.txt")
        proc, master = spawn([bench, "figures", out], "truecolor", work)
        reader = Reader(master)
        while proc.poll() is None:
            reader.pump(0.2)
        reader.pump(0.2)
        os.close(master)
        print("terminal host (pseudo-terminal, 24-bit colour):")
        for line in open(out):
            print("  " + line.rstrip())

        # The sand as it runs, paced, for PACED_S while grains fall; the same
        # figure for the window comes from effects_window.py.
        paced = []
        for _ in range(PACED_RUNS):
            proc, master = spawn([bench, "sand-paced", out, "0"], "truecolor", work)
            reader = Reader(master)
            reader.pump(PACED_S)
            finish(proc, reader, b"\x1b")
            paced.append(float(open(out).read().split()[0]))
        report("sand frames a second, paced, grains falling, terminal host", paced, "frames/s")

        for effect, key in (("plasma", b"\x1b"), ("sand", b"\x1b"), ("credits", b" ")):
            for colour in ("truecolor", "256"):
                proc, master = spawn([bench, effect], colour, work)
                reader = Reader(master)
                reader.pump(SETTLE_S)
                rates = [reader.pump(WINDOW_S) / WINDOW_S for _ in range(WINDOWS)]
                finish(proc, reader, key)
                report("terminal bytes written, %s, %s" % (effect, colour),
                       [r / 1e6 for r in rates], "MB/s")

        # A terminal that takes 100 kB a second: the host writes what it can
        # take and drops the frames in between; the effect still ends at once.
        limit = 100000
        for effect in ("plasma", "credits"):
            ends = []
            for _ in range(3):
                proc, master = spawn([bench, effect], "truecolor", work)
                reader = Reader(master, limit)
                reader.pump(SETTLE_S + 2)
                os.write(master, b"\x1b")
                t0 = time.monotonic()
                while proc.poll() is None and time.monotonic() - t0 < 10:
                    reader.pump(0.01)
                ends.append(time.monotonic() - t0)
                finish(proc, reader, b"\x1b")
            report("slow terminal (100 kB/s), %s: key to exit" % effect, ends, "s")


if __name__ == "__main__":
    main()
