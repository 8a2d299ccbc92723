#!/usr/bin/env python3
"""The magazine as a BBS door (DOSHOST=door), for a caller on the door's
standard input and output:

  - the bytes a caller receives from the start to the main menu (the splash
    and the fades), for one bar move and for an article opened (fade out and
    in), on the door's virtual clock;
  - over a modelled 33.6 kbit/s link (a reader that takes 4200 bytes a
    second and answers the door's queries as it reads them), the time from
    the splash's end (5 s after the start) to the last byte of the menu's
    fade-in: the menu fully drawn.

    bench/door.py BUILD_DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import harness  # noqa: E402
from door_call import DoorCall  # noqa: E402

SPLASH_S = 5.0
LINK_BYTES_PER_S = 33600 / 8


class Call(DoorCall):
    """A caller on the door's standard input and output, who answers every
    query as it reads it, as fast as the door writes or at the link's rate
    (DoorCall(release, virtual=..., rate=...)); its screen kept, as the bytes'
    figures were first taken with one."""

    def __init__(self, release, virtual, rate=None):
        super().__init__(release, virtual=virtual, rate=rate, screen=True)

    def step(self, keys):
        before = len(self.raw)
        self.type(keys)
        self.read_until_menu(quiet_s=1.0)
        return len(self.raw) - before

    def end(self):
        self.type(b"\x1b\x1b")
        try:
            self.finish(20)
        finally:
            self.cleanup()


def main():
    release = os.path.join(harness.build_dir(), "release")
    to_menu, bar, article = [], [], []
    for _ in range(3):
        call = Call(release, virtual=True)
        call.read_until_menu(quiet_s=1.0)
        to_menu.append(len(call.raw))
        bar.append(call.step(b"\x1b[B"))
        article.append(call.step(b"\r"))
        call.end()
    harness.figure("door bytes, start to the main menu (splash and fades)", to_menu, "bytes")
    harness.figure("door bytes, one bar move", bar, "bytes")
    harness.figure("door bytes, article opened (fade out, draw, fade in)", article, "bytes")
    drawn = []
    for _ in range(3):
        call = Call(release, virtual=False, rate=LINK_BYTES_PER_S)
        drawn.append((call.read_until_menu(quiet_s=1.5) - SPLASH_S) * 1000)
        call.end()
    harness.figure("door at 33.6 kbit/s: splash's end to the menu fully drawn", drawn, "ms",
                   goal=harness.at_most(2000))


if __name__ == "__main__":
    harness.run(main)
