#!/usr/bin/env python3
"""The magazine as a BBS door, played by a scripted caller.

    door_caller_test.py RELEASE_DIR

The caller reaches the door as a BBS hands it over: on the door's standard
input and output, or on a TCP connection the door makes to a local port
(with telnet). Every byte the door sends is checked against what an ANSI-BBS
terminal takes (code page 437 bytes; cursor positioning, erase, insert and
SGR 0/1/5/30-37/40-47; the device attributes query; the palette sequences
only for a terminal that says it is CTerm), then shown on a terminal
emulator (pyte, the bytes read as code page 437) whose cells and colours the
tests check. The door runs on its virtual clock, so the splash and the fades
take no real time and time limits are tested without waiting.
"""
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
try:
    import played_terminal as pt
except ImportError:
    print("pyte is not installed (Debian's python3-pyte)")
    sys.exit(77)

RELEASE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
DA_QUERY = b"\x1b[c"
PLAIN_DA = b"\x1b[?1;0c"
CTERM_DA = b"\x1b[=67;84;101;114;109;1;318c"
SGR_ALLOWED = {0, 1, 5} | set(range(30, 38)) | set(range(40, 48))
SEQUENCE = re.compile(rb"\x1b\[([0-9;]*)([HJCm@c])|\x1b\](4;[0-9]+;rgb:[0-9a-f/]+|104)\x1b\\|"
                      rb"\x1b\[\?25([lh])")


def door32(comm="0", handle="0", name="Jane Doe", minutes="30", node="2"):
    lines = [comm, handle, "38400", "Frostbite BBS", "17", name, "jdoe", "30", minutes, "1", node]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def door_sys(seconds, minutes="1", node="3"):
    """A DOOR.SYS of 52 lines: line 18 the seconds left, 19 the minutes."""
    lines = ["COM0:", "38400", "8", node, "Y", "Y", "Y", "Y", "Duluth", "Jane Doe"] + ["0"] * 42
    lines[17], lines[18], lines[19] = seconds, minutes, "GR"
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


class Caller(pt.PlayedTerminal):
    """One call: the door started for it, the bytes both ways, the screen."""

    def __init__(self, test, link="stdio", drop=None, env=None, answer=PLAIN_DA, answers=None,
                 folder=None, drop_name="DOOR32.SYS"):
        """link "pty": the door's standard input and output a pseudo-terminal as
        openpty leaves it (echo and line editing on). folder: a door folder
        another call uses too."""
        self.test = test
        self.answer = answer
        self.on_pty = link == "pty"
        self.own_folder = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="door-call-")
        for name in ("gmag06-1.dat", "gmag06-2.dat"):
            shutil.copy(os.path.join(RELEASE, name), self.folder)
        with open(os.path.join(self.folder, drop_name), "wb") as f:
            f.write(drop if drop is not None else door32())
        run_env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
        run_env.update(DOSHOST="door", DOSHOST_DROPFILE=drop_name.lower(),
                       DOSHOST_DOOR_CLOCK="virtual", SDL_AUDIODRIVER="dummy")
        run_env.update(env or {})
        self.pending = b""   # bytes not yet checked (a sequence cut by a read)
        self.transfer = False
        super().__init__([os.path.join(RELEASE, "glixmag")], self.folder, run_env,
                         da_reply=answer, answers=answers, meta_state=None, link=link,
                         encoding="cp437", on_bytes=self._check, rows=25, cols=80)

    @property
    def wire(self):
        """What the terminal got, telnet taken out."""
        return self.raw

    def _check(self, data):
        if self.transfer or b"**\x18B" in self.pending + data:
            self.transfer = True  # a ZMODEM transfer's bytes are its own
            return
        data = self.pending + data
        i = 0
        while i < len(data):
            b = data[i]
            if b != 0x1B:
                self.test.assertTrue(b >= 0x20 or b in (0x0D, 0x0A, 0x07),
                                     "control byte %02X sent to the caller" % b)
                i += 1
                continue
            m = SEQUENCE.match(data, i)
            if not m:
                if len(data) - i < 64 and b"\x1b" not in data[i + 1:]:
                    break  # cut by the read: checked with the next bytes
                self.test.fail("not an ANSI-BBS sequence: %r" % data[i:i + 16])
            if m.group(2) == b"m":
                params = [int(p) for p in m.group(1).split(b";") if p] or [0]
                self.test.assertTrue(set(params) <= SGR_ALLOWED, "SGR %r" % params)
            if m.group(3) is not None:
                self.test.assertEqual(self.answer, CTERM_DA, "palette sequence to a plain terminal")
            if m.group(4) is not None:
                self.test.assertTrue(self.answer == CTERM_DA or self.on_pty,
                                     "the cursor hidden on a plain terminal")
            i = m.end()
        self.pending = data[i:]

    def pump(self, seconds=0.05):
        return super().pump(seconds)

    def until(self, what, predicate, seconds=20):
        self.test.assertTrue(self.wait_for(predicate, seconds),
                             "never came: " + what + "\n" + "\n".join(self.screen.display))

    def text(self, row, col, length):
        return self.screen.display[row][col:col + length]

    def cell(self, row, col):
        return self.screen.buffer[row][col]

    def menu_bar_row(self):
        """The entry's row that shows the bar as it ends its fade: white on red."""
        for row in range(7, 18):
            c = self.cell(row, 5)
            if c.bg == "red" and c.fg == "white" and c.bold:
                return row
        return None

    def end(self, seconds=20):
        return self.finish(seconds)

    def cleanup(self):
        if not self.ended():
            self.kill()
        self.close()
        if self.own_folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def open_article(self):
        self.until("the main menu", lambda: self.menu_bar_row() == 7)
        self.send(b"\r")
        self.until("an article's header", lambda: "Lines:" in "".join(self.screen.display[:5]))

    def extract(self, name):
        self.send(b"X")
        self.until("the eXtract prompt", lambda: "name" in self.screen.display[23].lower())
        self.send(name + b"\r")


class DoorCalls(unittest.TestCase):
    def call(self, **kw):
        caller = Caller(self, **kw)
        self.addCleanup(caller.cleanup)
        return caller

    def read_the_magazine(self, caller):
        caller.until("the main menu", lambda: caller.menu_bar_row() == 7 and
                     caller.text(7, 3, 18) == "News from the prez")
        bar = caller.cell(7, 5)
        self.assertEqual((bar.fg, bar.bold), ("white", True), "white on red")
        self.assertTrue(caller.screen.display[0].startswith("\u2584" * 20),
                        "the bottom-right cell written without scrolling the screen")
        self.assertNotEqual(caller.cell(8, 5).bg, "red")
        caller.send(b"\x1b[B")
        caller.until("the bar on entry 2", lambda: caller.menu_bar_row() == 8)
        caller.send(b"\r")
        caller.until("an article's header", lambda: "Lines:" in "".join(caller.screen.display[:5]))
        caller.send(b"\x1b[U")  # PgDn as BBS terminals send it
        caller.until("the status row's percent", lambda: "%" in caller.screen.display[23])
        caller.send(b"\x1b")
        caller.until("the menu again, entry 2", lambda: caller.menu_bar_row() == 8)
        caller.send(b"\x1b")
        caller.until("the closing line", lambda: "thanks for reading" in caller.screen.display[0])
        self.assertEqual(caller.end(), 0, caller.stderr)

    def test_a_caller_on_standard_input_and_output_reads_the_magazine(self):
        self.read_the_magazine(self.call(link="stdio"))

    def test_a_caller_over_a_telnet_connection_reads_the_magazine(self):
        caller = self.call(link="tcp")
        self.read_the_magazine(caller)

    def test_a_caller_who_answers_only_the_first_query_reaches_the_menu(self):
        # The frames after it are never confirmed: their answers count as lost.
        caller = self.call(answers=1)
        caller.until("the main menu", lambda: caller.menu_bar_row() == 7 and
                     caller.text(7, 3, 18) == "News from the prez")
        caller.send(b"\x1b")
        caller.until("the closing line", lambda: "thanks for reading" in caller.screen.display[0])
        self.assertEqual(caller.end(), 0, caller.stderr)

    def test_a_cterm_terminal_fades_through_its_palette(self):
        caller = self.call(answer=CTERM_DA)
        caller.until("the main menu", lambda: caller.menu_bar_row() == 7)
        self.assertIn(b"\x1b]4;", caller.wire)
        caller.send(b"\x1b")
        caller.until("the closing line", lambda: "thanks for reading" in caller.screen.display[0])
        self.assertEqual(caller.end(), 0, caller.stderr)
        self.assertTrue(caller.wire.rstrip().endswith(b"\x1b]104\x1b\\") or
                        b"\x1b]104\x1b\\" in caller.wire[-200:], "the caller's palette given back")

    def test_the_callers_time_ends_the_session_with_a_notice(self):
        name = "../../etc/" + "\x01\x1b[2J" + "Z" * 200
        caller = self.call(drop=door32(name=name, minutes="1"))
        code = caller.end()
        self.assertEqual(code, 0, caller.stderr)
        notice = caller.screen.display[24]
        self.assertIn("Your time is up, ../../etc/[2J" + "Z" * 27 + ". Back", notice)
        self.assertEqual(sorted(os.listdir(caller.folder)),
                         ["DOOR32.SYS", "gmag06-1.dat", "gmag06-2.dat", "nodes"])

    def test_a_caller_idle_too_long_is_ended(self):
        caller = self.call(env={"DOSHOST_DOOR_IDLE": "1"})
        self.assertEqual(caller.end(), 0, caller.stderr)
        self.assertIn("No key for 1 minute", caller.screen.display[24])

    def test_a_dropped_connection_ends_the_door_as_a_hang_up(self):
        caller = self.call()
        caller.until("the main menu", lambda: caller.menu_bar_row() == 7)
        caller.send(b"\r")  # the fade to the article begins
        caller.pump()
        caller.sock.shutdown(socket.SHUT_RDWR)
        caller.closed = True
        self.assertEqual(caller.proc.wait(timeout=20), 129)

    def test_extract_sends_the_article_by_zmodem_under_a_plain_name(self):
        if not shutil.which("rz"):
            self.skipTest("lrzsz is not installed")
        caller = self.call()
        caller.until("the main menu", lambda: caller.menu_bar_row() == 7)
        caller.send(b"\r")
        caller.until("an article's header", lambda: "Lines:" in "".join(caller.screen.display[:5]))
        caller.send(b"X")
        caller.until("the eXtract prompt", lambda: "name" in caller.screen.display[23].lower())
        caller.send(b"../../../tmp/evil\x01/prez.txt\r")
        # The terminal program sees the transfer start and receives the file.
        caller.until("the transfer's start", lambda: b"**\x18B00" in caller.wire)
        inbox = os.path.join(caller.folder, "inbox")
        os.mkdir(inbox)
        rz = subprocess.Popen(["rz", "--binary", "--quiet"], cwd=inbox, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE)
        start = caller.wire.index(b"**\x18B00")
        rz.stdin.write(caller.wire[start:])
        rz.stdin.flush()
        os.set_blocking(rz.stdout.fileno(), False)
        give_up = time.time() + 30
        while rz.poll() is None and time.time() < give_up:
            ready, _, _ = select.select([caller.sock, rz.stdout], [], [], 0.05)
            if caller.sock in ready:
                data = caller.sock.recv(65536)
                if not data:
                    break
                try:
                    rz.stdin.write(data)
                    rz.stdin.flush()
                except BrokenPipeError:
                    break  # rz has the file and has ended meanwhile
            if rz.stdout in ready:
                data = rz.stdout.read() or b""
                caller.send(data)
        self.assertEqual(rz.wait(timeout=10), 0)
        got = os.listdir(inbox)
        self.assertEqual(got, ["tmpevilprez.txt"], "the name cut to a plain one")
        with open(os.path.join(inbox, got[0]), "rb") as f:
            article = f.read()
        self.assertIn(b"\r\n", article)
        self.assertNotIn(b"|0", article, "colour codes taken out")
        self.assertFalse(os.path.exists("/tmp/evil"))
        node = os.path.join(caller.folder, "nodes", "node2")
        self.assertIn(got[0], os.listdir(node), "written in the node's own folder")

    def test_a_silent_caller_is_ended_at_the_limits_on_the_real_clock(self):
        # The real clock: DOOR.SYS's seconds left, and an idle limit in seconds.
        # Both end while the door waits at the menu for a key that never comes.
        # The menu comes after about 7 s; the limits leave room for a busy machine.
        timed = self.call(drop=door_sys(seconds="20"), drop_name="DOOR.SYS",
                          env={"DOSHOST_DOOR_CLOCK": ""})
        idle = self.call(env={"DOSHOST_DOOR_CLOCK": "", "DOSHOST_DOOR_IDLE": "20s"})
        start = time.time()
        for caller in (timed, idle):
            caller.until("the main menu", lambda: caller.menu_bar_row() == 7, seconds=19)
        for caller, notice in ((timed, "Your time is up, Jane Doe."),
                               (idle, "No key for 20 seconds.")):
            self.assertEqual(caller.end(seconds=30), 0, caller.stderr)
            self.assertIn(notice, caller.screen.display[24])
        self.assertGreater(time.time() - start, 19, "not before the limit")

    def test_the_magazines_own_file_names_are_refused_on_a_node(self):
        caller = self.call()
        caller.open_article()
        caller.extract(b"GMAG06-1.DAT")
        caller.until("the refusal", lambda: "magazine's own file" in caller.screen.display[23])
        caller.send(b" ")
        caller.extract(b"Plasma.Img")
        caller.until("the refusal", lambda: "magazine's own file" in caller.screen.display[23])
        caller.send(b" \x1b\x1b")
        self.assertEqual(caller.end(), 0, caller.stderr)
        node = os.path.join(caller.folder, "nodes", "node2")
        self.assertEqual([n for n in os.listdir(node) if not n.startswith(".")], [])
        self.assertNotIn(b"**\x18B00", caller.wire, "no transfer began")

    def start_transfer(self, name):
        """A call at an article whose extract under `name` has begun its transfer."""
        if not shutil.which("sz"):
            self.skipTest("lrzsz is not installed")
        caller = self.call()
        caller.open_article()
        caller.extract(name)
        caller.until("the transfer's start", lambda: b"**\x18B00" in caller.wire)
        return caller

    def test_a_terminal_without_zmodem_is_told_so(self):
        caller = self.start_transfer(b"--help")
        caller.until("the notice", lambda: "Your terminal did not start the download"
                     in caller.screen.display[23], seconds=30)
        self.assertNotIn("successfully", caller.screen.display[23])
        self.assertNotIn(b"Usage", caller.wire, "the name reached sz as an option")
        caller.send(b" \x1b\x1b")
        self.assertEqual(caller.end(), 0, caller.stderr)

    def test_sigterm_during_a_transfer_ends_the_door_and_sz(self):
        caller = self.start_transfer(b"prez.txt")
        with open("/proc/%d/task/%d/children" % (caller.proc.pid, caller.proc.pid)) as f:
            children = [int(p) for p in f.read().split()]
        self.assertEqual(len(children), 1, "sz runs")
        caller.proc.send_signal(signal.SIGTERM)
        self.assertEqual(caller.proc.wait(timeout=10), 128 + signal.SIGTERM)
        self.assertFalse(os.path.exists("/proc/%d/cmdline" % children[0]) and
                         b"sz" in open("/proc/%d/cmdline" % children[0], "rb").read(),
                         "sz left behind")

    def test_a_second_door_on_a_busy_node_says_so_and_ends(self):
        first = self.call()
        first.until("the main menu", lambda: first.menu_bar_row() == 7)
        second = self.call(folder=first.folder)
        self.assertNotEqual(second.end(), 0)
        self.assertIn("in use", second.stderr)
        self.assertIn(b"in use by another caller", second.wire)
        # A door that is killed leaves no lock behind.
        first.proc.kill()
        first.proc.wait()
        third = self.call(folder=first.folder)
        third.until("the main menu", lambda: third.menu_bar_row() == 7)
        third.send(b"\x1b")
        self.assertEqual(third.end(), 0, third.stderr)

    def test_a_pseudo_terminal_is_set_raw_and_given_back(self):
        caller = self.call(link="pty")
        master = os.dup(caller.fd)  # the terminal's modes stay readable after the door's end
        self.addCleanup(os.close, master)
        caller.until("the main menu", lambda: caller.menu_bar_row() == 7)
        caller.send(b"\x1b[B")
        caller.until("the bar on entry 2", lambda: caller.menu_bar_row() == 8)
        self.assertIn(b"\x1b[?25l", caller.wire, "the cursor hidden")
        caller.send(b"\x1b")
        caller.until("the closing line", lambda: "thanks for reading" in caller.screen.display[0])
        self.assertEqual(caller.end(), 0, caller.stderr)
        modes = termios.tcgetattr(master)  # the master's are the terminal's
        self.assertTrue(modes[3] & termios.ECHO and modes[3] & termios.ICANON,
                        "echo and line editing given back")
        # The door's last bytes show the cursor; the terminal's answers to its last
        # queries come after the modes are given back and echo there.
        end = caller.wire.rfind(b"\x1b[?25h")
        self.assertGreater(end, caller.wire.rfind(b"\x1b[?25l"), "the cursor shown again")
        self.assertNotIn(b"^[", caller.wire[:end], "keys echoed back while the door ran")

    def test_floods_end_the_door_at_once_on_sigterm(self):
        # Keys and an endless sequence at full speed, to a door that keeps up.
        for flood in (b"abcdefgh" * 8192, b"\x1b[" + b" " * 65536):
            caller = self.call()
            caller.until("the main menu", lambda: caller.menu_bar_row() == 7)
            caller.sock.setblocking(False)
            give_up = time.time() + 3
            while time.time() < give_up:
                try:
                    caller.sock.send(flood)
                except BlockingIOError:
                    time.sleep(0.001)
                try:
                    caller.sock.recv(1 << 20)
                except BlockingIOError:
                    pass
            caller.proc.send_signal(signal.SIGTERM)
            self.assertEqual(caller.proc.wait(timeout=10), 128 + signal.SIGTERM)

    def test_compression_from_the_caller_is_a_protocol_fault(self):
        import zlib
        caller = self.call(link="tcp")
        caller.until("the main menu", lambda: caller.menu_bar_row() == 7)
        caller.sock.sendall(b"\xff\xfa\x56\xff\xf0" + zlib.compress(b"x" * (1 << 24), 9))
        self.assertEqual(caller.end(), 129)
        self.assertIn("compression", caller.stderr)

    def test_damaged_or_missing_drop_files_say_why_and_end(self):
        for drop, says in ((b"2\r\n", "lines"), (door32(comm="1"), "serial"),
                           (door32(minutes="soon"), "minutes left")):
            folder = tempfile.mkdtemp(prefix="door-drop-")
            self.addCleanup(shutil.rmtree, folder, True)
            with open(os.path.join(folder, "DOOR32.SYS"), "wb") as f:
                f.write(drop)
            env = dict(os.environ, DOSHOST="door", DOSHOST_DROPFILE="DOOR32.SYS")
            run = subprocess.run([os.path.join(RELEASE, "glixmag")], cwd=folder, env=env,
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn(says, run.stderr.decode())
        for name, value in (("DOSHOST_DOOR_PORT", "99999"), ("DOSHOST_DOOR_PORT", "23x"),
                            ("DOSHOST_DOOR_IDLE", "0"), ("DOSHOST_DOOR_IDLE", "soon")):
            env = dict(os.environ, DOSHOST="door", DOSHOST_DROPFILE="nowhere/DOOR.SYS")
        run = subprocess.run([os.path.join(RELEASE, "glixmag")], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=20)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("cannot open", run.stderr.decode())


if __name__ == "__main__":
    unittest.main()
