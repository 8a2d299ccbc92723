"""Palette ramps, ordered dithering and the lettering shared by both pictures."""

import glyphs
from bmp import WIDTH, HEIGHT

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def ramp(palette, first, count, stops):
    """Entries first..first+count-1 run through the (position 0-1, (r, g, b)) stops."""
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0.0
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                u = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                palette[first + i] = tuple(int(round(a + (b - a) * u)) for a, b in zip(c0, c1))
                break


def dither(x, y, t, first, count):
    """Index into a ramp for a level t of 0-1, ordered-dithered between its entries."""
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    level = t * (count - 1) + (BAYER4[y & 3][x & 3] + 0.5) / 16 - 0.5
    i = int(level + 0.5)
    return first + (0 if i < 0 else count - 1 if i >= count else i)


def stamp_mask(rows, scale):
    """The set pixels of a glyph block scaled up: a set of (x, y)."""
    out = set()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "#":
                for dy in range(scale):
                    for dx in range(scale):
                        out.add((x * scale + dx, y * scale + dy))
    return out


def draw_lettering(pixels, rows, scale, left, top, first, count, outline=0, shadow=None,
                   bevel=3, mirror_line=0.55, outline_width=1):
    """Letters in a metal ramp: a bright upper half and a dark-to-bright lower half
    meeting at a horizon line, lit edges top-left, dark edges bottom-right, an
    outline of outline_width pixels and an optional drop shadow (dx, dy, index)."""
    mask = stamp_mask(rows, scale)
    height = len(rows) * scale
    if shadow:
        sdx, sdy, sidx = shadow
        for (x, y) in mask:
            px, py = left + x + sdx, top + y + sdy
            if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                pixels[py * WIDTH + px] = sidx
    reach = range(-outline_width, outline_width + 1)
    for (x, y) in mask:
        for dx in reach:
            for dy in reach:
                if (x + dx, y + dy) not in mask:
                    px, py = left + x + dx, top + y + dy
                    if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                        pixels[py * WIDTH + px] = outline
    for (x, y) in mask:
        # The letter's own height sets the metal's gradient.
        v = y / max(1, height - 1)
        if v < mirror_line:
            t = 1.0 - 0.55 * (v / mirror_line)
        else:
            t = 0.15 + 0.75 * ((v - mirror_line) / (1 - mirror_line))
        lit = any((x - k, y - k) not in mask for k in range(1, bevel + 1))
        dark = any((x + k, y + k) not in mask for k in range(1, bevel + 1))
        if lit and not dark:
            t = min(1.0, t + 0.35)
        elif dark and not lit:
            t = max(0.0, t - 0.3)
        px, py = left + x, top + y
        if 0 <= px < WIDTH and 0 <= py < HEIGHT:
            pixels[py * WIDTH + px] = dither(px, py, t, first, count)


def logo_size(scale):
    rows = glyphs.logo_rows()
    return len(rows[0]) * scale, len(rows) * scale


def draw_signature(pixels, left, top, colour, shadow):
    """The artist's signature in one colour with a drop shadow one pixel down
    and right (signature_size() tells its size)."""
    rows = glyphs.signature_rows()
    for (dx, dy, index) in ((1, 1, shadow), (0, 0, colour)):
        for (x, y) in stamp_mask(rows, 1):
            px, py = left + x + dx, top + y + dy
            if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                pixels[py * WIDTH + px] = index


def signature_size():
    rows = glyphs.signature_rows()
    return len(rows[0]), len(rows)
