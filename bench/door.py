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
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import harness  # noqa: E402
import played_terminal as pt  # noqa: E402

SPLASH_S = 5.0
LINK_BYTES_PER_S = 33600 / 8


class Call(pt.PlayedTerminal):
    """A caller on the door's standard input and output, who answers every
    query as it reads it, as fast as the door writes or at the link's rate."""

    def __init__(self, release, virtual, rate=None):
        self.folder = tempfile.mkdtemp(prefix="door-bench-")
        for name in ("gmag06-1.dat", "gmag06-2.dat"):
            shutil.copy(os.path.join(release, name), self.folder)
        with open(os.path.join(self.folder, "DOOR32.SYS"), "w", newline="") as f:
            f.write("\r\n".join(["0", "0", "33600", "BBS", "1", "Caller", "c", "30", "30", "1",
                                 "1"]) + "\r\n")
        env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
        env.update(DOSHOST="door", DOSHOST_DROPFILE="DOOR32.SYS", DOSHOST_SEED="1")
        if virtual:
            env["DOSHOST_DOOR_CLOCK"] = "virtual"
        super().__init__([os.path.join(release, "glixmag")], self.folder, env,
                         da_reply=b"\x1b[?1;0c", meta_state=None, link="stdio", read_rate=rate,
                         encoding="cp437", rows=25, cols=80)

    def read_until_quiet(self, quiet_s=1.0, limit_s=60):
        """Reads until nothing came for quiet_s, at the main menu."""
        give_up = time.monotonic() + limit_s
        while time.monotonic() < give_up and not self.closed:
            self.pump(0.02)
            if time.monotonic() - self.last_read_at > quiet_s and b"News from the prez" in self.raw:
                return
        raise harness.BenchError("the door did not settle at the menu")

    def step(self, keys):
        before = len(self.raw)
        self.type(keys)
        self.read_until_quiet()
        return len(self.raw) - before

    def end(self):
        self.type(b"\x1b\x1b")
        try:
            self.finish(20)
        finally:
            if self.proc.poll() is None:
                self.kill()
            self.close()
            shutil.rmtree(self.folder, ignore_errors=True)


def main():
    release = os.path.join(harness.build_dir(), "release")
    to_menu, bar, article = [], [], []
    for _ in range(3):
        call = Call(release, virtual=True)
        call.read_until_quiet()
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
        call.read_until_quiet(quiet_s=1.5)
        drawn.append((call.last_read_at - call.started - SPLASH_S) * 1000)
        call.end()
    harness.figure("door at 33.6 kbit/s: splash's end to the menu fully drawn", drawn, "ms",
                   goal=harness.at_most(2000))


if __name__ == "__main__":
    harness.run(main)
