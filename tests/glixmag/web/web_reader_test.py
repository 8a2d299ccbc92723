"""The magazine in Debian's Chromium through the web host (DOSHOST=web).

A server runs from a copy of the release folder; headless Chromium, driven
over the DevTools protocol (cdp_browser.py), opens its page. The canvas must
show the very pixels of the headless host's dumps (main menu, the bar
moved, an article and its next page, the song menu, the closing screen), and
for the moving pictures (the credits, a plasma frame) the pixels of the
session's own dump of the same moment. Keys, the fade, the music, eXtract as
a download, two readers at once, a closed tab and the reader limit are
checked through the page as a reader has it.

Usage: web_reader_test.py RELEASE_DIR   (exit code 77 without Chromium)
"""
import contextlib
import glob
import http.client
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp_browser  # noqa: E402
import magazine_server  # noqa: E402

RELEASE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
SEED = "1"  # the headless runs' time of day
# The sessions' time of day, which stands still: the effects entry picks the plasma.
WEB_SEED = "0"
STATIC_SCRIPT = ("@7500 snap:menu Down +300 snap:bar Up +300 Down Down Enter @10500 snap:article "
                 "PgDn +1000 snap:page2 Esc @13500 Down Down Down Down Down Enter @16500 snap:songs "
                 "Esc @19500 Esc @22000 snap:closing")
EXTRACT_SCRIPT = '@7500 Down Down Enter @10500 "x" +200 "art.txt" Enter +500 Space +500 Esc +2000 Esc'


def read_png(path):
    """An 8-bit RGB PNG as written by the platform: (width, height, RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        n = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            assert body[8:13] == bytes([8, 2, 0, 0, 0]), "not 8-bit RGB without filters"
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = 1 + width * 3
    rows = [raw[y * stride:(y + 1) * stride] for y in range(height)]
    assert all(r[0] == 0 for r in rows), "a row with a filter"
    return width, height, b"".join(r[1:] for r in rows)


def stage(where):
    magazine_server.stage(RELEASE, where)


def Server(folder, **settings):
    return magazine_server.MagazineServer(folder, DOSHOST_SEED=WEB_SEED, **settings)


@contextlib.contextmanager
def server_and_browser(prefix, **settings):
    """A server in a folder of its own, and a browser, for one test."""
    server = magazine_server.StagedServer(RELEASE, prefix, DOSHOST_SEED=WEB_SEED, **settings)
    browser = cdp_browser.Browser()
    try:
        yield server, browser
    finally:
        browser.close()
        server.stop()


def wait_until(check, timeout=20, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(step)
    return check()


class WebReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="glix-web-")
        cls.folder = os.path.join(cls.work, "mag")
        cls.shots = os.path.join(cls.work, "shots")
        cls.snaps = os.path.join(cls.work, "snaps")
        cls.downloads = os.path.join(cls.work, "downloads")
        for d in (cls.folder, cls.shots, cls.snaps, cls.downloads):
            os.mkdir(d)
        stage(cls.folder)
        cls.dumps = {}
        for script, prefix in ((STATIC_SCRIPT, "s"), (EXTRACT_SCRIPT, "x")):
            run = os.path.join(cls.shots, prefix)
            os.mkdir(run)
            stage(run)
            subprocess.run(["./glixmag"], cwd=run, env=dict(os.environ, DOSHOST="headless", DOSHOST_SEED=SEED,
                                                            DOSHOST_SCRIPT=script, DOSHOST_DUMP=run + "/d"),
                           stdout=subprocess.DEVNULL, timeout=60)
        for name in ("menu", "bar", "article", "page2", "songs"):
            cls.dumps[name] = read_png(os.path.join(cls.shots, "s", f"d-{name}.png"))
        cls.dumps["end"] = read_png(os.path.join(cls.shots, "s", "d.png"))
        with open(os.path.join(cls.shots, "x", "art.txt"), "rb") as f:
            cls.article_text = f.read()
        cls.server = Server(cls.folder, DOSHOST_WEB_SNAPS=cls.snaps, DOSHOST_WEB_READERS="3")
        cls.browser = cdp_browser.Browser()
        cls.browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": cls.downloads})

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def open(self):
        before = set(self.server.sessions())
        tab = self.browser.open(self.server.url)
        tab.wait_for("window.glix && glix.frames > 0")
        tab.eval("glix.holdBlink = true")
        pid = wait_until(lambda: set(self.server.sessions()) - before)
        self.assertTrue(pid, "no session process for the page")
        return tab, pid.pop()

    def shows(self, tab, name, timeout=25):
        want = self.dumps[name]
        got = wait_until(lambda: tab.canvas() == want, timeout, 0.2)
        if not got:
            w, h, rgb = tab.canvas()
            differ = sum(1 for i in range(0, min(len(rgb), len(want[2])), 3) if rgb[i:i + 3] != want[2][i:i + 3])
            self.fail(f"the canvas ({w} x {h}) is not the headless {name} ({want[0]} x {want[1]}): "
                      f"{differ} pixels differ")

    def snap_matches(self, tab):
        tab.eval("glix.snap()")
        name = tab.wait_for("glix.snapped")
        self.assertEqual(tab.canvas(), read_png(os.path.join(self.snaps, name)))
        tab.eval("glix.release()")

    def keys(self, tab, *names):
        for n in names:
            tab.key(n)
            time.sleep(0.12)

    def type_text(self, tab, text):
        for c in text:
            code = {"/": "Slash", ".": "Period", " ": "Space", "!": "Digit1"}.get(c, "")
            if c.isalpha():
                code = "Key" + c.upper()
            shift = 8 if c.isupper() or c == "!" else 0
            for kind in ("keyDown", "keyUp"):
                params = {"type": kind, "code": code, "key": c, "modifiers": shift}
                if kind == "keyDown":
                    params["text"] = c
                tab.send("Input.dispatchKeyEvent", params)
            time.sleep(0.05)

    def test_a_reader_goes_through_the_magazine(self):
        tab, pid = self.open()
        self.shows(tab, "menu")
        self.keys(tab, "ArrowDown")
        self.shows(tab, "bar")
        # The article opens with a fade out and in: a lit pixel of the bar
        # passes through darker steps to black and back, by palette alone.
        tab.eval("glix.tracePixel = 9 * 720 + 300; glix.trace = []; glix.before = Object.assign({}, glix.counts)")
        self.keys(tab, "ArrowUp", "ArrowDown", "ArrowDown", "Enter")
        self.shows(tab, "article")
        trace = tab.eval("glix.trace")
        self.assertIn(0, trace, "the fade never reached black")
        self.assertGreaterEqual(len(set(trace)), 6, f"too few fade steps on the canvas: {sorted(set(trace))}")
        self.assertLessEqual(tab.eval("glix.largest[2]"), 770, "a palette message over 768 bytes of colours")
        self.keys(tab, "PageDown")
        self.shows(tab, "page2")

        # eXtract: a download under the typed name, cleaned as the door cleans it.
        self.type_text(tab, "x")
        self.type_text(tab, "../Evil Name!.txt")
        self.keys(tab, "Enter")
        got = wait_until(lambda: os.path.exists(os.path.join(self.downloads, "EvilName.txt")), 20)
        self.assertTrue(got, f"no download: {os.listdir(self.downloads)}")
        time.sleep(0.5)
        with open(os.path.join(self.downloads, "EvilName.txt"), "rb") as f:
            self.assertEqual(f.read(), self.article_text)
        session_folder = os.readlink(f"/proc/{pid}/cwd")
        self.assertTrue(os.path.exists(os.path.join(session_folder, "EvilName.txt")))
        self.assertEqual(glob.glob(os.path.join(self.work, "**", "*Evil*"), recursive=True),
                         [os.path.join(self.downloads, "EvilName.txt"), os.path.join(session_folder, "EvilName.txt")])
        self.keys(tab, "Space")
        self.shows(tab, "page2")

        self.keys(tab, "Escape")
        time.sleep(2.5)
        self.keys(tab, *["ArrowDown"] * 5 + ["Enter"])
        self.shows(tab, "songs")
        # The keys were the reader's first gestures: the music plays.
        self.assertTrue(wait_until(lambda: tab.eval("glix.audioPeak") > 0.01, 15),
                        "the audio graph had no sound")
        self.keys(tab, "Escape")
        time.sleep(2.5)

        # The credits, in the square 256 x 256 mode.
        self.keys(tab, "ArrowDown", "ArrowDown", "Enter")
        self.assertTrue(wait_until(lambda: tab.eval("document.getElementById('screen').width") == 256, 15))
        time.sleep(3)
        self.snap_matches(tab)
        style = tab.eval("[document.getElementById('screen').style.width, document.getElementById('screen').style.height]")
        self.assertEqual(style[0], style[1], "the 256 x 256 mode is not square")
        self.keys(tab, "Space")
        time.sleep(3)

        # Esc on the menu quits: the closing screen, and the session ends.
        self.keys(tab, "Escape")
        self.assertTrue(wait_until(lambda: tab.eval("glix.ended"), 15))
        self.shows(tab, "end", 5)
        self.assertTrue(wait_until(lambda: pid not in self.server.sessions(), 10))
        self.assertFalse(os.path.exists(session_folder), "the session's folder stayed")
        tab.close()

    def test_b_two_readers_and_a_closed_tab(self):
        a, pid_a = self.open()
        b, pid_b = self.open()
        self.assertNotEqual(pid_a, pid_b)
        folder_a, folder_b = os.readlink(f"/proc/{pid_a}/cwd"), os.readlink(f"/proc/{pid_b}/cwd")
        self.assertNotEqual(folder_a, folder_b)
        self.shows(a, "menu")
        self.shows(b, "menu")
        # B runs the plasma; A stays at its menu.
        self.keys(b, *["ArrowDown"] * 8 + ["Enter"])
        width = wait_until(lambda: b.eval("document.getElementById('screen').width") in (320, 640) and
                           b.eval("document.getElementById('screen').width"), 15)
        self.assertEqual(width, 320, "the effects entry did not pick the plasma")
        # Once the cloud is built only the palette moves: no pixel comes again.
        rows = wait_until(lambda: self.settled(b), 60, 0.5)
        self.assertTrue(rows, "the plasma's pixels kept coming")
        palettes = b.eval("glix.counts[2]")
        time.sleep(1.5)
        self.assertEqual(b.eval("glix.counts[4]"), rows)
        self.assertGreater(b.eval("glix.counts[2]"), palettes + 10, "the plasma's colours did not cycle")
        self.snap_matches(b)
        self.shows(a, "menu", 2)
        self.assertTrue(os.path.exists(os.path.join(folder_b, "PLASMA.IMG")))
        self.assertFalse(os.path.exists(os.path.join(folder_a, "PLASMA.IMG")))
        # A closed tab ends its session at once, and its folder goes.
        b.close()
        started = time.monotonic()
        self.assertTrue(wait_until(lambda: pid_b not in self.server.sessions(), 10))
        self.assertLess(time.monotonic() - started, 5)
        self.assertTrue(wait_until(lambda: not os.path.exists(folder_b), 5))
        self.assertIn(pid_a, self.server.sessions())
        # A session that crashes is its page told; the server goes on.
        os.kill(pid_a, signal.SIGSEGV)
        self.assertIn("closed", a.wait_for("glix.closed && document.getElementById('note').textContent"))
        self.assertTrue(wait_until(lambda: not os.path.exists(folder_a), 5))
        conn = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        conn.request("GET", "/")
        self.assertEqual(conn.getresponse().status, 200)
        conn.close()
        a.close()

    def settled(self, tab):
        first = tab.eval("glix.counts[4] || 0")
        time.sleep(1.0)
        second = tab.eval("glix.counts[4] || 0")
        return second if first == second and second > 0 else 0

    def test_c_origin_is_checked(self):
        for origin, status in (("http://evil.example", 403), (f"http://127.0.0.1:{self.server.port}", 101)):
            s = socket.create_connection(("127.0.0.1", self.server.port))
            s.sendall((f"GET /ws HTTP/1.1\r\nHost: 127.0.0.1:{self.server.port}\r\nUpgrade: websocket\r\n"
                       "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                       f"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: {origin}\r\n\r\n").encode())
            answer = s.recv(200).decode("latin-1")
            s.close()
            self.assertTrue(answer.startswith(f"HTTP/1.1 {status}"), f"{origin}: {answer[:40]}")


class ReaderLimitTest(unittest.TestCase):
    def test_the_reader_past_the_limit_is_told(self):
        with server_and_browser("glix-web-limit-", DOSHOST_WEB_READERS="1") as (server, browser):
            first = browser.open(server.url)
            first.wait_for("window.glix && glix.frames > 0")
            conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
            conn.request("GET", "/")
            answer = conn.getresponse()
            self.assertEqual(answer.status, 503)
            self.assertIn("All 1 places for readers are taken", answer.read().decode())
            second = browser.open(server.url)
            text = second.wait_for("document.body && document.body.innerText")
            self.assertIn("places for readers are taken", text)


class IdleLimitTest(unittest.TestCase):
    def test_a_reader_without_keys_is_told_and_the_session_ends(self):
        with server_and_browser("glix-web-idle-", DOSHOST_WEB_IDLE="4s") as (server, browser):
            tab = browser.open(server.url)
            self.assertEqual(tab.wait_for("glix.ended", 40), "No key for 4 seconds. Goodbye!")
            self.assertTrue(wait_until(lambda: not server.sessions(), 10))


if __name__ == "__main__":
    if not RELEASE or not cdp_browser.find_browser():
        print("skipped: no release folder or no Chromium")
        sys.exit(77)
    sys.argv[1:] = sys.argv[2:]
    unittest.main(verbosity=2)
