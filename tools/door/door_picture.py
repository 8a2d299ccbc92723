#!/usr/bin/env python3
"""The magazine's main menu as a BBS caller sees it, from the bytes a caller
receives through the door, drawn by ansilove:

    tools/door/door_picture.py RELEASE_DIR OUT.png

The door runs on its virtual clock for a caller on its standard input and
output; the bytes up to the end of the menu's fade-in (the door's device
attribute queries taken out) are the ANSI picture.
"""
import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

release, out_png = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
folder = tempfile.mkdtemp(prefix="door-picture-")
try:
    for name in ("gmag06-1.dat", "gmag06-2.dat"):
        shutil.copy(os.path.join(release, name), folder)
    with open(os.path.join(folder, "DOOR32.SYS"), "w", newline="") as f:
        f.write("\r\n".join(["0", "0", "38400", "BBS", "1", "Caller", "caller", "30", "30",
                             "1", "1"]) + "\r\n")
    env = dict(os.environ, DOSHOST="door", DOSHOST_DROPFILE="DOOR32.SYS",
               DOSHOST_DOOR_CLOCK="virtual", DOSHOST_SEED="1")
    ours, theirs = socket.socketpair()
    door = subprocess.Popen([os.path.join(release, "glixmag")], cwd=folder, env=env,
                            stdin=theirs, stdout=theirs, stderr=subprocess.DEVNULL)
    theirs.close()
    got = b""
    quiet_since = None
    give_up = time.time() + 30
    while time.time() < give_up:
        ready, _, _ = select.select([ours], [], [], 0.05)
        if ready:
            data = ours.recv(65536)
            if not data:
                break
            got += data
            ours.sendall(b"\x1b[?1;0c" * data.count(b"\x1b[c"))
            quiet_since = None
        elif b"News from the prez" in got:
            quiet_since = quiet_since or time.time()
            if time.time() - quiet_since > 1.0:  # the fade-in has ended
                break
    ours.sendall(b"\x1b")
    door.wait(timeout=30)
    ansi = os.path.join(folder, "menu.ans")
    with open(ansi, "wb") as f:
        f.write(got.replace(b"\x1b[c", b""))
    subprocess.run(["ansilove", "-q", "-c", "80", "-o", out_png, ansi], check=True,
                   stdout=subprocess.DEVNULL)
finally:
    shutil.rmtree(folder, ignore_errors=True)
