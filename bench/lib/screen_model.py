"""A small terminal screen model: enough of a terminal to follow what the terminal
host writes (cursor moves, colours, UTF-8 text, clearing), so that a benchmark can
tell which screen a frame shows. Colours are kept as written: 0xRRGGBB for 24-bit
colour, 0x1000000 + n for a 256-colour index, None for the terminal's default.
"""
from dataclasses import dataclass


@dataclass
class Cell:
    ch: str = " "
    fg: object = None
    bg: object = None
    blink: bool = False


class Screen:
    def __init__(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.cells = [[Cell() for _ in range(cols)] for _ in range(rows)]
        self.row = self.col = 0
        self.fg = self.bg = None
        self.blink = False
        self._text = b""  # an incomplete UTF-8 character

    def text(self, row):
        return "".join(c.ch for c in self.cells[row])

    def find(self, text):
        """(row, column) of the first place the text shows, or None."""
        for r in range(self.rows):
            c = self.text(r).find(text)
            if c >= 0:
                return r, c
        return None

    def feed(self, data):
        """Applies the bytes; returns how many cells they wrote."""
        written = 0
        i, n = 0, len(data)
        while i < n:
            b = data[i]
            if b == 0x1B and i + 1 < n and data[i + 1] == ord("["):
                j = i + 2
                while j < n and not 0x40 <= data[j] <= 0x7E:
                    j += 1
                if j >= n:
                    break  # an unfinished sequence: written frames end with complete ones
                self._control(data[i + 2:j].decode("ascii", "replace"), chr(data[j]))
                i = j + 1
            elif b == 0x1B:
                i += 2
            elif b == 0x0D:
                self.col = 0
                i += 1
            elif b == 0x0A:
                self.row = min(self.row + 1, self.rows - 1)
                i += 1
            elif b < 0x20:
                i += 1
            else:
                j = i + 1
                while j < n and data[j] >= 0x80 and (data[j] & 0xC0) == 0x80:
                    j += 1
                self._put(data[i:j].decode("utf-8", "replace"))
                written += 1
                i = j
        return written

    def _put(self, ch):
        if self.col >= self.cols:  # the pending wrap after the last column
            self.col = 0
            self.row = min(self.row + 1, self.rows - 1)
        self.cells[self.row][self.col] = Cell(ch, self.fg, self.bg, self.blink)
        self.col += 1

    def _control(self, params, final):
        if params[:1] in ("?", ">", "<", "=") or params.endswith(" "):
            return  # private modes, keyboard protocols, cursor shape
        nums = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else []
        if final == "H":
            self.row = min(max((nums[0] if nums else 1) - 1, 0), self.rows - 1)
            self.col = min(max((nums[1] if len(nums) > 1 else 1) - 1, 0), self.cols - 1)
        elif final == "C":
            self.col = min(self.col + max(nums[0] if nums else 1, 1), self.cols - 1)
        elif final == "J" and nums[:1] == [2]:
            self.cells = [[Cell(" ", None, self.bg) for _ in range(self.cols)]
                          for _ in range(self.rows)]
        elif final == "m":
            self._sgr(nums or [0])

    def _sgr(self, nums):
        k = 0
        while k < len(nums):
            p = nums[k]
            if p == 0:
                self.fg = self.bg = None
                self.blink = False
            elif p == 5:
                self.blink = True
            elif p == 25:
                self.blink = False
            elif p in (38, 48):
                if nums[k + 1:k + 2] == [2] and k + 4 < len(nums):
                    colour = (nums[k + 2] << 16) | (nums[k + 3] << 8) | nums[k + 4]
                    k += 4
                elif nums[k + 1:k + 2] == [5] and k + 2 < len(nums):
                    colour = 0x1000000 + nums[k + 2]
                    k += 2
                else:
                    colour = None
                if p == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            elif 30 <= p <= 37 or 40 <= p <= 47:
                # The eight ANSI colours: black as 0, the others apart from any RGB.
                colour = 0 if p % 10 == 0 else 0x2000000 + p % 10
                if p < 40:
                    self.fg = colour
                else:
                    self.bg = colour
            elif p == 39:
                self.fg = None
            elif p == 49:
                self.bg = None
            k += 1
