#!/usr/bin/env python3
"""The terminal host's output paths and its pacing.

1. Bytes on each output path (truecolor, 256, 16, mono, ASCII with 256 colours,
   xterm's palette, the Linux console's palette) for the splash and the main
   menu's fade-in, for an article opened (fade out and in), for a full repaint
   of each splash picture and of the menu, and for each step of the plasma's
   colour cycling: glixmag_paths_bench, on the headless host's virtual clock
   with a frame at every retrace (a terminal that keeps up), seeds 0 and 1.
2. The magazine on a pseudo-terminal read through a modelled link: the reader
   takes every byte at once (so the writer never blocks, as with sshd) and
   hands them on at 1 Mbit/s or 256 kbit/s to a terminal that answers the
   host's questions when it reads them. Figures: from Enter in the main menu to
   the article fully drawn at the far end, the lag beyond the program's own
   fade out and in, and the frames that reached the far end; in 24-bit colour
   and in xterm's palette.
3. On an unlimited link: the splash's time on the screen (no sound device
   unless the machine has one), and the menu fade-in's frames and the time
   between them.

  bench/terminal_paths.py BUILD_DIR     (BENCH_TERMINAL=bytes,timing: those alone)
"""
import os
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

RUNS = max(int(os.environ.get("BENCH_LINK_RUNS", "3")), 2)
RETRACE_MS = 1000 / 70
# The program's own time from Enter to the article drawn: the fade out, the
# black-out's retrace and the fade in.
ARTICLE_FADES_MS = 129 * RETRACE_MS
PATHS = ["truecolor", "256", "16", "mono", "ascii-256", "xterm-palette", "linux-palette"]
QUERY = b"\x1b[c"
SYNC_BEGIN, SYNC_END = b"\x1b[?2026h", b"\x1b[?2026l"
XTERM_ANSWER = b"\x1b[?64;1;2;6;22c"


def offline_figures(build, work):
    """The bytes of each path."""
    bench = os.path.join(build, "tests", "glixmag", "glixmag_paths_bench")
    t = {}
    for seed in ("0", "1"):
        out = subprocess.run([bench, seed], cwd=work, capture_output=True, text=True)
        if out.returncode != 0:
            raise harness.BenchError("glixmag_paths_bench: " + out.stderr.strip())
        for line in out.stdout.splitlines():
            fields = line.split()
            if fields[1] == "effect" and seed == "0":
                continue  # the sand
            key = (fields[0], fields[1] if fields[1] != "splash-repaint" else "splash " + seed)
            t.setdefault(key, []).append(int(fields[2]))
    f = harness.figure
    for path in PATHS:
        f("terminal bytes, splash and main menu fade-in (%s)" % path, t[(path, "start")], "bytes")
        goal = harness.at_most(40000) if "palette" in path else None
        f("terminal bytes, article opened: fade out and in (%s)" % path, t[(path, "article")],
          "bytes", goal=goal)
        f("terminal bytes, full repaint of the splash pictures (%s)" % path,
          t[(path, "splash 0")] + t[(path, "splash 1")], "bytes", goal=harness.at_most(30000))
        f("terminal bytes, full repaint of the main menu (%s)" % path, t[(path, "menu-repaint")],
          "bytes")
        f("terminal bytes, one plasma colour step (%s)" % path, t[(path, "step")], "bytes")


class Link(pt.PlayedTerminal):
    """The program on the played terminal, its output read at once and delivered
    to the far end at `bits_per_s` (None: as it comes), where the host's
    questions are answered as they are delivered."""

    def __init__(self, argv, cwd, env, bits_per_s, palette=False):
        self.delivered = []  # (time, bytes)
        self.frames = []  # delivery times of the frame queries
        self.screen_text = b""
        self._query_tail = b""
        super().__init__(argv, cwd, env, da_reply=XTERM_ANSWER,
                         palette=[0] * 256 if palette else None, meta_state=None, screen=False,
                         on_bytes=self._delivery, link_bits_per_s=bits_per_s)
        self.frames = []

    def now(self):
        return time.monotonic() - self.started

    def type(self, data):
        super().type(data)
        return self.now()

    def until(self, needle, timeout):
        if not self.wait_for(lambda: needle in self.screen_text[-200000:], timeout):
            raise harness.BenchError("%r not delivered within %.0f s" % (needle, timeout))

    def _delivery(self, data):
        t = self.last_read_at - self.started
        self.delivered.append((t, data))
        self.screen_text += data
        window = self._query_tail + data
        self.frames += [t] * window.count(QUERY)
        self._query_tail = window[-(len(QUERY) - 1):]  # too short to hold a whole question

    def finish(self, timeout):
        code = super().finish(timeout)
        self.close()
        return code


def environment(audio=None):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DOSHOST", "LC_", "LANG", "COLORTERM", "TERM", "SDL_AUDIO"))}
    env.update(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
    if audio:
        env["SDL_AUDIODRIVER"] = audio
    return env


def article_over_link(work, bits_per_s, palette):
    """Seconds from Enter to the article fully drawn at the far end, and the frames
    delivered meanwhile."""
    link = Link([os.path.join(work, "glixmag")], work, environment("dummy"),
                bits_per_s, palette)
    try:
        link.until(b"Quit!", 30)
        link.pump(4.0)  # the menu's fade-in, all of it delivered
        link.type(b"\x1b[B")
        link.type(b"\x1b[B")
        link.pump(1.0)
        frames_before = len(link.frames)
        enter = link.type(b"\r")
        link.until(b"eXtract", 30)
        # Drawn when nothing more comes: the viewer waits for a key.
        while True:
            last = link.delivered[-1][0]
            link.pump(1.5)
            if link.delivered[-1][0] == last:
                break
        frames = len([t for t in link.frames[frames_before:] if t > enter])
        link.type(b"\x1b")
        link.pump(3.0)
        link.type(b"\x1b")
        if link.finish(20) != 0:
            raise harness.BenchError("the magazine did not end with code 0")
        return last - enter, frames
    finally:
        link.kill()


def link_figures(work):
    """The article over the modelled link."""
    f = harness.figure
    for label, bits in (("1 Mbit/s", 1e6), ("256 kbit/s", 256e3)):
        for path, palette in (("truecolor", False), ("xterm-palette", True)):
            drawn, lag, frames = [], [], []
            for i in range(RUNS):
                harness.note("link %s, %s: run %d of %d" % (label, path, i + 1, RUNS))
                seconds, n = article_over_link(work, bits, palette)
                drawn.append(seconds * 1000)
                lag.append(seconds * 1000 - ARTICLE_FADES_MS)
                frames.append(n)
            f("article over %s, Enter to fully drawn (%s)" % (label, path), drawn, "ms")
            f("article over %s, lag beyond the program's %.0f ms of fades (%s)" % (
                label, ARTICLE_FADES_MS, path), lag, "ms",
              goal=harness.at_most(1500 if bits == 1e6 else 4000))
            f("article over %s, frames shown of the fades' 129 (%s)" % (label, path), frames,
              "frames")


def timing_figures(work):
    """The splash's time, the menu fade-in's frames and their spacing."""
    splash, fade_frames, spacing = [], [], []
    for i in range(RUNS):
        harness.note("unlimited link: run %d of %d" % (i + 1, RUNS))
        link = Link([os.path.join(work, "glixmag")], work, environment(), None)
        try:
            link.until(b"Quit!", 30)
            link.pump(2.0)
            link.type(b"\x1b")
            link.finish(20)
        finally:
            link.kill()
        # The frames as delivered: each ends with the host's question. A large
        # frame goes out in pieces, each with its question, inside one
        # synchronized update: its pieces are one frame, complete at the last.
        text = b"".join(d for _, d in link.delivered)
        frames, at, open_piece = [], 0, False
        for t in link.frames:
            end = text.find(QUERY, at)
            piece = text[at:end]
            if open_piece:
                frames[-1] = (t, frames[-1][1] + piece)
            else:
                frames.append((t, piece))
            data = frames[-1][1]
            open_piece = data.rfind(SYNC_BEGIN) > data.rfind(SYNC_END)
            at = end + len(QUERY)
        # The splash is the largest frame before the menu; the next one clears it.
        menu = next((k for k, (_, data) in enumerate(frames) if b"Quit!" in data), None)
        if not menu:
            raise harness.BenchError("no main menu among the frames")
        shown = max(range(menu), key=lambda k: len(frames[k][1]))
        splash.append(1000 * (frames[shown + 1][0] - frames[shown][0]))
        # The menu's fade-in: the frames after the one that draws the menu (in
        # the black) up to the first pause of more than two retraces.
        run = [frames[menu + 1][0]]
        for t, _ in frames[menu + 2:]:
            if t - run[-1] > 2.5 * RETRACE_MS / 1000:
                break
            run.append(t)
        fade_frames.append(len(run))
        spacing += [1000 * (b - a) for a, b in zip(run, run[1:])]
    f = harness.figure
    f("splash picture on the screen (terminal, no sound device unless the machine has one)",
      splash, "ms", goal=harness.about(5000, RETRACE_MS, " ms"))
    f("menu fade-in frames (its 64 steps, the last of which changes no colour)", fade_frames, "frames")
    f("menu fade-in, time between frames", spacing, "ms",
      goal=harness.about(RETRACE_MS, 1.0, " ms"))


def main():
    build = harness.build_dir()
    release = os.path.join(build, "release")
    work = tempfile.mkdtemp(prefix="pathsbench.")
    try:
        for name in ("glixmag", "gmag06-1.dat", "gmag06-2.dat"):
            shutil.copy(os.path.join(release, name), work)
        chosen = os.environ.get("BENCH_TERMINAL", "bytes,timing,link").split(",")
        for name, run in (("bytes", lambda: offline_figures(build, work)),
                          ("timing", lambda: timing_figures(work)),
                          ("link", lambda: link_figures(work))):
            if name in chosen:
                run()
    except harness.BenchError as e:
        harness.note("terminal paths: not measured: %s" % e)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
