"""The harness: ratios taken within pairs, runs interleaved after the warm-up,
the one output format with its goals, failing programs and peak RSS."""
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../bench/lib"))
import harness  # noqa: E402


class RatioSummary(unittest.TestCase):
    # Program and baseline seconds of four pairs. Within the pairs the ratios are
    # 1, 3, 0.5 and 2; the ratio of the medians (2.5 / 1.5) or of the minima (1)
    # is not a ratio any pair saw.
    PROGRAM = [1.0, 3.0, 2.0, 4.0]
    BASELINE = [1.0, 1.0, 4.0, 2.0]

    def test_ratios_are_taken_within_each_pair(self):
        s = harness.summary(harness.pair_ratios(self.PROGRAM, self.BASELINE))
        self.assertEqual((s.min, s.median, s.max, s.n), (0.5, 1.5, 3.0, 4))

    def test_pairs_must_match(self):
        with self.assertRaises(harness.BenchError):
            harness.pair_ratios(self.PROGRAM, self.BASELINE[:3])
        with self.assertRaises(harness.BenchError):
            harness.pair_differences(self.PROGRAM, self.BASELINE[:3])

    def test_differences_are_taken_within_each_pair(self):
        # 0, 2, -2 and 2: the difference of the medians (2.5 - 1.5) is none of them
        s = harness.summary(harness.pair_differences(self.PROGRAM, self.BASELINE))
        self.assertEqual((s.min, s.median, s.max, s.n), (-2.0, 1.0, 2.0, 4))

    def test_lines(self):
        cases = [
            (("topstats 10k vs cat", harness.pair_ratios(self.PROGRAM, self.BASELINE), "ratio",
              harness.at_most(1.1)),
             "topstats 10k vs cat: min 0.50 / median 1.50 / max 3.00 ratio (n=4)"
             "  goal <= 1.10 over"),
            (("r", [1.02, 0.98, 1.05], "ratio", harness.at_most(1.1)),
             "r: min 0.98 / median 1.02 / max 1.05 ratio (n=3)  goal <= 1.10 ok"),
            (("bar move", [102, 100, 134, 102], "bytes", None),
             "bar move: min 100 / median 102 / max 134 bytes (n=4)"),
            (("fade", [909.4, 924.2, 927.9], "ms", harness.about(914.3, 14.3, " ms")),
             "fade: min 909 / median 924 / max 928 ms (n=3)  goal 914 +/- 14.3 ms ok"),
            (("fade", [850.0, 870.0], "ms", harness.about(914.3, 14.3, " ms")),
             "fade: min 850 / median 860 / max 870 ms (n=2)  goal 914 +/- 14.3 ms under"),
            (("fade", [990.0], "ms", harness.about(914.3, 14.3, " ms")),
             "fade: min 990 / median 990 / max 990 ms (n=1)  goal 914 +/- 14.3 ms over"),
            (("idle", [0.462, 0.51, 0.492], "% of one core", None),
             "idle: min 0.462 / median 0.492 / max 0.510 % of one core (n=3)"),
        ]
        for args, expected in cases:
            with self.subTest(expected):
                self.assertEqual(harness.line(*args), expected)


class Runs(unittest.TestCase):
    def test_program_and_baseline_take_turns_after_the_warm_up(self):
        log = []

        def run(name):
            log.append(name)
            return len(log)
        a, b = harness.interleave(lambda: run("A"), lambda: run("B"), pairs=3, warmup=1)
        self.assertEqual("".join(log), "ABABABAB")
        self.assertEqual((a, b), ([3, 5, 7], [4, 6, 8]))

    def test_a_program_that_fails_stops_the_benchmark(self):
        with self.assertRaises(harness.BenchError):
            harness.run_timed(["sh", "-c", "exit 0"], ["sh", "-c", "exit 3"])
        harness.run_timed(["sh", "-c", "exit 3"], expect=3)

    @unittest.skipUnless(os.access(harness.GNU_TIME, os.X_OK), "GNU time is not installed")
    def test_peak_rss_is_the_programs_own(self):
        # This process holds 64 MB; a small program started from it must not show it
        # (the kernel counts the forked copy's pages until the exec).
        ballast = bytearray(64 << 20)
        ballast[::4096] = b"x" * len(ballast[::4096])
        small = harness.peak_rss_kb(["true"])
        touch_96_mb = "b = bytearray(96 << 20); b[::4096] = b'x' * len(b[::4096])"
        big = harness.peak_rss_kb([sys.executable, "-c", touch_96_mb])
        self.assertLess(small, 32 << 10)
        self.assertGreater(big, 96 << 10)
        del ballast


if __name__ == "__main__":
    unittest.main()
