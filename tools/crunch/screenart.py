"""Reading the magazine's screen art files.

An art file describes the cells of a text screen, 80 columns a row:

    ; comment lines (before the first block only)
    name MainMenuScreen
    [chars]
    one line a screen row, one character a cell (code page 437 glyphs, UTF-8)
    [foreground]
    one line a row, one hex digit 0-F a cell; "." marks a cell that is not drawn
    [background]
    one line a row, one digit a cell: 0-7, or 8-F for background 0-7 blinking

The [chars] block sets the number of rows. A line shorter than 80 columns is
padded: missing characters are blanks, missing foreground digits are "not
drawn", missing background digits are 0. Cells that are not drawn keep what the
screen held before; they may only end a row (the format can skip the rest of a
row, never a cell in the middle of one), and their character must be a blank.
"""

import codecs

COLUMNS = 80

# Code page 437 as the screen shows it: the graphic forms of the control range,
# Python's cp437 codec for the rest.
_CONTROL_GLYPHS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def _glyph_table():
    table = {}
    for code in range(255, 0, -1):
        if code < 32:
            glyph = chr(_CONTROL_GLYPHS[code])
        elif code == 0x7F:
            glyph = "\u2302"
        else:
            glyph = codecs.decode(bytes([code]), "cp437")
        table[glyph] = code
    table[" "] = 0x20
    return table


UNICODE_TO_CP437 = _glyph_table()


class ArtError(Exception):
    pass


class Art:
    """name, rows, and cells[row][col] = (char, attr) or None when not drawn."""

    def __init__(self, name, cells):
        self.name = name
        self.cells = cells

    @property
    def rows(self):
        return len(self.cells)


def _cell_attr(fg, bg, where):
    if fg == ".":
        return None
    try:
        f = int(fg, 16)
        b = int(bg, 16)
    except ValueError:
        raise ArtError(f"{where}: bad colour digits {fg!r} {bg!r}")
    return f | ((b & 7) << 4) | (0x80 if b >= 8 else 0)


def parse(text, source="<art>"):
    name = None
    blocks = {}
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        if line in ("[chars]", "[foreground]", "[background]"):
            current = line[1:-1]
            if current in blocks:
                raise ArtError(f"{source}:{number}: block {line} given twice")
            blocks[current] = []
            continue
        if current is None:
            if line.startswith(";") or not line.strip():
                continue
            key, _, value = line.partition(" ")
            if key == "name":
                name = value.strip()
                continue
            raise ArtError(f"{source}:{number}: unknown line before the blocks")
        blocks[current].append((number, line))
    if name is None:
        raise ArtError(f"{source}: no name line")
    for block in ("chars", "foreground", "background"):
        if block not in blocks:
            raise ArtError(f"{source}: block [{block}] missing")
    chars = blocks["chars"]
    for block in ("foreground", "background"):
        # Trailing empty lines of a colour block are padding.
        rows = blocks[block]
        while len(rows) > len(chars) and not rows[-1][1].strip():
            rows.pop()
        if len(rows) > len(chars):
            raise ArtError(f"{source}: [{block}] has more rows than [chars]")
    cells = []
    for r, (number, line) in enumerate(chars):
        fg_line = blocks["foreground"][r][1] if r < len(blocks["foreground"]) else ""
        bg_line = blocks["background"][r][1] if r < len(blocks["background"]) else ""
        for what, l in (("chars", line), ("foreground", fg_line), ("background", bg_line)):
            if len(l) > COLUMNS:
                raise ArtError(f"{source}: row {r + 1} of [{what}] is longer than {COLUMNS}")
        row = []
        undrawn_seen = False
        for c in range(COLUMNS):
            where = f"{source}: row {r + 1}, column {c + 1}"
            glyph = line[c] if c < len(line) else " "
            fg = fg_line[c] if c < len(fg_line) else "."
            bg = bg_line[c] if c < len(bg_line) else "0"
            attr = _cell_attr(fg, bg, where)
            if attr is None:
                if glyph != " ":
                    raise ArtError(f"{where}: a cell that is not drawn holds {glyph!r}")
                undrawn_seen = True
                row.append(None)
                continue
            if undrawn_seen:
                raise ArtError(f"{where}: drawn cell after a cell that is not drawn")
            if glyph not in UNICODE_TO_CP437:
                raise ArtError(f"{where}: {glyph!r} is not in code page 437")
            row.append((UNICODE_TO_CP437[glyph], attr))
        cells.append(row)
    return Art(name, cells)


def load(path):
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), path)
