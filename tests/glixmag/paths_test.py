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
    import screen_check as sc
except ImportError as e:  # pyte missing
    print("skipped: %s" % e)
    sys.exit(77)

SCRIPT = "@7500 snap:menu Down Down Enter +3000 snap:article Esc +3000 Esc"
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def check_screen(term, dump, kind, ascii, what):
    sc.check_screen(term, dump, kind, ascii, what, fail)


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
    env = sc.environment(dict(TERM="dumb", LANG="C.UTF-8"))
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
    extra, answers, kind = sc.CASES[name]
    dump = os.path.join(work, "dump")
    env = sc.environment({"DOSHOST": "headless", "DOSHOST_DUMP": dump, "DOSHOST_SCRIPT": SCRIPT})
    if subprocess.call([os.path.join(work, "glixmag")], cwd=work, env=env) != 0:
        fail("the headless run")
        return
    if answers.get("link_bits_per_s"):
        run_slow(release, work, sc.environment(extra))
        return
    term = pt.PlayedTerminal([os.path.join(work, "glixmag")], work, sc.environment(extra),
                             **answers)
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
