#!/usr/bin/env python3
"""The magazine in a web browser (DOSHOST=web), on loopback, with Debian's
Chromium headless (tests/glixmag/web/cdp_browser.py):

  - the first frame on the canvas after the page starts loading;
  - the bytes a page receives from connecting to the main menu, for an
    article opened (fade out and in), per second of the plasma (the
    picture's messages alone), and per second of the music;
  - CPU (share of one core) and memory (proportional set size) of a
    session idle at the menu, and paging an article twice a second;
  - 100 sessions at once, each a scripted reader over its own WebSocket
    (a small client here, no browser), every one of which must have its
    main menu drawn.

    bench/web.py BUILD_DIR      (BENCH_WEB_READERS: the sessions at once, 100)
"""
import base64
import os
import socket
import struct
import sys
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "glixmag", "web"))
import harness  # noqa: E402
import cdp_browser  # noqa: E402
import magazine_server  # noqa: E402

READERS = int(os.environ.get("BENCH_WEB_READERS", "100"))
RUNS = 5
MENU_TEXT = b"News from the prez"
TICKS = os.sysconf("SC_CLK_TCK")


def Server(release, readers):
    try:
        return magazine_server.StagedServer(release, "web-bench-", DOSHOST_SEED="0",
                                            DOSHOST_WEB_READERS=str(readers))
    except RuntimeError as e:
        raise harness.BenchError(str(e))


def cpu_s(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def pss_kb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


PICTURE_BYTES = "glix.bytes - (glix.typeBytes[5] || 0)"


def quiet(tab, seconds=1.5, timeout=30):
    """Waits until the page has had no picture message for `seconds` (the music
    goes on); the bytes of the picture then."""
    deadline = time.monotonic() + timeout
    last, since = tab.eval(PICTURE_BYTES), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.2)
        now = tab.eval(PICTURE_BYTES)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= seconds:
            return now
    raise harness.BenchError("the page never came to rest")


def session_of(server, before):
    pids = set(server.sessions()) - before
    if len(pids) != 1:
        raise harness.BenchError("no session process for the page")
    return pids.pop()


def busy(pid, seconds, act=None):
    start, t0 = cpu_s(pid), time.monotonic()
    while time.monotonic() - t0 < seconds:
        if act:
            act()
        time.sleep(0.5)
    return 100.0 * (cpu_s(pid) - start) / (time.monotonic() - t0)


def browser_figures(release):
    server = Server(release, 8)
    browser = cdp_browser.Browser()
    first, to_menu, article, plasma, music = [], [], [], [], []
    idle_cpu, idle_mem, paging_cpu = [], [], []
    try:
        for run in range(RUNS):
            before = set(server.sessions())
            tab = browser.open(server.url)
            tab.wait_for("window.glix && glix.frames > 0")
            first.append(tab.eval("glix.firstFrameMs"))
            pid = session_of(server, before)
            tab.wait_for("String.fromCharCode(...cells.filter((_, i) => i %% 4 === 0)).includes('%s')"
                         % MENU_TEXT.decode(), 30)
            to_menu.append(quiet(tab) / 1024)
            if run < 2:
                idle_cpu.append(busy(pid, 10))
                idle_mem.append(pss_kb(pid) / 1024)
            start = tab.eval(PICTURE_BYTES)
            tab.key("Enter")
            article.append((quiet(tab) - start) / 1024)
            if run < 2:
                paging_cpu.append(busy(pid, 6, lambda: tab.key("PageDown")))
            tab.key("Escape")
            quiet(tab)
            if run == 0:
                for _ in range(8):
                    tab.key("ArrowDown")
                    time.sleep(0.1)
                tab.key("Enter")
                tab.wait_for("document.getElementById('screen').width === 320")
                deadline = time.monotonic() + 60
                rows = -1
                while time.monotonic() < deadline:  # the cloud is built
                    time.sleep(1)
                    now = tab.eval("glix.counts[4] || 0")
                    if now == rows:
                        break
                    rows = now
                b0, t0 = tab.eval(PICTURE_BYTES), time.monotonic()
                time.sleep(3)
                plasma.append((tab.eval(PICTURE_BYTES) - b0) / (time.monotonic() - t0) / 1024)
                tab.key("Escape")
                time.sleep(2)
                # The music: the keys were gestures, so sound is on by now.
                m0, t0 = tab.eval("glix.typeBytes[5] || 0"), time.monotonic()
                time.sleep(4)
                music.append((tab.eval("glix.typeBytes[5] || 0") - m0) / (time.monotonic() - t0) / 1024)
            tab.close()
            time.sleep(0.5)
    finally:
        browser.close()
        server.stop()
    harness.figure("web first frame after loading", first, "ms", goal=harness.at_most(300))
    harness.figure("web bytes to the main menu", to_menu, "KB")
    harness.figure("web bytes for an article opened", article, "KB", goal=harness.at_most(20))
    harness.figure("web plasma", plasma, "KB/s")
    harness.figure("web music", music, "KB/s")
    harness.figure("web session idle at the menu CPU", idle_cpu, "% of a core", goal=harness.at_most(0.5))
    harness.figure("web session idle at the menu memory (PSS)", idle_mem, "MB", goal=harness.at_most(16))
    harness.figure("web session paging an article CPU", paging_cpu, "% of a core")


class Reader(threading.Thread):
    """One scripted reader: a WebSocket of its own, the cells applied."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.port, self.cells, self.ok, self.error = port, bytearray(2000 * 4), False, ""
        self.stop = threading.Event()

    def run(self):
        try:
            s = socket.create_connection(("127.0.0.1", self.port), timeout=60)
            key = base64.b64encode(os.urandom(16)).decode()
            s.sendall((f"GET /ws HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\nUpgrade: websocket\r\n"
                       f"Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: {key}\r\n"
                       f"Origin: http://127.0.0.1:{self.port}\r\n\r\n").encode())
            buf = b""
            while b"\r\n\r\n" not in buf:
                buf += s.recv(4096)
            head, buf = buf.split(b"\r\n\r\n", 1)
            if b" 101 " not in head.split(b"\r\n")[0]:
                raise RuntimeError(head.split(b"\r\n")[0].decode())
            s.settimeout(0.5)
            while not self.stop.is_set():
                msg, buf = self.frame(s, buf)
                if msg is None:
                    continue
                if msg[0] == 3:
                    runs = zlib.decompress(msg[6:])
                    at = 0
                    while at + 4 <= len(runs):
                        start, count = struct.unpack_from("<HH", runs, at)
                        self.cells[4 * start:4 * (start + count)] = runs[at + 4:at + 4 + 4 * count]
                        at += 4 + 4 * count
                    self.ok = MENU_TEXT in bytes(self.cells[0::4])
            s.close()
        except Exception as e:  # noqa: BLE001
            self.error = str(e)

    def frame(self, s, buf):
        while True:
            if len(buf) >= 2:
                n, at = buf[1] & 127, 2
                if n == 126:
                    n, at = (struct.unpack_from(">H", buf, 2)[0], 4) if len(buf) >= 4 else (None, 0)
                elif n == 127:
                    n, at = (struct.unpack_from(">Q", buf, 2)[0], 10) if len(buf) >= 10 else (None, 0)
                if n is not None and len(buf) >= at + n:
                    return buf[at:at + n], buf[at + n:]
            try:
                chunk = s.recv(1 << 16)
            except socket.timeout:
                return None, buf
            if not chunk:
                self.stop.set()
                return None, buf
            buf += chunk


def many_readers(release):
    server = Server(release, READERS)
    readers = [Reader(server.port) for _ in range(READERS)]
    try:
        t0 = time.monotonic()
        for r in readers:
            r.start()
            time.sleep(0.02)
        deadline = t0 + 120
        while time.monotonic() < deadline and not all(r.ok for r in readers):
            time.sleep(0.5)
        took = time.monotonic() - t0
        drawn = sum(r.ok for r in readers)
        pids = server.sessions()
        time.sleep(3)
        mem = sum(pss_kb(p) for p in pids) / 1024
        cpu = [cpu_s(p) for p in pids]
        time.sleep(10)
        cpu = sum(cpu_s(p) - c for p, c in zip(pids, cpu)) / 10 * 100
        for r in readers:
            r.stop.set()
        errors = [r.error for r in readers if r.error]
    finally:
        server.stop()
    if errors:
        harness.note("readers' errors: " + "; ".join(sorted(set(errors))[:3]))
    harness.figure(f"web {READERS} sessions with their menu drawn", [drawn], "sessions",
                   goal=harness.about(READERS, 0))
    harness.figure(f"web {READERS} sessions: time until every menu was drawn", [took], "s")
    harness.figure(f"web {READERS} sessions idle at the menu: memory (PSS, all)", [mem], "MB")
    harness.figure(f"web {READERS} sessions idle at the menu: CPU (all)", [cpu], "% of a core")


def main():
    build = harness.build_dir()
    release = os.path.join(build, "release")
    if not cdp_browser.find_browser():
        harness.note("web: no Chromium, skipped")
        return 0
    try:
        browser_figures(release)
        many_readers(release)
    except (harness.BenchError, TimeoutError, RuntimeError) as e:
        harness.note(f"web: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
