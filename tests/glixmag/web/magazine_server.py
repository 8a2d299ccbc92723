"""The web host's server (DOSHOST=web) run from a folder of its own, for the
browser tests and the web benchmark."""
import glob
import os
import shutil
import signal
import subprocess
import tempfile


def stage(release, where):
    """Copies the program and its data files from the release folder."""
    for path in [os.path.join(release, "glixmag")] + glob.glob(os.path.join(release, "gmag06-?.dat")):
        shutil.copy(path, where)


class MagazineServer:
    """The server on an ephemeral loopback port; `settings` are DOSHOST_WEB_* and the like."""

    def __init__(self, folder, **settings):
        env = {k: v for k, v in os.environ.items() if not k.startswith("DOSHOST")}
        env.update(DOSHOST="web", DOSHOST_WEB_ADDRESS="127.0.0.1:0",
                   DOSHOST_WEB_SESSIONS=os.path.join(folder, "sessions"))
        env.update(settings)
        self.proc = subprocess.Popen(["./glixmag"], cwd=folder, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if "http://" not in line:
            self.stop()
            raise RuntimeError("the web server did not start: " + line)
        self.url = line.split("at ", 1)[1].split(" ", 1)[0]
        self.port = int(self.url.rsplit(":", 1)[1].strip("/"))

    def sessions(self):
        """The pids of the server's session processes that are running."""
        found = []
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == self.proc.pid and fields[0] != "Z":
                found.append(int(stat.split("/")[2]))
        return sorted(found)

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()


class StagedServer(MagazineServer):
    """The server in a new folder of its own, staged from the release folder;
    the folder goes when the server stops."""

    def __init__(self, release, prefix, **settings):
        self.folder = tempfile.mkdtemp(prefix=prefix)
        stage(release, self.folder)
        super().__init__(self.folder, **settings)

    def stop(self):
        super().stop()
        shutil.rmtree(self.folder, ignore_errors=True)
