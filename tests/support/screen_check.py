"""The checks shared by the tests that play a program in a terminal and hold
its screens against the headless host's dumps: the terminals (environment
and answers) and a cell-by-cell comparison, colours to within the path's
palette."""
import os

import played_terminal as pt

# An xterm's palette as it answers: distinct from the DAC's colours, so that a
# slot not given back shows.
XTERM_PALETTE = [(i * 0x010203 + 0x204060) & 0xFFFFFF for i in range(256)]

CASES = {
    # name: environment, how the terminal answers, how colours are checked
    "truecolor": (dict(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8"), {}, "rgb"),
    "truecolor-slow": (dict(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8"),
                       dict(link_bits_per_s=1000000), "rgb"),
    "256": (dict(TERM="xterm-256color", LANG="C.UTF-8"), {}, "256"),
    "xterm-palette": (dict(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8"),
                      dict(palette=XTERM_PALETTE), "slots"),
    "linux": (dict(TERM="linux", LANG="C.UTF-8"), dict(da_reply=b"\x1b[?6c", meta_state=None),
              "console"),
    "vt100": (dict(TERM="vt100", LANG="C.UTF-8"), dict(da_reply=b"\x1b[?1;2c", meta_state=None),
              "mono"),
    "ascii": (dict(TERM="xterm-256color", LANG="C"), {}, "256"),
}

def environment(extra):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DOSHOST", "LC_", "LANG", "COLORTERM", "TERM"))}
    env["SDL_AUDIODRIVER"] = "dummy"
    env.update(extra)
    return env


def read_dump(path):
    """(glyph rows, attribute rows) of a headless dump."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    glyphs = lines[:25]
    attrs = [[int(row[2 * x:2 * x + 2], 16) for x in range(80)] for row in lines[26:51]]
    return glyphs, attrs


def is_blank(ch):
    return ch in (" ", "\u00a0", "")


def ascii_ok(want, got):
    """The ASCII rendering: one printable character a cell, the same for ASCII
    text, a line or corner for a box line, a block character for a block."""
    if not (" " <= got <= "~"):
        return False
    if " " <= want <= "~":
        return got == want
    if "\u2500" <= want <= "\u257f":
        return got in "+-|="
    if "\u2580" <= want <= "\u259f" or want == "\u25a0":
        return got in "#_[]\".:%*"
    return is_blank(want) == is_blank(got)


def colour_of(term, name, kind, bold):
    """The RGB a pyte colour shows as on the path, or None if it cannot say."""
    if name == "default":
        return None
    if kind == "rgb":
        return int(name, 16)
    if kind == "256":
        return pt.xterm256_rgb(int(name[1:]))
    if kind == "slots":
        return term.slots[int(name[1:])]
    if kind == "console":
        ansi = pt.ANSI_NAMES.index(name)
        return term.console[ansi + (8 if bold else 0)]
    return None


def near(a, b, tolerance):
    return all(abs((a >> s & 255) - (b >> s & 255)) <= tolerance for s in (16, 8, 0))


def check_screen(term, dump, kind, ascii, what, fail):
    """Compares the played screen with a headless dump cell by cell; `fail`
    is told about each of the first five cells that differ, and their number."""
    glyphs, attrs = read_dump(dump)
    bad = 0
    for y in range(25):
        for x in range(80):
            want, a = glyphs[y][x], attrs[y][x]
            cell = term.screen.buffer[y][x]
            got = cell.data
            fg, bg = a & 15, a >> 4 & 7
            if want == "\u2580" and got == "\u2584":  # the same, drawn the other way up
                cell = cell._replace(data=want, fg=cell.bg, bg=cell.fg)
                got = want
            problem = None
            if kind == "mono":
                if cell.reverse != (bg != 0):
                    problem = "reverse %s" % cell.reverse
                elif not cell.reverse and not is_blank(want) and fg != 0:
                    if got != want:
                        problem = "glyph %r" % got
                    elif cell.bold != (fg >= 9):
                        problem = "bold %s" % cell.bold
                elif not cell.reverse and fg == 0 and not is_blank(got):
                    problem = "black on black shown as %r" % got
            else:
                if ascii and not ascii_ok(want, got):
                    problem = "glyph %r" % got
                if not ascii and got != want and not (is_blank(want) and is_blank(got)):
                    problem = "glyph %r" % got
                tolerance = 0 if kind in ("rgb", "slots", "console") else 24
                shown_bg = colour_of(term, cell.bg, kind, False)
                if shown_bg is None or not near(shown_bg, pt.PC_RGB[bg], tolerance):
                    problem = "background %s" % cell.bg
                if not is_blank(want):
                    shown_fg = colour_of(term, cell.fg, kind, cell.bold)
                    if shown_fg is None or not near(shown_fg, pt.PC_RGB[fg], tolerance):
                        problem = "foreground %s bold %s" % (cell.fg, cell.bold)
            if problem:
                bad += 1
                if bad <= 5:
                    fail("%s: row %d column %d (%r in %02X): %s" % (what, y + 1, x + 1, want, a,
                                                                      problem))
    if bad > 5:
        fail("%s: %d cells in all" % (what, bad))
