#!/usr/bin/env python3
"""The graphics modes on the terminal host, per output path: the cell paths
(24-bit, 256 colours, xterm's palette, 16 colours) and the pixel path (sixel,
kitty images), each on the played terminal (tests/support/played_terminal.py).

    terminal_pixels.py BUILD_DIR

PIXELS_EFFECTS, PIXELS_PATHS and PIXELS_LINKS (comma-separated names: "plasma",
"kitty", "local", "slow") measure only some of them.

For the plasma (Speed 20), the sand, the credits and a splash picture's fades
(out and in, again and again): the bytes a second the host writes, the frames a
second (a frame is the bytes of one synchronized update, which the device
attributes query that paces it may cut into pieces, or the bytes before a query
outside one), and the bytes a frame; on a local link (everything read at once) and on a
modelled 1 Mbit/s link (125 000 bytes a second read), where also the time from
the effect's key to the program's end is measured (not for the fades, which
look for a key only between a fade out and in).

The played terminal is 100 x 30 cells of 8 x 16 pixels; it answers every device
attributes query (with attribute 4 on the sixel path), the kitty graphics query
on the kitty path, the cell size query on both, and on the palette path the
palette query. Goals: the credits at every retrace locally (about 70 frames a
second), the plasma under 2 MB/s locally, keys within 100 ms at 1 Mbit/s.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import harness  # noqa: E402
import played_terminal as pt  # noqa: E402

SETTLE_S, WINDOWS, WINDOW_S = 1.5, 3, 1.0
SLOW = 125000  # bytes a second: 1 Mbit/s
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


class FrameCount:
    """Counts the frames in the program's output: each end of a synchronized
    update, and each device attributes query outside one (inside one it only
    ends a piece of the frame) but the one straight after an end."""
    TOKENS = re.compile(rb"\x1b\[\?2026[hl]|\x1b\[c")

    def __init__(self):
        self.frames, self.inside, self.ended, self.tail = 0, False, False, b""

    def feed(self, data):
        seen = self.tail + data
        end = 0
        for m in self.TOKENS.finditer(seen):
            t, just_ended = m.group(), self.ended and m.start() == end
            end, self.ended = m.end(), False
            if t == b"\x1b[?2026h":
                self.inside = True
            elif t == b"\x1b[?2026l":
                self.inside, self.ended = False, True
                self.frames += 1
            elif not self.inside and not just_ended:
                self.frames += 1
        if not b"\x1b[c".startswith(seen[end:]):
            self.ended = False
        self.tail = seen[max(end, len(seen) - 7):]


def palette_answer(seen):
    """Every slot the palette query asks for, as black."""
    m = re.search(rb"\x1b\]4((?:;\d+;\?)+)", seen)
    if not m:
        return b""
    slots = re.findall(rb";(\d+);\?", m.group(1))
    return b"".join(b"\x1b]4;%s;rgb:0000/0000/0000\x1b\\" % s for s in slots)


def spawn(bench, path, effect, cwd, limit):
    """The effect on the played terminal (answers only, no screen), which reads
    `limit` bytes a second (None: at once). The answers to the start-up
    questions besides the device attributes go out as the questions come,
    before the played terminal answers the device attributes query after them."""
    term, colorterm, da, start = PATHS[path]
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DOSHOST", "COLORTERM", "LC_", "LANG"))}
    env.update(TERM=term, LANG="C.UTF-8", SDL_AUDIODRIVER="dummy")
    if colorterm:
        env["COLORTERM"] = colorterm
    args = [bench, effect] + (["gmag06-1.dat"] if effect == "splash-fade" else [])
    played, head, count = [], [b""], FrameCount()

    def answer_start(data):
        count.feed(data)
        if head[0] is None:
            return
        head[0] += data
        if b"\x1b[c" in head[0]:  # the start-up questions are all in
            played[0].type(palette_answer(head[0]) if start == "palette" else start)
            head[0] = None

    played.append(pt.PlayedTerminal(args, cwd, env, da_reply=da, read_rate=limit,
                                     on_bytes=answer_start, screen=False))
    return played[0], count


def measure(bench, path, effect, key, cwd, limit):
    term, count = spawn(bench, path, effect, cwd, limit)
    term.pump(SETTLE_S)
    rates, fps, per_frame = [], [], []
    for _ in range(WINDOWS):
        got, frames = term.received, count.frames
        term.pump(WINDOW_S)
        got, frames = term.received - got, count.frames - frames
        rates.append(got / WINDOW_S / 1e6)
        fps.append(frames / WINDOW_S)
        per_frame.append(got / max(frames, 1) / 1e3)
    term.type(key)
    t0 = time.monotonic()
    while not term.ended() and time.monotonic() - t0 < 15:
        term.pump(0.005)
    took = time.monotonic() - t0
    if not term.ended():
        term.kill()
    term.close()
    return rates, fps, per_frame, took


def chosen(variable, names):
    """The names the environment variable keeps (all when it is not set)."""
    wanted = os.environ.get(variable)
    return [n for n in names if wanted is None or n in wanted.split(",")]


def main():
    build = harness.build_dir()
    subprocess.run(["cmake", "--build", build, "--target", "glixmag_effects_bench", "-j",
                    str(os.cpu_count() or 1)], check=True, stdout=subprocess.DEVNULL)
    bench = os.path.join(build, "tests", "glixmag", "glixmag_effects_bench")
    release = os.path.join(build, "release")
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(release, "gmag06-1.dat"), work)
        links = dict(zip(("local", "slow"), (("local", None), ("1 Mbit/s", SLOW))))
        for effect, key in EFFECTS:
            if effect not in chosen("PIXELS_EFFECTS", [e for e, _ in EFFECTS]):
                continue
            for path in chosen("PIXELS_PATHS", PATHS):
                for link, limit in (links[n] for n in chosen("PIXELS_LINKS", links)):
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
