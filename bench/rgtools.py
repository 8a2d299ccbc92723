#!/usr/bin/env python3
"""topstats and rglist against their floors on made-up user files of 10k, 100k
and 1M records (rgtools/samples/make_users.py), with a warm page cache:

  topstats stats.cfg            vs  cat USERS.DAT >/dev/null
  rglist DIR out head mid foot  vs  cat USERS.DAT >/dev/null;
                                    dd if=out of=copy bs=1M conv=fdatasync

rglist's floor writes the list's bytes to a new file with one fdatasync, as the
lister does before it puts the list in place, so that crash safety is paid on
both sides. Goals: at 1M the ratio, topstats <= 1.05 and rglist <= 1.2; at 10k,
where fixed costs dominate, each within 2 ms of its floor. Each pair is run side
by side (A B A B ...); the tools' own times (which the machine's load moves more
than the ratios) and the peak RSS of each tool at each size, which should not
grow with the file (goal: 1M within 10 % of 10k), are printed too. Both tools run
with output and input redirected, as from a nightly event.

  bench/rgtools.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import harness  # noqa: E402

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [("10k", 10_000), ("100k", 100_000), ("1M", 1_000_000)]
RSS_RUNS = 3
STATS_CFG = "%s\r\nbull\r\n1\r\n0.5\r\n2.5\r\n"  # users directory, bulletin base, three rates


TOPSTATS_FLOOR = "cat USERS.DAT >/dev/null"
RGLIST_FLOOR = "cat USERS.DAT >/dev/null; dd if=out of=copy bs=1M conv=fdatasync"
FIXED_COST_MS = 2  # at the smallest size


def compare(name, size, floor, a, b, ratio_goal):
    """The tool's own times, its ratio to the floor (with the goal at the largest
    size) and, at the smallest, its time over the floor's."""
    ms = [1000 * x for x in a]
    harness.figure("%s %s" % (name, size), ms, "ms")
    harness.ratio("%s %s" % (name, size), floor, a, b,
                  goal=harness.at_most(ratio_goal) if size == SIZES[-1][0] else None)
    if size == SIZES[0][0]:
        harness.difference("%s %s" % (name, size), floor, ms, [1000 * x for x in b], "ms",
                           goal=harness.at_most(FIXED_COST_MS, " ms"))


def make_users(record_bytes, records, path):
    subprocess.check_call([sys.executable, os.path.join(HERE, "rgtools/samples/make_users.py"),
                           "--size", str(record_bytes), "--count", str(records), "--out", path])


def prefix(src, dst, nbytes):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with open(src, "rb") as i, open(dst, "wb") as o:
        while nbytes > 0:
            block = i.read(min(nbytes, 1 << 22))
            o.write(block)
            nbytes -= len(block)


def main():
    release = os.path.join(harness.build_dir(), "release")
    topstats, rglist = os.path.join(release, "topstats"), os.path.join(release, "rglist")
    work = tempfile.mkdtemp(prefix="rgbench.")
    try:
        os.chdir(work)
        largest = SIZES[-1][1]
        harness.note("rgtools: making %d-record user files in %s" % (largest, work))
        make_users(1567, largest, "stats-%s/USERS.DAT" % SIZES[-1][0])
        make_users(512, largest, "list-%s/USERS.DAT" % SIZES[-1][0])
        for name, records in SIZES[:-1]:
            for kind, size in (("stats", 1567), ("list", 512)):
                prefix("%s-%s/USERS.DAT" % (kind, SIZES[-1][0]),
                       "%s-%s/USERS.DAT" % (kind, name), size * records)
        for f in ("listhead.ans", "listmid.ans", "listfoot.ans"):
            shutil.copy(os.path.join(HERE, "rgtools/samples", f), f)

        rss = {}
        for name, _ in SIZES:
            harness.note("rgtools: %s records" % name)
            users = "stats-%s/USERS.DAT" % name
            cfg = "stats-%s.cfg" % name
            with open(cfg, "w", newline="") as f:
                f.write(STATS_CFG % ("stats-" + name))
            top = [topstats, cfg]
            a, b = harness.interleave(lambda: harness.run_timed(top),
                                      lambda: harness.run_timed(["cat", users]))
            compare("topstats", name, TOPSTATS_FLOOR, a, b, 1.05)

            users = "list-%s/USERS.DAT" % name
            out = "users-%s.lst" % name
            lst = [rglist, "list-" + name, out, "listhead.ans", "listmid.ans", "listfoot.ans"]
            copy = ["dd", "if=" + out, "of=copy.lst", "bs=1M", "conv=fdatasync", "status=none"]
            a, b = harness.interleave(lambda: harness.run_timed(lst),
                                      lambda: harness.run_timed(["cat", users], copy))
            compare("rglist", name, RGLIST_FLOOR, a, b, 1.2)

            for tool, argv in (("topstats", top), ("rglist", lst)):
                rss[tool, name] = [harness.peak_rss_kb(argv) for _ in range(RSS_RUNS)]
                harness.figure("%s peak RSS %s" % (tool, name), rss[tool, name], "kB")
            os.remove("copy.lst")
        small, large = SIZES[0][0], SIZES[-1][0]
        for tool in ("topstats", "rglist"):
            harness.ratio("%s peak RSS %s" % (tool, large), small, rss[tool, large],
                          rss[tool, small], goal=harness.at_most(1.1))
    except (harness.BenchError, subprocess.CalledProcessError) as e:
        harness.note("rgtools: not measured: %s" % e)
        return 1
    finally:
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
