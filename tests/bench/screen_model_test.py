"""The screen model follows what the terminal host writes: cursor moves, colours,
UTF-8 glyphs, clearing; keyboard-protocol and mode sequences change nothing."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../bench/lib"))
from screen_model import Screen  # noqa: E402

RED, GREY, BLACK = 0xAA0000, 0xAAAAAA, 0x000000


class ScreenModel(unittest.TestCase):
    # (bytes written, cells written, [(row, col, glyph, fg, bg, blink), ...])
    CASES = [
        (b"\x1b[3;5Hab", 2, [(2, 4, "a", None, None, False), (2, 5, "b", None, None, False)]),
        (b"\x1b[Hx\x1b[3Cy\r\nz", 3, [(0, 0, "x", None, None, False),
                                       (0, 4, "y", None, None, False),
                                       (1, 0, "z", None, None, False)]),
        (b"\x1b[0;38;2;170;0;0;48;2;170;170;170mQ\x1b[38;2;0;0;0mR", 2,
         [(0, 0, "Q", RED, GREY, False), (0, 1, "R", BLACK, GREY, False)]),
        (b"\x1b[0;5;38;5;9;48;5;1m\xe2\x96\x80\xe2\x94\x80", 2,
         [(0, 0, "\u2580", 0x1000009, 0x1000001, True),
          (0, 1, "\u2500", 0x1000009, 0x1000001, True)]),
        (b"\x1b[48;2;170;0;0m\x1b[>4;1m\x1b[?25l\x1b[1 q\x1b[>3uS", 1,
         [(0, 0, "S", None, RED, False)]),
        (b"\x1b[0;1;34;41mA\x1b[40;30mB", 2,
         [(0, 0, "A", 0x2000004, 0x2000001, False), (0, 1, "B", 0, 0, False)]),
        (b"junk\x1b[0m\x1b[H\x1b[2J", 4, [(0, 0, " ", None, None, False)]),
    ]

    def test_cells_after_each_sequence(self):
        for data, written, cells in self.CASES:
            with self.subTest(data=data):
                s = Screen(30, 100)
                self.assertEqual(s.feed(data), written)
                for row, col, ch, fg, bg, blink in cells:
                    c = s.cells[row][col]
                    self.assertEqual((c.ch, c.fg, c.bg, c.blink), (ch, fg, bg, blink))

    def test_find_gives_row_and_column(self):
        s = Screen(30, 100)
        s.feed(b"\x1b[12;3H       Quit!        ")
        self.assertEqual(s.find("Quit!"), (11, 9))
        self.assertIsNone(s.find("eXtract"))


if __name__ == "__main__":
    unittest.main()
