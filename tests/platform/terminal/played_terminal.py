"""A terminal played by a test: a program on a pseudo-terminal whose output goes
through a small parser of the palette sequences and then into pyte.

pyte (Debian's python3-pyte) emulates the screen but takes no palette: the
parser here keeps the palette slots that OSC 4 (xterm), OSC 104 and the Linux
console's ESC ] P and ESC ] R set, and feeds pyte everything else but the
questions and keyboard modes, which pyte would misread. It answers the
questions as the terminal it plays would: the device attributes (after each
frame too), the palette's slots, xterm's metaSendsEscape mode. Each device
attributes query ends a frame; the palette as it stood then is kept.
"""
import os
import re
import select
import signal
import struct
import fcntl
import termios
import time

import pyte

from as_job import run_as_job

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
                 meta_state=2, job_control=False):
        """palette: the slots (256 RGB values) a terminal answers with, or None for
        one that does not answer the palette query. The console's palette, which
        cannot be read, starts as PC_RGB in ANSI order. job_control: the program
        runs as a shell's job (a process group of its own in the foreground, its
        parent waiting), so that a stop signal stops it."""
        self.da_reply, self.answer_palette, self.meta_state = da_reply, palette, meta_state
        self.initial = list(palette) if palette else [0] * 256
        self.slots = list(self.initial)
        self.console_initial = [PC_RGB[PC_OF_ANSI[i % 8] + (8 if i >= 8 else 0)]
                                for i in range(16)]
        self.console = list(self.console_initial)
        self.slots_set = set()  # xterm slots set since the start
        self.console_set = set()  # console slots set since the start
        self.frames = []  # (xterm slots, console slots) at each frame's end
        self.raw = b""  # everything the program wrote
        self.queries = 0
        self.screen = Screen(COLS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self._pending = b""
        self.exit_code = None
        self.pid, self.fd = os.forkpty()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
                os.chdir(cwd)
                if job_control:
                    run_as_job(argv, env)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.program = self.pid
        if job_control:
            self.program = _child_of(self.pid)

    def type(self, data):
        os.write(self.fd, data)

    def signal(self, sig):
        os.kill(self.program, sig)

    def pump(self, seconds):
        """Reads for this long; true if anything came."""
        deadline, got = time.monotonic() + seconds, False
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or self.fd is None:
                return got
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                got |= self._read()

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

    def finish(self, timeout_s=10):
        """Reads the rest until the program ends; its exit code, or None."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            self.pump(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.pump(0.2)
                self.stream.feed(self._pending)
                self._pending = b""
                self.exit_code = os.waitstatus_to_exitcode(status)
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
            os.waitpid(self.pid, 0)
        except OSError:
            pass

    def _read(self):
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            os.close(self.fd)
            self.fd = None
            return False
        self.raw += data
        self._feed(data)
        return True

    def _feed(self, data):
        buf = self._pending + data
        at = 0
        for m in TOKENS.finditer(buf):
            self.stream.feed(buf[at:m.start()])
            self._token(m.group())
            at = m.end()
        rest = buf[at:]
        # A token cut off by the end of the read waits for the rest.
        cut = rest.rfind(b"\x1b")
        if cut >= 0 and len(rest) - cut < LONGEST_OPEN:
            self.stream.feed(rest[:cut])
            self._pending = rest[cut:]
        else:
            self.stream.feed(rest)
            self._pending = b""

    def _token(self, t):
        if t == b"\x1b[c":
            self.queries += 1
            self.type(self.da_reply)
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
        elif t.endswith(b"$p") and self.meta_state is not None:
            self.type(b"\x1b[?%s;%d$y" % (t[3:-2], self.meta_state))
