#!/usr/bin/env python3
"""The door under a hostile caller's floods, each sent to a door waiting at its
main menu: the door's peak memory (VmHWM) while it lasts, and then the time
from SIGTERM until the door has gone.

  - compression: a telnet caller starts a zlib stream (IAC SB COMPRESS2 IAC SE)
    the door never agreed to, and sends 200 MB of zeros compressed (about 200
    kB); the door ends the call as a protocol fault (the time until it has
    gone stands in for the SIGTERM time);
  - plain keys: up to 50 MB of letters on standard input, as fast as the door
    takes them, the door's output read;
  - option requests: a telnet caller sends requests (IAC DO, IAC WILL) for up
    to 100 MB and never reads the answers;
  - an endless escape sequence ("ESC [" and then blanks) trickled at 800 kB/s
    for FLOOD_S seconds, the door's output read; then Esc, and the time until
    the magazine's closing screen shows (Esc at the menu ends the magazine)
    and the door's CPU time over the trickle.

    bench/door_floods.py BUILD_DIR      (BENCH_FLOOD_RUNS: runs of each, 3)
"""
import os
import select
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import harness  # noqa: E402
from door_call import DoorCall, DoorError  # noqa: E402

RUNS = max(int(os.environ.get("BENCH_FLOOD_RUNS", "3")), 1)
FLOOD_S = 10.0
CLOSING_TEXT = b"thanks for reading"


def pump(call, flood, limit_bytes, limit_s, rate=None, read=True):
    """Sends `flood` over and over (at most `rate` bytes a second), reading the
    door's output where `read`; returns the bytes sent."""
    call.sock.setblocking(False)
    sent, start = 0, time.time()
    while sent < limit_bytes and time.time() - start < limit_s:
        if rate and sent > (time.time() - start) * rate:
            time.sleep(0.001)
        else:
            try:
                sent += call.sock.send(flood)
            except BlockingIOError:
                select.select([], [call.sock], [], 0.01)
        if read:
            try:
                data = call.sock.recv(1 << 20)
                if not data:
                    break
                call.take(data)
            except BlockingIOError:
                pass
        call.peak_kb()
    call.sock.setblocking(True)
    return sent


def compression(release):
    call = DoorCall(release, link="tcp")
    try:
        call.read_until_menu()
        bomb = zlib.compress(b"\0" * (200 << 20), 9)
        start = time.time()
        call.sock.sendall(b"\xff\xfa\x56\xff\xf0" + bomb)
        while call.proc.poll() is None and time.time() - start < 120:
            call.peak_kb()
            time.sleep(0.002)
        if call.proc.poll() != 129:
            raise DoorError("compression did not end the call as a fault: %r" % call.proc.poll())
        return call.peak, (time.time() - start) * 1000, len(bomb)
    finally:
        call.cleanup()


def keys(release):
    call = DoorCall(release)
    try:
        call.read_until_menu()
        start = time.time()
        sent = pump(call, b"abcdefghijklmnopqrstuvwxyz" * 2521, 50 << 20, 60)
        rate = sent / (1 << 20) / (time.time() - start)
        return call.peak_kb(), call.sigterm_ms(), sent, rate
    finally:
        call.cleanup()


def options(release):
    call = DoorCall(release, link="tcp")
    try:
        call.read_until_menu()
        asks = b"\xff\xfd\x18\xff\xfb\x1f\xff\xfd\x27\xff\xfb\x18" * 5462
        sent = pump(call, asks, 100 << 20, 30, read=False)
        return call.peak_kb(), call.sigterm_ms(), sent
    finally:
        call.cleanup()


def endless_sequence(release):
    call = DoorCall(release)
    try:
        call.read_until_menu()
        call.sock.sendall(b"\x1b[")
        cpu_before = call.cpu_s()
        sent = pump(call, b" " * 8192, 1 << 40, FLOOD_S, rate=800 * 1024)
        cpu = call.cpu_s() - cpu_before
        call.got = b""
        esc_at = time.time()
        call.sock.sendall(b"\x1b")
        while CLOSING_TEXT not in call.got and time.time() - esc_at < 60:
            ready, _, _ = select.select([call.sock], [], [], 0.05)
            if ready:
                data = call.sock.recv(65536)
                if not data:
                    break
                call.take(data)
        if CLOSING_TEXT not in call.got:
            raise DoorError("Esc after the trickle did not end the magazine")
        esc_ms = (time.time() - esc_at) * 1000
        return call.peak_kb(), call.sigterm_ms(), sent, esc_ms, cpu
    finally:
        call.cleanup()


def main():
    release = os.path.join(harness.build_dir(), "release")
    runs = {name: [] for name in ("compression", "keys", "options", "sequence")}
    for _ in range(RUNS):
        runs["compression"].append(compression(release))
        runs["keys"].append(keys(release))
        runs["options"].append(options(release))
        runs["sequence"].append(endless_sequence(release))
    c = runs["compression"]
    harness.figure("door flood, compression (%d kB zlib of 200 MB): peak memory" %
                   (c[0][2] // 1024), [r[0] for r in c], "kB")
    harness.figure("door flood, compression: until the door has gone", [r[1] for r in c], "ms",
                   goal=harness.at_most(1000))
    for key, what in (("keys", "plain keys"), ("options", "option requests, never read")):
        r = runs[key]
        mb = sorted(x[2] for x in r)[len(r) // 2] / (1 << 20)
        harness.figure("door flood, %s (%.0f MB sent): peak memory" % (what, mb),
                       [x[0] for x in r], "kB")
        harness.figure("door flood, %s: SIGTERM to exit" % what, [x[1] for x in r], "ms",
                       goal=harness.at_most(1000))
    harness.figure("door flood, plain keys: taken at", [x[3] for x in runs["keys"]], "MB/s")
    s = runs["sequence"]
    harness.figure("door flood, endless sequence at 800 kB/s for %.0f s: peak memory" % FLOOD_S,
                   [x[0] for x in s], "kB")
    harness.figure("door flood, endless sequence: CPU over the trickle", [x[4] for x in s], "s")
    harness.figure("door flood, endless sequence: Esc after it to the closing screen",
                   [x[3] for x in s], "ms")
    harness.figure("door flood, endless sequence: SIGTERM to exit", [x[1] for x in s], "ms",
                   goal=harness.at_most(1000))


if __name__ == "__main__":
    try:
        main()
    except harness.BenchError as e:
        harness.note(str(e))
        sys.exit(1)
