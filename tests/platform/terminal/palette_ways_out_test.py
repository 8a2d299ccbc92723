#!/usr/bin/env python3
"""The user's palette is given back on every way out of a program that set it:
the probe runs in a played xterm that answers the palette query, and on a
played Linux console, changes its colours at every retrace ("f"), and ends by
each way there is: its normal end, a run-time error, Ctrl-C, SIGTERM and
SIGHUP; a SIGTSTP gives the palette back while the program is stopped, and
SIGCONT sets it again. In xterm what the program leaves on the screen keeps
the colours it had before the palette was given back. The played xterm has
16 sixel colour registers, which the program makes 256 and gives back the
same ways.

  palette_ways_out_test.py PROBE
Exit code 0 passed, 1 failed, 77 skipped (no pyte).
"""
import os
import signal
import sys
import termios

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
try:
    import played_terminal as pt
except ImportError as e:
    print("skipped: %s" % e)
    sys.exit(77)

XTERM_PALETTE = [(i * 0x030507 + 0x102030) & 0xFFFFFF for i in range(256)]
TERMINALS = {
    "xterm": (dict(TERM="xterm-256color", COLORTERM="truecolor"),
              dict(palette=XTERM_PALETTE, registers=16)),
    "linux": (dict(TERM="linux"), dict(da_reply=b"\x1b[?6c", meta_state=None)),
}
WAYS_OUT = [("q", b"q", None, 0), ("run-time error", b"e", None, 100),
            ("Ctrl-C", b"\x03", None, 255), ("SIGTERM", None, signal.SIGTERM, 128 + 15),
            ("SIGHUP", None, signal.SIGHUP, 128 + 1)]

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def given_back(term, kind):
    if kind == "xterm":
        return term.slots == term.initial
    return term.console == term.console_initial


def registers_back(term):
    return term.registers == term.registers_initial


def changed(term, kind):
    return term.slots_set if kind == "xterm" else term.console_set


def start(probe, kind, job_control=False):
    extra, answers = TERMINALS[kind]
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DOSHOST", "LC_", "LANG", "COLORTERM", "TERM"))}
    env.update(extra, LANG="C.UTF-8", SDL_AUDIODRIVER="dummy")
    term = pt.PlayedTerminal([probe], "/", env, job_control=job_control, **answers)
    if not term.until_text("PROBE READY", 10):
        fail("%s: the probe did not start" % kind)
        return None
    term.type(b"f")
    term.pump(0.4)
    if not changed(term, kind) or given_back(term, kind):
        fail("%s: the palette path did not set the palette" % kind)
    if term.registers is not None and term.registers != 256:
        fail("%s: the colour registers are %s, not 256" % (kind, term.registers))
    return term


def colours_kept(before, after):
    """The cells the end left as they were, in colours other than they had
    (blank black cells, which show nothing, aside)."""
    return [at for at, (ch, fg, bg) in before.items()
            if not (fg is None and bg == 0) and at in after and after[at][0] == ch
            and after[at][1:] != (fg, bg)]


def way_out(probe, kind, name, key, sig, code):
    term = start(probe, kind)
    if not term:
        return
    try:
        term.type(b"x")  # the colour changes stop where they are
        term.until_quiet(0.3, 5)
        before = term.seen_colours()
        if key:
            term.type(key)
        else:
            term.signal(sig)
        got = term.finish(10)
        if got != code:
            fail("%s, %s: exit code %s, not %d" % (kind, name, got, code))
        if not given_back(term, kind):
            fail("%s, %s: the palette is not given back" % (kind, name))
        if not registers_back(term):
            fail("%s, %s: the colour registers are not given back" % (kind, name))
        changed_cells = colours_kept(before, term.seen_colours())
        if kind == "xterm" and changed_cells:
            fail("%s, %s: %d cells left on the screen changed colour, first %s" % (
                kind, name, len(changed_cells), changed_cells[0]))
    finally:
        term.kill()


def stop_and_continue(probe, kind):
    term = start(probe, kind, job_control=True)
    if not term:
        return
    try:
        term.signal(signal.SIGTSTP)
        term.pump(0.5)
        if not given_back(term, kind):
            fail("%s, SIGTSTP: the palette is not given back while stopped" % kind)
        if not registers_back(term):
            fail("%s, SIGTSTP: the colour registers are not given back while stopped" % kind)
        if termios.tcgetattr(term.fd)[3] & termios.ICANON == 0:
            fail("%s, SIGTSTP: the terminal's modes are not given back while stopped" % kind)
        term.signal(signal.SIGCONT)
        term.pump(0.5)
        if given_back(term, kind):
            fail("%s, SIGCONT: the palette is not set again" % kind)
        if term.registers is not None and term.registers != 256:
            fail("%s, SIGCONT: the colour registers are not set again" % kind)
        term.type(b"xq")
        if term.finish(10) != 0 or not given_back(term, kind):
            fail("%s: after a stop, the end does not give the palette back" % kind)
        if not registers_back(term):
            fail("%s: after a stop, the end does not give the colour registers back" % kind)
    finally:
        term.kill()


def main():
    probe = os.path.abspath(sys.argv[1])
    for kind in TERMINALS:
        for name, key, sig, code in WAYS_OUT:
            way_out(probe, kind, name, key, sig, code)
        stop_and_continue(probe, kind)
    print("FAILED" if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
