"""Writing 320 x 200, 256-colour Windows bitmaps."""

import struct

WIDTH, HEIGHT = 320, 200


def write_bmp(path, palette, pixels):
    """palette: 256 (red, green, blue) of 0-255; pixels: 64000 indices, top row first."""
    assert len(palette) == 256 and len(pixels) == WIDTH * HEIGHT
    image = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        image += bytes(pixels[y * WIDTH:(y + 1) * WIDTH])
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = b"BM" + struct.pack("<IHHI", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(image), 2835, 2835, 256, 256)
    with open(path, "wb") as f:
        f.write(header + info + colours + image)
