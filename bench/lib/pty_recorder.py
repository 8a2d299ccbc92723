"""A program on the played terminal (tests/support/played_terminal.py) as the
benchmarks record it: every read of the program's output is kept with the
time it came (seconds since the start), the frames are split out of it as
they complete and applied to the benchmarks' screen model (which counts the
cells each frame writes), and the terminal answers as a VT220-class terminal
without the kitty keyboard protocol.
"""
import fcntl
import glob
import os
import struct
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
import played_terminal as pt  # noqa: E402
from frames import FrameSplitter  # noqa: E402
from harness import BenchError, rss_wrapper  # noqa: E402
from screen_model import Screen  # noqa: E402

DEVICE_ATTRIBUTES_REPLY = b"\x1b[?62;22c"  # a VT220-class terminal

KEYS = {"Up": b"\x1b[A", "Down": b"\x1b[B", "Enter": b"\r", "Esc": b"\x1b"}


class PtyProgram(pt.PlayedTerminal):
    """With rss_file, the program runs under GNU time, which writes its peak RSS there."""

    def __init__(self, argv, cwd, env, rows=30, cols=100, rss_file=None):
        self._wrapped = rss_file is not None
        if self._wrapped:
            argv = rss_wrapper(rss_file) + list(argv)
        self.chunks = []  # (time, bytes), as read
        self.cells_written = []  # per frame, cells the frame wrote
        self._splitter = FrameSplitter()
        self._frames_due = []  # frames read but not yet applied to the screen model
        super().__init__(argv, cwd, env, da_reply=DEVICE_ATTRIBUTES_REPLY, meta_state=None,
                         screen=False, on_bytes=self._record, rows=rows, cols=cols)
        self.rows, self.cols = rows, cols
        self.frames = []  # complete frames applied to the screen model, in order
        self.screen = Screen(rows, cols)

    def now(self):
        return time.monotonic() - self.started

    def type(self, key):
        """Types a key (a name of KEYS, or bytes); returns the time it was typed."""
        t = self.now()
        super().type(KEYS.get(key, key) if isinstance(key, str) else key)
        return t

    def resize(self, rows, cols):
        """A new window size: the kernel tells the program with SIGWINCH."""
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.rows, self.cols = rows, cols
        return self.now()

    def pump(self, seconds):
        """Reads whatever comes for this long (less if the program ends)."""
        super().pump(seconds)
        while self._frames_due:
            self._apply()

    def until(self, test, timeout, what):
        """Reads until test(frame) holds for a new frame, the screen model as that
        frame left it; returns the frame. Frames after it wait for the next call."""
        deadline = time.monotonic() + timeout
        while True:
            while self._frames_due:
                frame = self._apply()
                if test(frame):
                    return frame
            left = deadline - time.monotonic()
            if left <= 0 or self.closed:
                raise BenchError("%s: not seen within %.0f s%s" % (
                    what, timeout, " (the program ended)" if self.closed else ""))
            pt.PlayedTerminal.pump(self, min(left, 0.02))

    def _record(self, data):
        t = self.now()
        self.chunks.append((t, data))
        self._frames_due += self._splitter.feed(t, data)

    def _apply(self):
        frame = self._frames_due.pop(0)
        self.screen.feed(frame.loose_before)
        self.cells_written.append(self.screen.feed(frame.data))
        self.frames.append(frame)
        return frame

    def program_pid(self):
        """The program's process id (under GNU time, the one child of time's)."""
        if not self._wrapped:
            return self.pid
        with open("/proc/%d/task/%d/children" % (self.pid, self.pid)) as f:
            children = f.read().split()
        if len(children) != 1:
            raise BenchError("GNU time has %d children, not one" % len(children))
        return int(children[0])

    def cpu_ns(self):
        """CPU time of the program's threads so far (scheduler statistics, in ns),
        as {thread id: ns}."""
        times = {}
        for path in glob.glob("/proc/%d/task/*/schedstat" % self.program_pid()):
            try:
                with open(path) as f:
                    times[path] = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass  # the thread ended meanwhile
        return times

    def finish(self, timeout):
        """Reads the rest until the program ends; returns its exit code."""
        code = super().finish(timeout)
        if code is None:
            self.kill()
            raise BenchError("the program did not end within %.0f s" % timeout)
        self.close()
        return code

    def kill(self):
        """Ends the program (and GNU time over it): the child leads a session and
        process group of its own, which both are in."""
        if self.exit_code is None:
            try:
                os.killpg(self.pid, 9)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        self.close()


def cpu_delta_ns(before, after):
    """CPU used between two cpu_ns() readings, by the threads alive at the second
    (a thread that began in between counts whole)."""
    return sum(ns - before.get(tid, 0) for tid, ns in after.items())
