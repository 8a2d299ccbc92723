#!/usr/bin/env python3
"""The graphics modes on the terminal host, per output path: the cell paths
(24-bit, 256 colours, xterm's palette, 16 colours) and the pixel path (sixel,
kitty images), each on a pseudo-terminal played by this script.

    terminal_pixels.py BUILD_DIR

For the plasma (Speed 20), the sand, the credits and a splash picture's fades
(out and in, again and again): the bytes a second the host writes, the frames a
second (each frame is followed by the device attributes query that paces it),
and the bytes a frame; on a local link (everything read at once) and on a
modelled 1 Mbit/s link (125 000 bytes a second read), where also the time from
the effect's key to the program's end is measured (not for the fades, which
look for a key only between a fade out and in).

The played terminal is 100 x 30 cells of 8 x 16 pixels; it answers every device
attributes query (with attribute 4 on the sixel path), the kitty graphics query
on the kitty path, the cell size query on both, and on the palette path the
palette query. Goals: the credits at every retrace locally (about 70 frames a
second), the plasma under 2 MB/s locally, keys within 100 ms at 1 Mbit/s.
"""
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import harness  # noqa: E402

ROWS, COLS = 30, 100
SETTLE_S, WINDOWS, WINDOW_S = 1.5, 3, 1.0
SLOW = 125000  # bytes a second: 1 Mbit/s
QUERY = b"\x1b[c"
CELL = b"\x1b[6;16;8t"

# name: TERM, COLORTERM, the device attributes answer, what else it answers at start
PATHS = {
    "truecolor": ("xterm-256color", "truecolor", b"\x1b[?62;22c", b""),
    "256": ("xterm-256color", None, b"\x1b[?62;22c", b""),
    "xterm-palette": ("xterm-256color", "truecolor", b"\x1b[?62;22c", "palette"),
    "16": ("xterm-16color", None, b"\x1b[?62;22c", b""),
    "sixel": ("xterm", None, b"\x1b[?63;4;22c", CELL),
    "kitty": ("xterm-kitty", None, b"\x1b[?62;22c", b"\x1b_Gi=31;OK\x1b\\" + CELL),
}
EFFECTS = (("plasma", b"\x1b"), ("sand", b"\x1b"), ("credits", b" "), ("splash-fade", b" "))


def palette_answer(seen):
    """Every slot the palette query asks for, as black."""
    m = re.search(rb"\x1b\]4((?:;\d+;\?)+)", seen)
    if not m:
        return b""
    slots = re.findall(rb";(\d+);\?", m.group(1))
    return b"".join(b"\x1b]4;%s;rgb:0000/0000/0000\x1b\\" % s for s in slots)


class Played:
    def __init__(self, bench, path, effect, cwd, limit=None):
        term, colorterm, self.da, self.start = PATHS[path]
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DOSHOST", "COLORTERM", "LC_", "LANG"))}
        env.update(TERM=term, LANG="C.UTF-8", SDL_AUDIODRIVER="dummy")
        if colorterm:
            env["COLORTERM"] = colorterm
        args = [bench, effect] + (["gmag06-1.dat"] if effect == "splash-fade" else [])
        self.proc = subprocess.Popen(args, stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                                     env=env, start_new_session=True)
        os.close(slave)
        self.master, self.limit = master, limit
        self.tail, self.head, self.started = b"", b"", False
        self.bytes = self.frames = 0

    def pump(self, seconds):
        """Reads for that long; (bytes, frames) read."""
        start = time.monotonic()
        end, got, frames = start + seconds, 0, 0
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return got, frames
            if self.limit and got > self.limit * (time.monotonic() - start):
                time.sleep(min(left, 0.002))
                continue
            r, _, _ = select.select([self.master], [], [], left)
            if not r:
                continue
            try:
                data = os.read(self.master, 4096 if self.limit else 1 << 20)
            except OSError:
                return got, frames
            if not data:
                return got, frames
            got += len(data)
            seen = self.tail + data
            if not self.started:
                self.head += data
            for _ in range(seen.count(QUERY)):
                frames += 1
                answer = self.da
                if not self.started:
                    start_answers = (palette_answer(self.head) if self.start == "palette"
                                     else self.start)
                    answer = start_answers + self.da
                    self.started = True
                os.write(self.master, answer)
            self.tail = seen[-2:] if not seen.endswith(QUERY) else b""

    def finish(self, key):
        """Types the key; the seconds until the program ended."""
        os.write(self.master, key)
        t0 = time.monotonic()
        while self.proc.poll() is None and time.monotonic() - t0 < 15:
            self.pump(0.005)
        took = time.monotonic() - t0
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        os.close(self.master)
        return took


def measure(bench, path, effect, key, cwd, limit):
    p = Played(bench, path, effect, cwd, limit)
    p.pump(SETTLE_S)
    rates, fps, per_frame = [], [], []
    for _ in range(WINDOWS):
        got, frames = p.pump(WINDOW_S)
        rates.append(got / WINDOW_S / 1e6)
        fps.append(frames / WINDOW_S)
        per_frame.append(got / max(frames, 1) / 1e3)
    took = p.finish(key)
    return rates, fps, per_frame, took


def main():
    build = harness.build_dir()
    subprocess.run(["cmake", "--build", build, "--target", "glixmag_effects_bench", "-j",
                    str(os.cpu_count() or 1)], check=True, stdout=subprocess.DEVNULL)
    bench = os.path.join(build, "tests", "glixmag", "glixmag_effects_bench")
    release = os.path.join(build, "release")
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(release, "gmag06-1.dat"), work)
        for effect, key in EFFECTS:
            for path in PATHS:
                for link, limit in (("local", None), ("1 Mbit/s", SLOW)):
                    harness.note("%s, %s, %s" % (effect, path, link))
                    rates, fps, per_frame, took = measure(bench, path, effect, key, work, limit)
                    name = "terminal %s, %s, %s" % (effect, path, link)
                    goal = (harness.at_most(2.0) if effect == "plasma" and link == "local"
                            else None)
                    harness.figure(name + ": bytes a second", rates, "MB/s", goal=goal)
                    harness.figure(name + ": frames a second", fps, "frames/s")
                    harness.figure(name + ": bytes a frame", per_frame, "kB")
                    # The fade looks for a key only between fades.
                    if limit and effect != "splash-fade":
                        harness.figure(name + ": key to end", [took * 1000], "ms",
                                       goal=harness.at_most(100))


if __name__ == "__main__":
    main()
