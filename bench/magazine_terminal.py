#!/usr/bin/env python3
"""The magazine itself in a real pseudo-terminal that this script plays (a terminal
of 100 x 30 with 24-bit colour, answering the host's queries as a terminal without
the kitty keyboard protocol), every read of its output kept with its time.

Each of the runs goes: splash, main menu, bar moves, an article, back to the menu,
quit. Figures: bytes of a full repaint (made by a window resize, which makes the
host clear and redraw) of a splash and of the menu, of one bar move, of an article
opened (fade out, draw, fade in); each fade-in's frames, bytes and wall time; the
start-up to the first frame and to the main menu; peak RSS. Then the magazine
idles at the menu for 30 s, once with music and once as the default environment
of this machine leaves it (no sound device: silent), for its CPU.

A fade-in is timed from the frame that first shows the new screen (drawn while
the palette is black) to the frame that shows a key typed during the fade being
handled, which the program does right after the fade's 64th retrace; so it is
the fade as a user sees it, to within one frame.

Each run is given one splash picture under both data file names, so that the
picture that shows is known: the runs take turns with the two pictures.

Last, the CPU of an article opened (from Enter to the fade-in done) on the
16-colour path against the 24-bit one: two magazines at their menus, the article
opened and closed in each in turn, pairs as the harness takes them; goal: the 16
colours' CPU at most the 24-bit colour's.

  bench/magazine_terminal.py BUILD_DIR
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import harness  # noqa: E402
from pty_recorder import PtyProgram, cpu_delta_ns  # noqa: E402

RUNS = max(int(os.environ.get("BENCH_MAGAZINE_RUNS", "8")), 4)
IDLE_S = int(os.environ.get("BENCH_IDLE_S", "30"))
RETRACE_MS = 14.286
FADE_MS = 64 * RETRACE_MS
CELLS = 80 * 25
SPLASH = ("gmag06-1.dat", "gmag06-2.dat")
WINDOW = range(5, 23)  # the article viewer's 18 text rows
# The audio settings the runs take turns with: the default environment (here,
# whatever sound device the machine has or has not), and music pulled at the real
# rate by SDL's dummy driver.
AUDIO = {"default audio": None, "SDL dummy audio": "dummy"}


def folder(work, release, picture):
    d = os.path.join(work, picture)
    os.makedirs(d)
    shutil.copy(os.path.join(release, "glixmag"), d)
    for name in SPLASH:
        shutil.copy(os.path.join(release, picture), os.path.join(d, name))
    return d


def environment(audio_driver=None, term="xterm-256color", colorterm="truecolor"):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("DOSHOST") and k not in ("SDL_AUDIODRIVER", "COLORTERM")}
    env["TERM"] = term
    if colorterm:
        env["COLORTERM"] = colorterm
    if audio_driver:
        env["SDL_AUDIODRIVER"] = audio_driver
    return env


def highlighted(p, label):
    at = p.screen.find(label)
    return at is not None and p.screen.cells[at[0]][at[1]].bg not in (None, 0)


def fade_in(p, shown, marker_key, handled, what, tally, kind):
    """Waits for the frame that first shows a screen, types a key, and waits for the
    frame that shows it handled; records the fade-in between them."""
    draw = p.until(lambda f: shown(), 15, what)
    p.type(marker_key)
    ready = p.until(lambda f: handled(), 5, what + ", the key typed during its fade-in")
    fade = p.frames[draw.index + 1:ready.index]
    tally.setdefault("fade ms", []).append(1000 * (ready.end - draw.end))
    tally.setdefault("fade frames", []).append(len(fade))
    tally.setdefault("fade bytes " + kind, []).append(
        sum(len(f.data) + len(f.loose_before) for f in fade))
    return draw, ready


def full_repaint(p, rows):
    p.resize(rows, 100)
    f = p.until(lambda f: True, 3, "the repaint after a resize")
    if p.cells_written[-1] != CELLS:
        raise harness.BenchError("a repaint wrote %d cells, not %d" % (p.cells_written[-1], CELLS))
    return len(f.data)


def menu_shown(p):
    return lambda: p.screen.find("Quit!") is not None


def article_fade_in(p, tally, what="the article"):
    """Enter typed at the menu: waits for the article's fade-in as fade_in does,
    the key typed during it scrolling the text; returns the frame that shows it."""
    p.type("Enter")
    shown = [None]

    def article_shown():
        if p.screen.find("eXtract") is None:
            return False
        shown[0] = [p.screen.text(r) for r in WINDOW]
        return True
    _, scrolled = fade_in(p, article_shown, "Down",
                          lambda: [p.screen.text(r) for r in WINDOW] != shown[0],
                          what, tally, "article")
    return scrolled


def one_run(folder_, picture, audio, t):
    rss = os.path.join(folder_, "rss")
    p = PtyProgram(["./glixmag"], folder_, environment(AUDIO[audio]), rss_file=rss)
    try:
        first = p.until(lambda f: True, 10, "the first frame")
        t.setdefault("first " + audio, []).append(1000 * first.end)
        p.pump(0.3)
        t.setdefault("splash " + picture, []).append(full_repaint(p, 31))

        _, ready = fade_in(p, menu_shown(p), "Down", lambda: highlighted(p, "News from Qoz"),
                           "the main menu", t, "menu")
        t.setdefault("menu " + audio, []).append(1000 * ready.end)
        p.pump(0.3)
        for rows in (30, 31):
            t.setdefault("menu repaint", []).append(full_repaint(p, rows))
            p.pump(0.1)
        for key, label in (("Up", "News from the prez"), ("Down", "News from Qoz"),
                           ("Up", "News from the prez")):
            p.type(key)
            f = p.until(lambda f: highlighted(p, label), 3, "the bar on " + label)
            t.setdefault("bar", []).append(len(f.data) + len(f.loose_before))
            p.pump(0.1)

        at_key = len(p.frames)
        scrolled = article_fade_in(p, t)
        t.setdefault("article", []).append(
            sum(len(f.data) + len(f.loose_before) for f in p.frames[at_key:scrolled.index]))

        p.pump(0.2)
        p.type("Esc")
        fade_in(p, menu_shown(p), "Down", lambda: highlighted(p, "News from Qoz"),
                "the main menu after the article", t, "menu")
        p.pump(0.2)
        p.type("Esc")
        code = p.finish(15)
        if code != 0:
            raise harness.BenchError("the magazine ended with code %d" % code)
        t.setdefault("rss", []).append(harness.read_rss(rss))
    finally:
        p.kill()


def idle_run(folder_, audio_driver):
    """CPU of each second of IDLE_S at the menu (% of one core), bytes written then,
    and the run's peak RSS."""
    rss = os.path.join(folder_, "rss")
    p = PtyProgram(["./glixmag"], folder_, environment(audio_driver), rss_file=rss)
    try:
        fade_in(p, menu_shown(p), "Down", lambda: highlighted(p, "News from Qoz"),
                "the main menu", {}, "menu")
        p.pump(0.5)
        percent = []
        before, t_before, n_chunks = p.cpu_ns(), p.now(), len(p.chunks)
        for _ in range(IDLE_S):
            p.pump(1.0)
            after, t_after = p.cpu_ns(), p.now()
            percent.append(100 * cpu_delta_ns(before, after) / 1e9 / (t_after - t_before))
            before, t_before = after, t_after
        written = sum(len(d) for _, d in p.chunks[n_chunks:])
        p.type("Esc")
        code = p.finish(15)
        if code != 0:
            raise harness.BenchError("the magazine ended with code %d" % code)
        return percent, written, harness.read_rss(rss)
    finally:
        p.kill()


# The paths an article's CPU is compared on: TERM and COLORTERM.
ARTICLE_PATHS = {"16 colours": ("xterm-16color", None), "24-bit colour": ("xterm-256color",
                                                                          "truecolor")}


def article_cpu(folder_):
    """CPU seconds of an article opened, on each path of ARTICLE_PATHS, in pairs."""
    progs = {}
    try:
        for path, (term, colorterm) in ARTICLE_PATHS.items():
            p = PtyProgram(["./glixmag"], folder_, environment(None, term, colorterm))
            progs[path] = p
            fade_in(p, menu_shown(p), "Up", lambda: highlighted(p, "News from the prez"),
                    "the main menu (%s)" % path, {}, "menu")

        def open_article(path):
            p = progs[path]
            p.pump(0.2)
            before = p.cpu_ns()
            article_fade_in(p, {}, "the article (%s)" % path)
            cpu = cpu_delta_ns(before, p.cpu_ns()) / 1e9
            p.type("Esc")
            fade_in(p, menu_shown(p), "Up", lambda: highlighted(p, "News from the prez"),
                    "the main menu after the article (%s)" % path, {}, "menu")
            return cpu
        a, b = harness.interleave(lambda: open_article("16 colours"),
                                  lambda: open_article("24-bit colour"))
        for p in progs.values():
            p.type("Esc")
            if p.finish(15) != 0:
                raise harness.BenchError("the magazine ended with code %d" % p.exit_code)
        return a, b
    finally:
        for p in progs.values():
            p.kill()


def sound_device():
    runtime = os.environ.get("XDG_RUNTIME_DIR", "/run/user/%d" % os.getuid())
    return os.path.exists("/dev/snd") or os.path.exists(os.path.join(runtime, "pulse/native"))


def main():
    release = os.path.join(harness.build_dir(), "release")
    work = tempfile.mkdtemp(prefix="magbench.")
    try:
        folders = {pic: folder(work, release, pic) for pic in SPLASH}
        t = {}
        for i in range(RUNS):
            picture, audio = SPLASH[i // 2 % 2], list(AUDIO)[i % 2]
            harness.note("magazine in a terminal: run %d of %d (%s, %s)" % (
                i + 1, RUNS, picture, audio))
            one_run(folders[picture], picture, audio, t)
        f = harness.figure
        for audio in AUDIO:
            f("magazine start-up to the first frame (terminal, %s)" % audio,
              t["first " + audio], "ms")
            f("magazine start-up to the main menu, fade-in done (terminal, %s)" % audio,
              t["menu " + audio], "ms")
        for pic in SPLASH:
            f("terminal bytes, full repaint of the splash " + pic, t["splash " + pic], "bytes")
        f("terminal bytes, full repaint of the main menu", t["menu repaint"], "bytes")
        f("terminal bytes, one bar move", t["bar"], "bytes")
        f("terminal bytes, article opened (fade out, draw, fade in)", t["article"], "bytes")
        f("fade-in frames", t["fade frames"], "frames")
        f("fade-in bytes, main menu", t["fade bytes menu"], "bytes")
        f("fade-in bytes, article", t["fade bytes article"], "bytes")
        f("fade-in wall time (64 retraces)", t["fade ms"], "ms",
          goal=harness.about(FADE_MS, RETRACE_MS, " ms"))
        f("magazine peak RSS (terminal, menu and an article)", t["rss"], "kB")

        harness.note("magazine in a terminal: an article opened, 16 colours and 24-bit colour")
        a, b = article_cpu(folders[SPLASH[0]])
        f("magazine CPU, article opened (fade out, draw, fade in), 16 colours", [1000 * x for x in a],
          "ms")
        f("magazine CPU, article opened (fade out, draw, fade in), 24-bit colour",
          [1000 * x for x in b], "ms")
        harness.ratio("magazine CPU, article opened, 16 colours", "24-bit colour", a, b,
                      goal=harness.at_most(1))

        default = "default audio, %s" % (
            "a sound device is present" if sound_device() else "no sound device: silent")
        for label, driver in (("music through SDL's dummy driver", "dummy"), (default, None)):
            harness.note("magazine idle at the menu for %d s: %s" % (IDLE_S, label))
            percent, written, rss = idle_run(folders[SPLASH[0]], driver)
            f("magazine idle CPU at the menu, %s" % label, percent, "% of one core")
            f("terminal bytes while idle %d s at the menu, %s" % (IDLE_S, label), [written],
              "bytes")
            f("magazine peak RSS, idle, %s" % label, [rss], "kB")
    except harness.BenchError as e:
        harness.note("magazine in a terminal: not measured: %s" % e)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
