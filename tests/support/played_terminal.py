"""The played terminal of the tests and the benchmarks: a program on a
pseudo-terminal (a terminal of this machine) or on a socket (a BBS caller's
terminal: the door's standard input and output, or a TCP connection the door
makes, with telnet), whose output goes through a small parser of the palette
sequences and then into a screen model (pyte).

pyte (Debian's python3-pyte) emulates the screen but takes no palette: the
parser here keeps the palette slots that OSC 4 (xterm), OSC 104 and the Linux
console's ESC ] P and ESC ] R set, and feeds pyte everything else but the
questions and keyboard modes, which pyte would misread. It answers the
questions as the terminal it plays would: the device attributes (after each
frame too, or only the first few: `answers`), the palette's slots, xterm's
metaSendsEscape mode, and where asked to, the number of sixel colour registers,
which it also lets the program set (XTSMGRAPHICS). Each device attributes query ends a frame; the palette
as it stood then is kept. It reads as fast as the program writes, or at a
link's pace (`read_rate`, bytes a second).
"""
import os
import re
import select
import signal
import socket
import struct
import subprocess
import fcntl
import termios
import time

import pyte

from as_job import run_as_job

IAC = 0xFF

ROWS, COLS = 30, 100

# The PC's 16 text colours in their standard form.
PC_RGB = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
# ANSI colour names as pyte gives them, in ANSI order, and the PC colour of each.
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
# The console's slot (ANSI order, bright ones 8 on) of each PC colour.
LINUX_SLOT_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]


def xterm256_rgb(n):
    """xterm's standard colour of a 256-colour index (16..255)."""
    if n >= 232:
        v = 8 + 10 * (n - 232)
        return v << 16 | v << 8 | v
    levels = [0, 95, 135, 175, 215, 255]
    n -= 16
    return levels[n // 36] << 16 | levels[n // 6 % 6] << 8 | levels[n % 6]


class Screen(pyte.Screen):
    """pyte's screen, keeping a 256-colour index as "iN" instead of its colour, so
    that the palette paths can be followed through the slots."""

    def select_graphic_rendition(self, *attrs, private=False):
        rest, fg, bg, i = [], None, None, 0
        while i < len(attrs):
            if attrs[i] in (38, 48) and i + 2 < len(attrs) and attrs[i + 1] == 5:
                if attrs[i] == 38:
                    fg = attrs[i + 2]
                else:
                    bg = attrs[i + 2]
                i += 3
            else:
                rest.append(attrs[i])
                i += 1
        if rest or (fg is None and bg is None):
            super().select_graphic_rendition(*rest)
        if fg is not None:
            self.cursor.attrs = self.cursor.attrs._replace(fg="i%d" % fg)
        if bg is not None:
            self.cursor.attrs = self.cursor.attrs._replace(bg="i%d" % bg)


# What the parser takes out of the stream before pyte sees it.
TOKENS = re.compile(
    rb"\x1b\]P[0-9a-fA-F]{7}"  # the console's palette slot
    rb"|\x1b\]R"  # the console's palette reset
    rb"|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"  # OSC: palette slots, queries, resets
    rb"|\x1b\[c"  # device attributes query: the end of a frame
    rb"|\x1b\[\?\d+\$p"  # DECRQM
    rb"|\x1b\[\?u"  # kitty keyboard flags query
    rb"|\x1b\[\?1;\d+;\d+S"  # XTSMGRAPHICS: the colour registers
    rb"|\x1b\[[<>=][0-9;]*[a-zA-Z]")  # keyboard modes
# The longest token that may be cut off at the end of a read.
LONGEST_OPEN = 4096


def _child_of(pid, timeout_s=5):
    """The one child of a process, once it has started it."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                children = f.read().split()
            if children:
                return int(children[0])
        except OSError:
            pass
        time.sleep(0.01)
    return pid


class PlayedTerminal:
    def __init__(self, argv, cwd, env, da_reply=b"\x1b[?64;1;2;6;22c", palette=None,
                 meta_state=2, job_control=False, link="pty", answers=None, read_rate=None,
                 encoding="utf-8", on_bytes=None, rows=ROWS, cols=COLS, screen=True,
                 link_bits_per_s=None, registers=None):
        """palette: the slots (256 RGB values) a terminal answers with, or None for
        one that does not answer the palette query. The console's palette, which
        cannot be read, starts as PC_RGB in ANSI order. job_control: the program
        runs as a shell's job (a process group of its own in the foreground, its
        parent waiting), so that a stop signal stops it. link: "pty", "stdio" (a
        socket as the program's standard input and output) or "tcp" (a
        connection the program makes to DOSHOST_DOOR_PORT, with telnet).
        answers: how many device attributes queries are answered (None: all).
        encoding: of the program's text ("cp437" for a BBS caller). on_bytes:
        called with each piece of output (telnet taken out) before the screen
        takes it. rows, cols: the terminal's size. screen: False for a
        terminal that only answers (a benchmark's, which reads megabytes a
        second). link_bits_per_s: the output is read at once (so the writer
        never blocks, as with sshd) and reaches the terminal at this rate.
        registers: the sixel colour registers the terminal has at the start
        (its default), or None for one that does not answer XTSMGRAPHICS."""
        self.da_reply, self.answer_palette, self.meta_state = da_reply, palette, meta_state
        self.registers_initial = self.registers = registers
        self.answers, self.read_rate, self.on_bytes = answers, read_rate, on_bytes
        self.initial = list(palette) if palette else [0] * 256
        self.slots = list(self.initial)
        self.console_initial = [PC_RGB[PC_OF_ANSI[i % 8] + (8 if i >= 8 else 0)]
                                for i in range(16)]
        self.console = list(self.console_initial)
        self.slots_set = set()  # xterm slots set since the start
        self.console_set = set()  # console slots set since the start
        self.frames = []  # (xterm slots, console slots) at each frame's end
        self.raw = b""  # everything the program wrote (telnet taken out)
        self.queries = 0
        self.screen = Screen(cols, rows)
        self.closed = False
        self.modelled = screen
        self.link_bits = link_bits_per_s
        self._transit = []  # (time read, bytes) the modelled link has not delivered yet
        self._free_at = 0.0  # when the link has delivered what it was given
        self.received = 0  # bytes read (the benchmarks' terminal keeps no more)
        self._tail = b""  # the end of the last read, where a query may begin
        if not screen:
            self._show = lambda data: None
        elif encoding == "utf-8":
            self.stream = pyte.ByteStream(self.screen)
            self._show = self.stream.feed
        else:
            self.stream = pyte.Stream(self.screen)
            self._show = lambda data: self.stream.feed(data.decode(encoding))
        self._pending = b""
        self.exit_code = None
        self.stderr = ""
        self.telnet = link == "tcp"
        self.proc = None
        self.started = self.last_read_at = time.monotonic()
        if link != "pty":
            self._start_on_socket(argv, cwd, env, link)
            return
        self.pid, self.fd = os.forkpty()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
                os.chdir(cwd)
                if job_control:
                    run_as_job(argv, env)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.program = self.pid
        if job_control:
            self.program = _child_of(self.pid)

    def _start_on_socket(self, argv, cwd, env, link):
        env = dict(env)
        if link == "tcp":
            server = socket.socket()
            server.bind(("127.0.0.1", 0))
            server.listen(1)
            env["DOSHOST_DOOR_PORT"] = str(server.getsockname()[1])
            self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            server.settimeout(10)
            try:
                self.sock, _ = server.accept()
            finally:
                server.close()
        else:
            self.sock, theirs = socket.socketpair()
            self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=theirs, stdout=theirs,
                                         stderr=subprocess.PIPE)
            theirs.close()
        self.pid = self.program = self.proc.pid
        self.fd = self.sock.fileno()

    def type(self, data):
        """Sends keys (or answers) to the program."""
        if self.fd is None:
            return
        try:
            if self.proc is None:
                os.write(self.fd, data)
            else:
                self.sock.sendall(data.replace(b"\xff", b"\xff\xff") if self.telnet else data)
        except OSError:
            pass  # the program has gone

    send = type

    def signal(self, sig):
        os.kill(self.program, sig)

    def pump(self, seconds):
        """Reads for this long; true if anything came."""
        deadline, got = time.monotonic() + seconds, False
        while True:
            now = time.monotonic()
            left = deadline - now
            if left <= 0:
                return got
            due = None
            if self._transit:
                got |= self._deliver_due()
                due = self._next_delivery() if self._transit else None
            if self.fd is None:
                if due is None:
                    return got
                time.sleep(max(0, min(left, due - now)))
                continue
            if self._allowed() <= 0:
                time.sleep(min(left, 0.005))
                continue
            wait = left if due is None else max(0, min(left, due - now))
            ready, _, _ = select.select([self.fd], [], [], wait)
            if ready:
                got |= self._read()

    def _next_delivery(self):
        arrived, data = self._transit[0]
        return max(self._free_at, arrived) + min(len(data), 512) * 8 / self.link_bits

    def _deliver_due(self):
        """Hands the terminal what the modelled link has delivered by now."""
        delivered = False
        while self._transit and self._next_delivery() <= time.monotonic():
            done = self._next_delivery()
            arrived, data = self._transit[0]
            self._take(data[:512], done)
            self._free_at = done
            delivered = True
            if len(data) > 512:
                self._transit[0] = (arrived, data[512:])
            else:
                self._transit.pop(0)
        return delivered

    def wait_for(self, predicate, timeout_s):
        """Reads until the predicate holds; false if the time ran out first."""
        deadline = time.monotonic() + timeout_s
        while not predicate():
            if time.monotonic() >= deadline or (self.fd is None and not self._transit):
                return predicate()
            self.pump(0.05)
        return True

    def until_quiet(self, quiet_s, timeout_s):
        """Reads until nothing has come for quiet_s; false if that took too long."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if not self.pump(quiet_s):
                return True
        return False

    def until_text(self, text, timeout_s):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if any(text in line for line in self.screen.display):
                return True
            self.pump(0.05)
        return False

    def ended(self):
        """Whether the program has ended (its exit code is then kept)."""
        if self.exit_code is not None:
            return True
        if self.proc is not None:
            if self.proc.poll() is None:
                return False
            self.exit_code = self.proc.returncode
            return True
        pid, status = os.waitpid(self.pid, os.WNOHANG)
        if pid != self.pid:
            return False
        self.exit_code = os.waitstatus_to_exitcode(status)
        return True

    def finish(self, timeout_s=10):
        """Reads the rest until the program ends; its exit code, or None."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            self.pump(0.05)
            if not self.ended():
                continue
            self.pump(0.2)
            if self.proc is not None:
                self.stderr = self.proc.stderr.read().decode("latin-1") if self.proc.stderr else ""
                self._close()
            self._show(self._pending)
            self._pending = b""
            return self.exit_code
        return None

    def used_slots(self):
        """The palette slots the screen's cells show: xterm's from the 256-colour
        indices, the console's from the ANSI colours and bold."""
        xterm, console = set(), set()
        for row in self.screen.buffer.values():
            for cell in row.values():
                for name, front in ((cell.fg, True), (cell.bg, False)):
                    if front and cell.data in (" ", "\u00a0"):
                        continue
                    if name.startswith("i"):
                        xterm.add(int(name[1:]))
                    elif name in ANSI_NAMES:
                        console.add(ANSI_NAMES.index(name) + (8 if front and cell.bold else 0))
        return xterm, console

    def colour_of(self, name, front, bold):
        """The RGB a cell's colour shows as in xterm with the slots as they are now;
        None for the terminal's default."""
        if name.startswith("i"):
            return self.slots[int(name[1:])]
        if name in ANSI_NAMES:
            return self.slots[ANSI_NAMES.index(name) + (8 if front and bold else 0)]
        if len(name) == 6:
            try:
                return int(name, 16)
            except ValueError:
                pass
        return None

    def seen_colours(self):
        """Each cell as it looks: (row, column) -> (character, foreground or None
        for a blank, background), with xterm's palette slots as they are now."""
        seen = {}
        for y, row in self.screen.buffer.items():
            for x, cell in row.items():
                blank = cell.data in (" ", "\u00a0")
                fg = None if blank else self.colour_of(cell.fg, True, cell.bold)
                seen[(y, x)] = (cell.data, fg, self.colour_of(cell.bg, False, False))
        return seen

    def kill(self):
        for pid in {self.program, self.pid}:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        try:
            if self.proc is not None:
                self.proc.wait()
                if self.proc.stderr:
                    self.proc.stderr.close()
            else:
                os.waitpid(self.pid, 0)
        except OSError:
            pass
        self._close()

    def _allowed(self):
        """How many bytes the link lets through now."""
        if not self.read_rate:
            return 65536
        return min(65536,
                   int((time.monotonic() - self.started) * self.read_rate) - self.received)

    def close(self):
        """Lets go of the link and the program's error output."""
        self._close()
        if self.proc is not None and self.proc.stderr:
            self.proc.stderr.close()

    def _close(self):
        if self.fd is None:
            return
        if self.proc is None:
            os.close(self.fd)
        else:
            self.sock.close()
        self.fd = None
        self.closed = True

    def _read(self):
        try:
            data = os.read(self.fd, self._allowed()) if self.proc is None else \
                self.sock.recv(self._allowed())
        except OSError:
            data = b""
        if not data:
            self._close()
            return False
        if self.telnet:
            data = self._untelnet(data)
        if self.link_bits:
            self._transit.append((time.monotonic(), data))
            return False
        self._take(data, time.monotonic())
        return True

    def _take(self, data, at):
        """The terminal takes bytes (at the monotonic time `at`)."""
        self.last_read_at = at
        self.received += len(data)
        if self.on_bytes:
            self.on_bytes(data)
        if not self.modelled:
            # Only the device attributes queries are answered, at any rate.
            seen = self._tail + data
            for _ in range(seen.count(b"\x1b[c")):
                self._token(b"\x1b[c")
            if self.answer_palette and b"\x1b]4;0;?" in seen:
                self.type(b"".join(b"\x1b]4;%d;rgb:%04x/%04x/%04x\x1b\\" % (
                    n, (c >> 16) * 0x101, (c >> 8 & 255) * 0x101, (c & 255) * 0x101)
                    for n, c in enumerate(self.answer_palette)))
            # What may hold the start of a question cut by the read, and no
            # question already answered.
            ends = [len(seen) - 6] + [seen.rfind(q) + len(q) for q in (b"\x1b[c", b"\x1b]4;0;?")
                                      if q in seen]
            self._tail = seen[max(ends):]
            return
        self.raw += data
        self._feed(data)

    def _untelnet(self, data):
        """The bytes without the door's telnet negotiation (IAC verb option),
        IAC IAC as one 255."""
        out, i = bytearray(), 0
        while i < len(data):
            if data[i] != IAC:
                out.append(data[i])
                i += 1
            elif i + 1 < len(data) and data[i + 1] == IAC:
                out.append(IAC)
                i += 2
            else:
                i += 3
        return bytes(out)

    def _feed(self, data):
        buf = self._pending + data
        at = 0
        for m in TOKENS.finditer(buf):
            self._show(buf[at:m.start()])
            self._token(m.group())
            at = m.end()
        rest = buf[at:]
        # A token cut off by the end of the read waits for the rest.
        cut = rest.rfind(b"\x1b")
        if cut >= 0 and len(rest) - cut < LONGEST_OPEN:
            self._show(rest[:cut])
            self._pending = rest[cut:]
        else:
            self._show(rest)
            self._pending = b""

    def _token(self, t):
        if t == b"\x1b[c":
            self.queries += 1
            if self.answers is None or self.queries <= self.answers:
                self.type(self.da_reply)
            if self.modelled:
                self.frames.append((list(self.slots), list(self.console)))
        elif t.startswith(b"\x1b]P"):
            self.console[int(t[3:4], 16)] = int(t[4:10], 16)
            self.console_set.add(int(t[3:4], 16))
        elif t == b"\x1b]R":
            self.console = list(self.console_initial)
        elif t.startswith(b"\x1b]4;"):
            body = t[4:].rstrip(b"\x07").rstrip(b"\x1b\\").split(b";")
            for slot, colour in zip(body[0::2], body[1::2]):
                n = int(slot)
                if colour == b"?":
                    if self.answer_palette:
                        c = self.answer_palette[n]
                        self.type(b"\x1b]4;%d;rgb:%04x/%04x/%04x\x1b\\" % (
                            n, (c >> 16) * 0x101, (c >> 8 & 255) * 0x101, (c & 255) * 0x101))
                    continue
                r, g, b = (int(x, 16) for x in colour[4:].split(b"/"))
                digits = len(colour[4:].split(b"/")[0])
                scale = lambda v: v if digits == 2 else v >> 8 if digits == 4 else v * 17
                self.slots[n] = scale(r) << 16 | scale(g) << 8 | scale(b)
                self.slots_set.add(n)
        elif t.startswith(b"\x1b]104"):
            body = t[5:].rstrip(b"\x07").rstrip(b"\x1b\\").split(b";")
            for slot in [int(x) for x in body if x] or range(256):
                self.slots[slot] = self.initial[slot]
        elif t.endswith(b"S") and t.startswith(b"\x1b[?1;"):
            if self.registers is None:
                return
            action, value = (int(x) for x in t[5:-1].split(b";"))
            if action == 2:
                self.registers = self.registers_initial
            elif action == 3 and 1 < value <= 1024:
                self.registers = value
            elif action != 1:
                self.type(b"\x1b[?1;3;0S")
                return
            self.type(b"\x1b[?1;0;%dS" % self.registers)
        elif t.endswith(b"$p") and self.meta_state is not None:
            self.type(b"\x1b[?%s;%d$y" % (t[3:-2], self.meta_state))
