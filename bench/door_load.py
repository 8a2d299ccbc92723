#!/usr/bin/env python3
"""Many callers at once: CALLERS doors (200) started together on nodes 1..N
of one door folder, each caller on the door's standard input and output and
answering the door's queries as it reads; against one caller alone.

  - the time from the start to the main menu fully drawn (the last byte of
    its fade-in), for one caller alone and for each of the many;
  - each door's resident and proportional memory (VmRSS, Pss) at the menu;
  - each door's CPU time from its start to the menu.

    bench/door_load.py BUILD_DIR      (BENCH_DOOR_CALLERS: how many, 200)
"""
import os
import resource
import selectors
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import harness  # noqa: E402
from door_call import DoorCall, DoorError  # noqa: E402

CALLERS = max(int(os.environ.get("BENCH_DOOR_CALLERS", "200")), 2)
QUIET_S = 1.5


def all_to_menu(calls, limit_s=180):
    """Reads every call until each has settled at its menu; the times."""
    sel = selectors.DefaultSelector()
    for call in calls:
        sel.register(call.fd, selectors.EVENT_READ, call)
    settled = {}
    give_up = time.monotonic() + limit_s
    while len(settled) < len(calls) and time.monotonic() < give_up:
        for key, _ in sel.select(0.05):
            key.data.pump(0.001)
            if key.data.closed:
                raise DoorError("a door hung up before its menu")
        for call in calls:
            took = None if call in settled else call.settled(QUIET_S)
            if took is not None:
                settled[call] = took
                sel.unregister(call.fd)
    if len(settled) < len(calls):
        raise DoorError("%d of %d doors never settled at their menu" %
                        (len(calls) - len(settled), len(calls)))
    return [settled[c] for c in calls]


def main():
    release = os.path.join(harness.build_dir(), "release")
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 8 * CALLERS)), hard))
    alone = []
    for _ in range(3):
        call = DoorCall(release)
        try:
            alone.append(call.read_until_menu(QUIET_S) * 1000)
        finally:
            call.cleanup()
    folder = tempfile.mkdtemp(prefix="door-load-")
    calls = []
    try:
        for node in range(1, CALLERS + 1):
            calls.append(DoorCall(release, node=node, folder=folder))
        times = [t * 1000 for t in all_to_menu(calls)]
        rss = [c.rss_kb() for c in calls]
        pss = [c.pss_kb() for c in calls]
        cpu = [c.cpu_s() for c in calls]
    finally:
        for call in calls:
            call.cleanup()
        shutil.rmtree(folder, ignore_errors=True)
    harness.figure("door, one caller alone: start to the menu drawn", alone, "ms")
    harness.figure("door, %d callers at once: start to the menu drawn" % CALLERS, times, "ms")
    median_alone = sorted(alone)[len(alone) // 2]
    harness.figure("door, %d callers at once vs one alone (each over the median alone)" % CALLERS,
                   [t / median_alone for t in times], "ratio")
    harness.figure("door, %d callers at once: resident memory each" % CALLERS, rss, "kB")
    harness.figure("door, %d callers at once: proportional memory each" % CALLERS, pss, "kB")
    harness.figure("door, %d callers at once: CPU to the menu each" % CALLERS, cpu, "s")


if __name__ == "__main__":
    try:
        main()
    except harness.BenchError as e:
        harness.note(str(e))
        sys.exit(1)
