"""One call to the magazine as a BBS door, for the door benchmarks: the door
started in a folder of its own with a DOOR32.SYS, the caller's end a socket
(the door's standard input and output, or a telnet connection the door makes
to a port of ours), and what the kernel says of the door's memory and time.

    call = DoorCall(release, link="stdio" | "tcp", node=1)
    call.read_until_menu()        # answers the door's queries as it reads
    call.peak_kb(), call.rss_kb(), call.pss_kb(), call.cpu_s()
    call.sigterm_ms()             # SIGTERM, then the time until the door has gone
"""
import os
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from harness import BenchError

DA_QUERY = b"\x1b[c"
PLAIN_DA = b"\x1b[?1;0c"
MENU_TEXT = b"News from the prez"


class DoorError(BenchError):
    """The door did not do what a benchmark waited for."""


def door32(node, minutes=30):
    lines = ["0", "0", "38400", "BBS", "1", "Caller", "c", "30", str(minutes), "1", str(node)]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


class DoorCall:
    def __init__(self, release, link="stdio", node=1, folder=None, virtual=False):
        self.own_folder = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="door-bench-")
        for name in ("gmag06-1.dat", "gmag06-2.dat"):
            if not os.path.exists(os.path.join(self.folder, name)):
                shutil.copy(os.path.join(release, name), self.folder)
        os.makedirs(os.path.join(self.folder, "drop%d" % node), exist_ok=True)
        drop = os.path.join("drop%d" % node, "DOOR32.SYS")
        with open(os.path.join(self.folder, drop), "wb") as f:
            f.write(door32(node))
        env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
        env.update(DOSHOST="door", DOSHOST_DROPFILE=drop, DOSHOST_SEED="1",
                   SDL_AUDIODRIVER="dummy")
        if virtual:
            env["DOSHOST_DOOR_CLOCK"] = "virtual"
        program = os.path.join(release, "glixmag")
        self.start = time.time()
        if link == "tcp":
            server = socket.socket()
            server.bind(("127.0.0.1", 0))
            server.listen(1)
            env["DOSHOST_DOOR_PORT"] = str(server.getsockname()[1])
            self.proc = subprocess.Popen([program], cwd=self.folder, env=env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE)
            server.settimeout(20)
            self.sock, _ = server.accept()
            server.close()
        else:
            self.sock, theirs = socket.socketpair()
            self.proc = subprocess.Popen([program], cwd=self.folder, env=env, stdin=theirs,
                                         stdout=theirs, stderr=subprocess.PIPE)
            theirs.close()
        self.got = b""
        self.last_byte_at = self.start
        self.peak = 0

    def take(self, data):
        """What came from the door: kept, and its queries answered."""
        self.got += data
        self.last_byte_at = time.time()
        if DA_QUERY in data:
            self.sock.sendall(PLAIN_DA * data.count(DA_QUERY))

    def read_until_menu(self, quiet_s=1.5, limit_s=60):
        give_up = time.time() + limit_s
        while time.time() < give_up:
            ready, _, _ = select.select([self.sock], [], [], 0.05)
            if ready:
                data = self.sock.recv(65536)
                if not data:
                    raise DoorError("the door hung up before its menu")
                self.take(data)
            elif MENU_TEXT in self.got and time.time() - self.last_byte_at > quiet_s:
                return self.last_byte_at - self.start
        raise DoorError("the door did not settle at its menu")

    def status(self, field):
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def peak_kb(self):
        """The door's peak resident memory so far (VmHWM), kept past its end."""
        self.peak = max(self.peak, self.status("VmHWM"))
        return self.peak

    def rss_kb(self):
        return self.status("VmRSS")

    def pss_kb(self):
        try:
            with open("/proc/%d/smaps_rollup" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def cpu_s(self):
        try:
            with open("/proc/%d/stat" % self.proc.pid) as f:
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

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.sock.close()
        if self.proc.stderr:
            self.proc.stderr.close()
        if self.own_folder:
            shutil.rmtree(self.folder, ignore_errors=True)
