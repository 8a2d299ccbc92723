#!/usr/bin/env python3
"""nodequest in the terminals people have, each played by the test through
pyte: the usage notice, the form being filled in, the state list over it and
the quit dialog, once drawn, are checked cell by cell against the headless
host's dumps of the same screens (characters, and colours to within the
path's palette); " I'm Sure " then ends it with exit code 0.

  paths_test.py RELEASE_DIR CASE    (CASE: truecolor, 256, xterm-palette, linux,
                                     vt100, ascii)
Exit code 0 passed, 1 failed, 77 skipped (no pyte).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
try:
    import played_terminal as pt
    import screen_check as sc
except ImportError as e:  # pyte missing
    print("skipped: %s" % e)
    sys.exit(77)

# The same keys for both hosts: the headless host's by virtual time, the
# played terminal's once the text before them shows.
SCRIPT = ('@3000 snap:notice +500 Enter +2000 Enter +3000 "The Hub" Enter "Jane Doe" Enter '
          '+1500 snap:form "1970-05-17" Enter "555-555-0100" "555-555-0199" "12 Elm Street" '
          'Enter "Springfield" Enter +500 F2 +1500 snap:states Esc Esc +1500 snap:quit Enter')
STEPS = [  # (snapshot, [text to wait for, or keys to type], text that shows it)
    ("notice", [], "Enter moves on"),
    ("form", [b"\r", "Press Any Key", b"\r", "Press F10", b"The Hub\r", b"Jane Doe\r"],
     "Jane Doe"),
    ("states", [b"1970-05-17\r", b"555-555-0100", b"555-555-0199", b"12 Elm Street\r",
                b"Springfield\r", b"\x1bOQ"], "Wyoming"),
    ("quit", [b"\x1b", b"\x1b"], "Are you Sure"),
]

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def run_case(name, work):
    extra, answers, kind = sc.CASES[name]
    dump = os.path.join(work, "dump")
    env = sc.environment({"DOSHOST": "headless", "DOSHOST_DUMP": dump, "DOSHOST_SCRIPT": SCRIPT})
    if subprocess.call([os.path.join(work, "nodequest")], cwd=work, env=env) != 0:
        fail("the headless run")
        return
    term = pt.PlayedTerminal([os.path.join(work, "nodequest")], work, sc.environment(extra),
                             **answers)
    try:
        for snap, steps, shown in STEPS:
            for step in steps:
                if isinstance(step, str):
                    if not term.until_text(step, 15):
                        fail("%r did not appear before the %s" % (step, snap))
                        return
                    term.until_quiet(0.3, 5)
                else:
                    term.type(step)
                    term.pump(0.2)
            if not term.until_text(shown, 15):
                fail("the %s did not appear" % snap)
                return
            term.until_quiet(0.5, 5)
            sc.check_screen(term, "%s-%s.txt" % (dump, snap), kind, name == "ascii", snap, fail)
        term.type(b"\r")
        code = term.finish(15)
        if code != 0:
            fail("exit code %s" % code)
    finally:
        term.kill()


def main():
    release, name = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="nq-paths-%s." % name)
    try:
        for f in ("nodequest", "Intro.txt"):
            shutil.copy(os.path.join(release, f), work)
        run_case(name, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("FAILED" if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
