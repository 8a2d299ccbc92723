"""Picture 2: a ringed gas giant rising over a starfield, copper bars at the
top and the bottom, a chrome logo and the issue."""

import math
import random

import glyphs
import paint
from bmp import WIDTH, HEIGHT

SPACE, SPACE_N = 16, 32       # the haze of the sky, black .. violet
PLANET, PLANET_N = 48, 64     # night side .. lit cloud tops
RING, RING_N = 112, 32
STAR, STAR_N = 144, 16
COPPER_1, COPPER_2, COPPER_N = 160, 176, 16
LOGO, LOGO_N = 192, 40
ISSUE, ISSUE_N = 232, 24
SHADOW = 1

CX, CY, R = 205.0, 128.0, 62.0      # the planet on the screen
TILT = 0.32                          # ring ellipse: height / width
RING_IN, RING_OUT = 1.35, 2.25       # in planet radii
LIGHT = (-0.62, -0.45, 0.64)         # towards the sun: left, up, out of the screen


def palette():
    pal = [(0, 0, 0)] * 256
    pal[SHADOW] = (0, 0, 0)
    paint.ramp(pal, SPACE, SPACE_N, [(0.0, (0, 0, 4)), (0.6, (22, 6, 48)), (1.0, (70, 20, 100))])
    paint.ramp(pal, PLANET, PLANET_N, [(0.0, (4, 2, 8)), (0.3, (70, 24, 20)), (0.6, (190, 90, 40)),
                                       (0.85, (240, 190, 110)), (1.0, (255, 245, 210))])
    paint.ramp(pal, RING, RING_N, [(0.0, (10, 10, 16)), (0.5, (110, 100, 120)), (1.0, (235, 225, 210))])
    paint.ramp(pal, STAR, STAR_N, [(0.0, (30, 30, 50)), (1.0, (255, 255, 255))])
    paint.ramp(pal, COPPER_1, COPPER_N, [(0.0, (20, 0, 0)), (0.6, (210, 60, 0)), (1.0, (255, 240, 160))])
    paint.ramp(pal, COPPER_2, COPPER_N, [(0.0, (0, 10, 30)), (0.6, (40, 90, 220)), (1.0, (200, 240, 255))])
    paint.ramp(pal, LOGO, LOGO_N, [(0.0, (6, 10, 40)), (0.4, (50, 90, 180)), (0.75, (170, 210, 255)),
                                   (1.0, (255, 255, 255))])
    paint.ramp(pal, ISSUE, ISSUE_N, [(0.0, (40, 10, 0)), (0.5, (230, 140, 20)), (1.0, (255, 255, 200))])
    return pal


def _norm(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


L = _norm(LIGHT)


def _planet_level(x, y):
    """Light on the planet's disc at screen point (x, y), or None off the disc."""
    dx, dy = (x - CX) / R, (y - CY) / R
    rr = dx * dx + dy * dy
    if rr >= 1.0:
        return None
    dz = math.sqrt(1.0 - rr)
    lambert = max(0.0, dx * L[0] + dy * L[1] + dz * L[2])
    # Cloud bands by latitude (the planet leans with its rings), a little turbulence.
    lat = dy - dx * 0.18
    bands = 0.5 + 0.22 * math.sin(lat * 17.0 + math.sin(dx * 5.0) * 0.6) + 0.12 * math.sin(lat * 41.0)
    level = lambert ** 0.8 * (0.55 + 0.5 * bands)
    # The rings' shadow on the clouds: a band just below the equator on the lit side.
    sy = lat + 0.16
    if abs(sy) < 0.05 + 0.03 * dx:
        level *= 0.45
    # A faint limb glow.
    level += 0.05 * (1.0 - dz)
    return min(1.0, level)


def _ring_level(x, y):
    """(level, in front of the planet) for a ring point, or None."""
    dx, dy = (x - CX) / R, (y - CY) / R
    # Rotate a little with the planet's lean, then undo the tilt.
    ux = dx * math.cos(0.18) + dy * math.sin(0.18)
    uy = -dx * math.sin(0.18) + dy * math.cos(0.18)
    vy = uy / TILT
    dist = math.hypot(ux, vy)
    if not RING_IN <= dist <= RING_OUT:
        return None
    u = (dist - RING_IN) / (RING_OUT - RING_IN)
    density = 0.62 + 0.16 * math.sin(u * 31.0) + 0.1 * math.sin(u * 83.0) + 0.08 * math.sin(u * 7.0)
    if 0.58 < u < 0.64:  # a gap in the rings
        density = 0.05
    front = uy > 0
    level = density * (0.5 + 0.5 * max(0.0, -ux * 0.6 + 0.5))
    # The planet's shadow on the rings behind it and to the lower right.
    if not front and ux > 0 and abs(uy) < 1.0:
        level *= 0.3
    return min(1.0, level), front


def _copper(pixels, centre, first):
    half = COPPER_N // 2 + 2
    for y in range(centre - half, centre + half):
        if 0 <= y < HEIGHT:
            level = 1.0 - abs(y - centre + 0.5) / half
            for x in range(WIDTH):
                pixels[y * WIDTH + x] = paint.dither(x, y, level ** 1.3, first, COPPER_N)


def render():
    rnd = random.Random(61996)
    pixels = bytearray(WIDTH * HEIGHT)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            # A faint haze, thicker towards the planet.
            d = math.hypot(x - CX, (y - CY) * 1.3) / 260.0
            haze = max(0.0, 0.55 - d) * 0.9 + 0.08 * (y / HEIGHT)
            pixels[y * WIDTH + x] = paint.dither(x, y, haze, SPACE, SPACE_N)
    for _ in range(420):
        x, y = rnd.randrange(WIDTH), rnd.randrange(HEIGHT)
        b = rnd.random() ** 3
        pixels[y * WIDTH + x] = STAR + int(b * (STAR_N - 1))
        if b > 0.6:  # the bright ones get a small cross
            for sx, sy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if 0 <= x + sx < WIDTH and 0 <= y + sy < HEIGHT:
                    pixels[(y + sy) * WIDTH + x + sx] = STAR + int(b * 7)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            ring = _ring_level(x, y)
            planet = _planet_level(x, y)
            if ring is not None and (ring[1] or planet is None):
                pixels[y * WIDTH + x] = paint.dither(x, y, ring[0], RING, RING_N)
            elif planet is not None:
                pixels[y * WIDTH + x] = paint.dither(x, y, planet, PLANET, PLANET_N)
    _copper(pixels, 10, COPPER_1)
    _copper(pixels, HEIGHT - 10, COPPER_2)
    w, h = paint.logo_size(3)
    paint.draw_lettering(pixels, glyphs.logo_rows(), 3, 14, 28, LOGO, LOGO_N,
                         outline=0, shadow=(3, 3, SHADOW), bevel=2)
    rows = glyphs.text_rows("06/96")
    paint.draw_lettering(pixels, rows, 4, 20, HEIGHT - 7 * 4 - 30, ISSUE, ISSUE_N,
                         outline=0, shadow=(3, 3, SHADOW), bevel=1, outline_width=2)
    # The artist's signature in the bottom right corner, above the copper bar.
    sw, sh = paint.signature_size()
    paint.draw_signature(pixels, WIDTH - sw - 10, HEIGHT - sh - 24, STAR + STAR_N - 4, SHADOW)
    return palette(), pixels
