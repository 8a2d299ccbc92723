#!/usr/bin/env python3
"""Makes the magazine's two splash pictures, 320 x 200 256-colour BMP files.

    make_splash.py OUT_DIR     writes OUT_DIR/gmag06-1.dat and OUT_DIR/gmag06-2.dat

Both are drawn from code alone (no input files), so they come out the same
every time.
"""

import os
import sys

import bmp
import chrome_sphere
import ringed_planet

PICTURES = [("gmag06-1.dat", chrome_sphere), ("gmag06-2.dat", ringed_planet)]


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = argv[0]
    os.makedirs(out_dir, exist_ok=True)
    for name, picture in PICTURES:
        pal, pixels = picture.render()
        bmp.write_bmp(os.path.join(out_dir, name), pal, pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
