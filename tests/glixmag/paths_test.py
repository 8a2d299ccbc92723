#!/usr/bin/env python3
"""The magazine in the terminals people have, each played by the test: its
output goes through pyte (and a parser of the palette sequences), and the
main menu and an article, once drawn, are checked cell by cell against the
headless host's dump of the same screens: the characters, and the colours to
within the path's palette. In the palette paths the colours seen at each
step of the menu's fade-in are the DAC's at one step of the fade, and the
palette is given back at the end. On a link of 1 Mbit/s ("truecolor-slow")
the frames go out in pieces and the keys come while the menu fades in, so
that frames are cut: the article must still come out whole.

  paths_test.py RELEASE_DIR CASE    (CASE: truecolor, truecolor-slow, 256,
                                     xterm-palette, linux, vt100, ascii, dumb)
Exit code 0 passed, 1 failed, 77 skipped (no pyte).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
try:
    import played_terminal as pt
except ImportError as e:  # pyte missing
    print("skipped: %s" % e)
    sys.exit(77)

SCRIPT = "@7500 snap:menu Down Down Enter +3000 snap:article Esc +3000 Esc"
# An xterm's palette as it answers: distinct from the DAC's colours, so that a
# slot not given back shows.
XTERM_PALETTE = [(i * 0x010203 + 0x204060) & 0xFFFFFF for i in range(256)]

CASES = {
    # name: environment, how the terminal answers, how colours are checked
    "truecolor": (dict(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8"), {}, "rgb"),
    "truecolor-slow": (dict(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8"),
                       dict(link_bits_per_s=1000000), "rgb"),
    "256": (dict(TERM="xterm-256color", LANG="C.UTF-8"), {}, "256"),
    "xterm-palette": (dict(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8"),
                      dict(palette=XTERM_PALETTE), "slots"),
    "linux": (dict(TERM="linux", LANG="C.UTF-8"), dict(da_reply=b"\x1b[?6c", meta_state=None),
              "console"),
    "vt100": (dict(TERM="vt100", LANG="C.UTF-8"), dict(da_reply=b"\x1b[?1;2c", meta_state=None),
              "mono"),
    "ascii": (dict(TERM="xterm-256color", LANG="C"), {}, "256"),
}

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def environment(extra):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DOSHOST", "LC_", "LANG", "COLORTERM", "TERM"))}
    env["SDL_AUDIODRIVER"] = "dummy"
    env.update(extra)
    return env


def read_dump(path):
    """(glyph rows, attribute rows) of a headless dump."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    glyphs = lines[:25]
    attrs = [[int(row[2 * x:2 * x + 2], 16) for x in range(80)] for row in lines[26:51]]
    return glyphs, attrs


def is_blank(ch):
    return ch in (" ", "\u00a0", "")


def ascii_ok(want, got):
    """The ASCII rendering: one printable character a cell, the same for ASCII
    text, a line or corner for a box line, a block character for a block."""
    if not (" " <= got <= "~"):
        return False
    if " " <= want <= "~":
        return got == want
    if "\u2500" <= want <= "\u257f":
        return got in "+-|="
    if "\u2580" <= want <= "\u259f" or want == "\u25a0":
        return got in "#_[]\".:%*"
    return is_blank(want) == is_blank(got)


def colour_of(term, name, kind, bold):
    """The RGB a pyte colour shows as on the path, or None if it cannot say."""
    if name == "default":
        return None
    if kind == "rgb":
        return int(name, 16)
    if kind == "256":
        return pt.xterm256_rgb(int(name[1:]))
    if kind == "slots":
        return term.slots[int(name[1:])]
    if kind == "console":
        ansi = pt.ANSI_NAMES.index(name)
        return term.console[ansi + (8 if bold else 0)]
    return None


def near(a, b, tolerance):
    return all(abs((a >> s & 255) - (b >> s & 255)) <= tolerance for s in (16, 8, 0))


def check_screen(term, dump, kind, ascii, what):
    glyphs, attrs = read_dump(dump)
    bad = 0
    for y in range(25):
        for x in range(80):
            want, a = glyphs[y][x], attrs[y][x]
            cell = term.screen.buffer[y][x]
            got = cell.data
            fg, bg = a & 15, a >> 4 & 7
            if want == "\u2580" and got == "\u2584":  # the same, drawn the other way up
                cell = cell._replace(data=want, fg=cell.bg, bg=cell.fg)
                got = want
            problem = None
            if kind == "mono":
                if cell.reverse != (bg != 0):
                    problem = "reverse %s" % cell.reverse
                elif not cell.reverse and not is_blank(want) and fg != 0:
                    if got != want:
                        problem = "glyph %r" % got
                    elif cell.bold != (fg >= 9):
                        problem = "bold %s" % cell.bold
                elif not cell.reverse and fg == 0 and not is_blank(got):
                    problem = "black on black shown as %r" % got
            else:
                if ascii and not ascii_ok(want, got):
                    problem = "glyph %r" % got
                if not ascii and got != want and not (is_blank(want) and is_blank(got)):
                    problem = "glyph %r" % got
                tolerance = 0 if kind in ("rgb", "slots", "console") else 24
                shown_bg = colour_of(term, cell.bg, kind, False)
                if shown_bg is None or not near(shown_bg, pt.PC_RGB[bg], tolerance):
                    problem = "background %s" % cell.bg
                if not is_blank(want):
                    shown_fg = colour_of(term, cell.fg, kind, cell.bold)
                    if shown_fg is None or not near(shown_fg, pt.PC_RGB[fg], tolerance):
                        problem = "foreground %s bold %s" % (cell.fg, cell.bold)
            if problem:
                bad += 1
                if bad <= 5:
                    fail("%s: row %d column %d (%r in %02X): %s" % (what, y + 1, x + 1, want, a,
                                                                      problem))
    if bad > 5:
        fail("%s: %d cells in all" % (what, bad))


def check_fade(term, first, slots_of, used, what):
    """The frames from `first` on are steps of a fade in from black: each used slot
    at min(step, its final 6-bit value) in every component, the step rising."""
    target = {s: slots_of(term.frames[-1])[s] for s in used}
    to6 = lambda v: [(v >> sh & 255) >> 2 for sh in (16, 8, 0)]
    up8 = lambda v: (v << 2) | (v >> 4)
    last_step, steps = -1, 0
    for frame in term.frames[first:]:
        seen = slots_of(frame)
        for step in range(64):
            if all([up8(min(step, c)) for c in to6(target[s])] ==
                   [seen[s] >> sh & 255 for sh in (16, 8, 0)] for s in used):
                break
        else:
            fail("%s: a frame whose colours are no step of the fade" % what)
            return
        if step < last_step:
            fail("%s: the fade went back from step %d to %d" % (what, last_step, step))
        steps += step != last_step
        last_step = step
    if steps < 48:
        fail("%s: only %d steps of the fade reached the terminal" % (what, steps))


def run_dumb(release, work):
    """No cursor addressing: one line, exit code 1, both on a dumb terminal and
    with the output redirected."""
    env = environment(dict(TERM="dumb", LANG="C.UTF-8"))
    term = pt.PlayedTerminal([os.path.join(work, "glixmag")], work, env)
    code = term.finish(10)
    shown = [line.rstrip() for line in term.screen.display if line.strip()]
    expected = "GLiXmag needs a terminal with cursor addressing to show its screens on."
    if code != 1 or shown != [expected] or b"\x1b" in term.raw:
        fail("TERM=dumb: exit %s, %r" % (code, term.raw[:200]))
    out = subprocess.run([os.path.join(work, "glixmag")], cwd=work, env=env,
                         stdin=subprocess.DEVNULL, capture_output=True)
    if out.returncode != 1 or out.stdout.decode() != expected + "\n":
        fail("output redirected: exit %d, %r" % (out.returncode, out.stdout))


def pieces_inside_updates(raw):
    """How many device attributes queries come inside a synchronized update:
    the pieces a frame went out in, but its last."""
    inside, n = False, 0
    for i in range(len(raw)):
        if raw.startswith(b"\x1b[?2026h", i):
            inside = True
        elif raw.startswith(b"\x1b[?2026l", i):
            inside = False
        elif inside and raw.startswith(b"\x1b[c", i):
            n += 1
    return n


def run_slow(release, work, env):
    """A key that does nothing ("z") every 20 ms from the start until the
    main menu has faded in, over a slow link: the frames the keys cut (the
    fade's last one too) are made whole by the ones after, and the menu and
    then an article show as the headless host's."""
    dump = os.path.join(work, "dump")
    term = pt.PlayedTerminal([os.path.join(work, "glixmag")], work, env, link_bits_per_s=1000000)
    try:
        deadline, menu_at = time.monotonic() + 30, None
        while menu_at is None or time.monotonic() < menu_at + 2:
            if time.monotonic() > deadline:
                fail("the main menu did not appear")
                return
            if menu_at is None and any("Quit!" in line for line in term.screen.display):
                menu_at = time.monotonic()
            term.type(b"z")
            term.pump(0.02)
        term.until_quiet(1.0, 30)
        check_screen(term, dump + "-menu.txt", "rgb", False, "main menu after cut frames")
        if pieces_inside_updates(term.raw) == 0:
            fail("no frame went out in pieces: the link is not slow enough to test")
        term.type(b"\x1b[B\x1b[B\r")
        if not term.until_text("eXtract", 30):
            fail("the article did not appear")
            return
        term.until_quiet(1.0, 30)
        check_screen(term, dump + "-article.txt", "rgb", False, "article")
    finally:
        term.kill()


def run_case(name, release, work):
    extra, answers, kind = CASES[name]
    dump = os.path.join(work, "dump")
    env = environment({"DOSHOST": "headless", "DOSHOST_DUMP": dump, "DOSHOST_SCRIPT": SCRIPT})
    if subprocess.call([os.path.join(work, "glixmag")], cwd=work, env=env) != 0:
        fail("the headless run")
        return
    if answers.get("link_bits_per_s"):
        run_slow(release, work, environment(extra))
        return
    term = pt.PlayedTerminal([os.path.join(work, "glixmag")], work, environment(extra), **answers)
    try:
        if not term.until_text("Quit!", 15):
            fail("the main menu did not appear")
            return
        menu_drawn = len(term.frames)
        term.until_quiet(0.5, 5)
        check_screen(term, dump + "-menu.txt", kind, name == "ascii", "main menu")
        if kind in ("slots", "console"):
            xterm, console = term.used_slots()
            if kind == "slots":
                check_fade(term, menu_drawn, lambda f: f[0], sorted(xterm), "menu fade-in")
            else:
                check_fade(term, menu_drawn, lambda f: f[1], sorted(console), "menu fade-in")
        term.type(b"\x1b[B")
        term.type(b"\x1b[B")
        term.type(b"\r")
        if not term.until_text("eXtract", 10):
            fail("the article did not appear")
            return
        term.until_quiet(0.5, 5)
        check_screen(term, dump + "-article.txt", kind, name == "ascii", "article")
        term.type(b"\x1b")
        term.until_text("Quit!", 10)
        term.until_quiet(0.5, 5)
        term.type(b"\x1b")
        code = term.finish(15)
        if code != 0:
            fail("exit code %s" % code)
        if kind == "slots" and term.slots != term.initial:
            fail("the palette is not given back: %d slots differ" %
                 sum(a != b for a, b in zip(term.slots, term.initial)))
        if kind == "slots" and not term.slots_set:
            fail("no palette slot was set: not the palette path")
        if kind == "console" and (term.console != term.console_initial or not term.console_set):
            fail("the console's palette is not given back (or was never set)")
        if kind not in ("slots", "console") and (term.slots_set or term.console_set):
            fail("palette slots set on the %s path" % name)
    finally:
        term.kill()


def main():
    release, name = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="paths-%s." % name)
    try:
        for f in ("glixmag", "gmag06-1.dat", "gmag06-2.dat"):
            shutil.copy(os.path.join(release, f), work)
        if name == "dumb":
            run_dumb(release, work)
        else:
            run_case(name, release, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("FAILED" if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
