"""Picture 1: a mirror sphere resting on an endless checkerboard under a sunset
sky, lit from the low sun on the left, with its highlight on that side and its
long shadow falling to the right; copper bars behind the logo, the issue in the
corner in the logo's gold."""

import math

import glyphs
import paint
from bmp import WIDTH, HEIGHT

SKY, SKY_N = 16, 64          # top of the sky .. horizon
TILE_A, TILE_B, TILE_N = 80, 112, 32   # two floor colours, dark .. lit
COPPER_1, COPPER_2, COPPER_N = 144, 160, 16
LOGO, LOGO_N = 176, 48
ISSUE, ISSUE_N = 224, 24
SHADOW = 1

EYE = (0.0, 1.7, -4.6)
SPHERE, RADIUS = (0.5, 1.5, 3.5), 1.5   # resting on the floor
SUN = (-0.5, 0.2, 1.0)


def _norm(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / n, v[1] / n, v[2] / n)


SUN_DIR = _norm(SUN)
# The low sun on the left casts the sphere's shadow: long, to the right and
# towards the viewer.
SHADOW_DIR = SUN_DIR


def palette():
    pal = [(0, 0, 0)] * 256
    pal[SHADOW] = (10, 4, 24)
    paint.ramp(pal, SKY, SKY_N, [(0.0, (8, 6, 40)), (0.35, (60, 20, 110)), (0.62, (190, 50, 120)),
                                 (0.82, (250, 130, 60)), (0.95, (255, 220, 120)), (1.0, (255, 255, 230))])
    paint.ramp(pal, TILE_A, TILE_N, [(0.0, (2, 2, 10)), (0.5, (40, 60, 150)), (1.0, (200, 230, 255))])
    paint.ramp(pal, TILE_B, TILE_N, [(0.0, (2, 0, 6)), (0.5, (60, 10, 70)), (1.0, (170, 40, 160))])
    paint.ramp(pal, COPPER_1, COPPER_N, [(0.0, (30, 0, 20)), (0.6, (200, 40, 140)), (1.0, (255, 220, 250))])
    paint.ramp(pal, COPPER_2, COPPER_N, [(0.0, (0, 20, 40)), (0.6, (30, 150, 210)), (1.0, (220, 250, 255))])
    paint.ramp(pal, LOGO, LOGO_N, [(0.0, (40, 14, 0)), (0.35, (160, 80, 10)), (0.7, (250, 200, 60)),
                                   (1.0, (255, 255, 235))])
    paint.ramp(pal, ISSUE, ISSUE_N, [(0.0, (10, 30, 60)), (0.5, (90, 170, 230)), (1.0, (255, 255, 255))])
    return pal


def _sun(d, disc=0.9985):
    """How much of the sun and its glow a ray sees: 1 in the disc."""
    glow = max(0.0, d[0] * SUN_DIR[0] + d[1] * SUN_DIR[1] + d[2] * SUN_DIR[2])
    return 1.0 if glow > disc else 0.35 * glow ** 24


def _sky_level(d, dim=1.0):
    """The sky along d; dim darkens the sky but not the sun, as a mirror's rim does."""
    up = max(0.0, d[1])
    t = (1.0 - min(1.0, up / 0.55) ** 0.7) * dim
    return min(1.0, t + _sun(d))


def _hit_sphere(o, d):
    oc = (o[0] - SPHERE[0], o[1] - SPHERE[1], o[2] - SPHERE[2])
    b = oc[0] * d[0] + oc[1] * d[1] + oc[2] * d[2]
    c = oc[0] * oc[0] + oc[1] * oc[1] + oc[2] * oc[2] - RADIUS * RADIUS
    disc = b * b - c
    if disc < 0:
        return None
    t = -b - math.sqrt(disc)
    return t if t > 1e-4 else None


def _floor(o, d, x, y, depth_fade=1.0):
    """The index of a floor point seen along d, or None when d does not reach it."""
    if d[1] >= -1e-6:
        return None
    t = -o[1] / d[1]
    px, pz = o[0] + d[0] * t, o[2] + d[2] * t
    dist = t
    light = max(0.0, 1.05 - dist / 38.0) * depth_fade
    # The sphere's shadow.
    if _hit_sphere((px, 0.0, pz), SHADOW_DIR) is not None:
        light *= 0.3
    tile = (math.floor(px * 0.9) + math.floor(pz * 0.9)) & 1
    first = TILE_A if tile else TILE_B
    return paint.dither(x, y, light, first, TILE_N)


def _trace(x, y):
    d = _norm(((x - WIDTH / 2) / 210.0, -(y - HEIGHT * 0.55) / 210.0, 1.0))
    t = _hit_sphere(EYE, d)
    if t is not None:
        p = (EYE[0] + d[0] * t, EYE[1] + d[1] * t, EYE[2] + d[2] * t)
        n = _norm((p[0] - SPHERE[0], p[1] - SPHERE[1], p[2] - SPHERE[2]))
        k = 2 * (d[0] * n[0] + d[1] * n[1] + d[2] * n[2])
        r = (d[0] - k * n[0], d[1] - k * n[1], d[2] - k * n[2])
        # A little darker towards the rim, as polished metal is.
        rim = 0.55 + 0.45 * abs(d[0] * n[0] + d[1] * n[1] + d[2] * n[2])
        hit = _floor(p, r, x, y, rim)
        if hit is not None:
            return hit
        # The low sun on the left lights the sphere's left side and puts its
        # highlight there, where the half vector between the sun and the eye
        # meets the surface; the side away from it stays dark.
        lit = max(0.0, n[0] * SUN_DIR[0] + n[1] * SUN_DIR[1] + n[2] * SUN_DIR[2])
        h = _norm((SUN_DIR[0] - d[0], SUN_DIR[1] - d[1], SUN_DIR[2] - d[2]))
        specular = max(0.0, n[0] * h[0] + n[1] * h[1] + n[2] * h[2])
        level = _sky_level(r, rim * (0.5 + 0.8 * lit)) + 0.6 * lit + specular ** 6
        return paint.dither(x, y, min(1.0, level), SKY, SKY_N)
    hit = _floor(EYE, d, x, y)
    if hit is not None:
        return hit
    return paint.dither(x, y, _sky_level(d), SKY, SKY_N)


def _copper(pixels, centre, first):
    half = COPPER_N
    for y in range(centre - half, centre + half):
        if 0 <= y < HEIGHT:
            level = 1.0 - abs(y - centre + 0.5) / half
            for x in range(WIDTH):
                pixels[y * WIDTH + x] = paint.dither(x, y, level ** 1.5, first, COPPER_N)


def render():
    pixels = bytearray(WIDTH * HEIGHT)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels[y * WIDTH + x] = _trace(x, y)
    # Copper bars across the sky, the logo over them.
    _copper(pixels, 20, COPPER_1)
    _copper(pixels, 44, COPPER_2)
    w, h = paint.logo_size(4)
    paint.draw_lettering(pixels, glyphs.logo_rows(), 4, (WIDTH - w) // 2, 6, LOGO, LOGO_N,
                         outline=0, shadow=(4, 4, SHADOW))
    # The issue in the logo's gold, outlined in black, so it reads over the floor.
    rows = glyphs.text_rows("06/96")
    paint.draw_lettering(pixels, rows, 4, WIDTH - len(rows[0]) * 4 - 10, HEIGHT - 7 * 4 - 8,
                         LOGO, LOGO_N, outline=0, shadow=(3, 3, SHADOW), bevel=1, outline_width=2)
    # The artist's signature in the bottom left corner, in the logo's gold.
    _, sh = paint.signature_size()
    paint.draw_signature(pixels, 8, HEIGHT - sh - 8, LOGO + LOGO_N * 2 // 3, SHADOW)
    return palette(), pixels
