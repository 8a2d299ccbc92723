"""Pixel lettering for the splash pictures: the magazine's logo letters and the
issue digits, one string a pixel row, "#" set."""


def _pad(rows, top=0, height=14):
    width = max(len(r) for r in rows)
    out = [" " * width] * top + [r.ljust(width) for r in rows]
    return out + [" " * width] * (height - len(out))


# "GLiXmag": capitals 12 pixels high, lower case on the same base line, the g's
# tail below it.
LOGO_LETTERS = [
    _pad([" ###### ", "########", "##    ##", "##      ", "##      ", "##  ####",
          "##  ####", "##    ##", "##    ##", "##    ##", "########", " ###### "]),
    _pad(["##     "] * 10 + ["#######"] * 2),
    _pad(["##", "##", "  ", "  "] + ["##"] * 8),
    _pad(["##    ##", "##    ##", " ##  ## ", " ##  ## ", "  ####  ", "   ##   ",
          "   ##   ", "  ####  ", " ##  ## ", " ##  ## ", "##    ##", "##    ##"]),
    _pad(["####### ", "########", "## ## ##", "## ## ##", "## ## ##", "## ## ##",
          "## ## ##", "## ## ##"], 4),
    _pad([" ##### ", "     ##", " ######", "##   ##", "##   ##", "##   ##", "#######",
          " ### ##"], 4),
    _pad([" ######", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", " ######",
          "     ##", "     ##", "###### "], 4),
]

# The issue digits, 7 pixels high; a plain 0, so that "06/96" cannot read as
# a slashed zero beside the slash.
DIGITS = {
    "0": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "6": ["  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "],
    "/": ["    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "],
}


def join(letters, gap=1):
    """The letters side by side: a list of pixel rows."""
    height = len(letters[0])
    rows = [""] * height
    for n, letter in enumerate(letters):
        if n:
            rows = [r + " " * gap for r in rows]
        rows = [r + l for r, l in zip(rows, letter)]
    return rows


def logo_rows():
    return join(LOGO_LETTERS)


def text_rows(text):
    return join([DIGITS[c] for c in text])


# The artist's signature: small letters, 6 pixels high (the lower case ones
# 4), a pixel apart.
SIGNATURE = {
    "f": [" ##", "#  ", "###", "#  ", "#  ", "#  "],
    "e": ["   ", "   ", " # ", "###", "#  ", " ##"],
    "n": ["   ", "   ", "## ", "# #", "# #", "# #"],
    "w": ["     ", "     ", "#   #", "#   #", "# # #", " # # "],
    "i": ["#", " ", "#", "#", "#", "#"],
    "c": ["   ", "   ", " ##", "#  ", "#  ", " ##"],
    "k": ["#  ", "#  ", "# #", "## ", "# #", "# #"],
}


def signature_rows(text="fenwick"):
    return join([SIGNATURE[c] for c in text])
