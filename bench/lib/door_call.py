"""One call to the magazine as a BBS door, for the door benchmarks: the door
started in a door folder with a DOOR32.SYS for its node, played by the shared
played terminal (tests/support/played_terminal.py) without a screen model (it
answers the door's queries as it reads), and what the kernel says of the
door's memory and time.

    call = DoorCall(release, link="stdio" | "tcp", node=1, folder=None,
                    virtual=False, rate=None, screen=False)
    call.read_until_menu()        # the time from the start to the menu drawn
    call.peak_kb(), call.rss_kb(), call.pss_kb(), call.cpu_s()
    call.sigterm_ms()             # SIGTERM, then the time until the door has gone
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
import played_terminal as pt  # noqa: E402
from harness import BenchError  # noqa: E402

MENU_TEXT = b"News from the prez"


class DoorError(BenchError):
    """The door did not do what a benchmark waited for."""


def door32(node, minutes=30):
    lines = ["0", "0", "38400", "BBS", "1", "Caller", "c", "30", str(minutes), "1", str(node)]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


class DoorCall(pt.PlayedTerminal):
    def __init__(self, release, link="stdio", node=1, folder=None, virtual=False, rate=None,
                 screen=False):
        """virtual: the door on its virtual clock. rate: the bytes a second the
        caller reads (None: at once). screen: the bytes shown on a screen model
        too, and kept (raw)."""
        self.own_folder = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="door-bench-")
        for name in ("gmag06-1.dat", "gmag06-2.dat"):
            if not os.path.exists(os.path.join(self.folder, name)):
                shutil.copy(os.path.join(release, name), self.folder)
        drop = os.path.join("drop%d" % node, "DOOR32.SYS")
        os.makedirs(os.path.join(self.folder, "drop%d" % node), exist_ok=True)
        with open(os.path.join(self.folder, drop), "wb") as f:
            f.write(door32(node))
        env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
        env.update(DOSHOST="door", DOSHOST_DROPFILE=drop, DOSHOST_SEED="1",
                   SDL_AUDIODRIVER="dummy")
        if virtual:
            env["DOSHOST_DOOR_CLOCK"] = "virtual"
        self.seen_menu = False
        self.got = b""  # what came lately, kept only while a benchmark looks for text
        self.keep = True
        self.peak = 0
        super().__init__([os.path.join(release, "glixmag")], self.folder, env,
                         da_reply=b"\x1b[?1;0c", meta_state=None, link=link, read_rate=rate,
                         encoding="cp437", on_bytes=self._came, rows=25, cols=80, screen=screen)

    def _came(self, data):
        if self.keep:
            self.got = (self.got + data)[-65536:]
        self.seen_menu = self.seen_menu or MENU_TEXT in self.got

    def settled(self, quiet_s):
        """At the menu, and nothing came for quiet_s: the time it took, or None."""
        if self.seen_menu and time.monotonic() - self.last_read_at > quiet_s:
            return self.last_read_at - self.started
        return None

    def read_until_menu(self, quiet_s=1.5, limit_s=60):
        give_up = time.monotonic() + limit_s
        while time.monotonic() < give_up:
            self.pump(0.05)
            if self.closed:
                raise DoorError("the door hung up before its menu")
            took = self.settled(quiet_s)
            if took is not None:
                return took
        raise DoorError("the door did not settle at its menu")

    def _status(self, field):
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def peak_kb(self):
        """The door's peak resident memory so far (VmHWM), kept past its end."""
        self.peak = max(self.peak, self._status("VmHWM"))
        return self.peak

    def rss_kb(self):
        return self._status("VmRSS")

    def pss_kb(self):
        try:
            with open("/proc/%d/smaps_rollup" % self.pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def cpu_s(self):
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            return 0.0

    def sigterm_ms(self, limit_s=120):
        self.peak_kb()
        sent = time.time()
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=limit_s)
        except subprocess.TimeoutExpired:
            raise DoorError("the door did not end within %d s of SIGTERM" % limit_s)
        return (time.time() - sent) * 1000

    def take(self, data):
        """Bytes read by a benchmark itself: kept, and the door's queries answered."""
        self.last_read_at = time.monotonic()
        self._came(data)
        if b"\x1b[c" in data:
            self.sock.sendall(self.da_reply * data.count(b"\x1b[c"))

    def cleanup(self):
        if not self.ended():
            self.kill()
        self.close()
        if self.own_folder:
            shutil.rmtree(self.folder, ignore_errors=True)
