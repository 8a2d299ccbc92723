#!/usr/bin/env python3
"""The screen cruncher: turns art files into TheDraw crunched cell streams.

Each row of the art is written from column 1 up to its last drawn cell, then
ended with a new-line code. Colour codes are written only where the attribute
changes; a stretch of equal cells becomes a run where that is shorter than the
literals (blanks from 3 cells, other characters from 4). Characters below 32
cannot be literals and are always written as runs.

    crunch.py --cpp OUT.cpp ART...   one C++ source with a CrunchedImage per art
    crunch.py --bin OUT ART          the bare stream of one art file
"""

import argparse
import sys

import screenart

FG_BASE, BG_BASE, NEW_LINE, BLANK_RUN, CHAR_RUN, BLINK = 0, 16, 24, 25, 26, 27
MAX_RUN = 256


def _colour_codes(attr, want):
    out = []
    if (attr ^ want) & 0x0F:
        out.append(FG_BASE + (want & 0x0F))
    if (attr ^ want) & 0x70:
        out.append(BG_BASE + ((want >> 4) & 7))
    if (attr ^ want) & 0x80:
        out.append(BLINK)
    return out


def crunch(art):
    out = bytearray()
    attr = 0
    for row in art.cells:
        drawn = [cell for cell in row if cell is not None]
        i = 0
        while i < len(drawn):
            ch, want = drawn[i]
            out += bytes(_colour_codes(attr, want))
            attr = want
            run = 1
            while i + run < len(drawn) and drawn[i + run] == drawn[i] and run < MAX_RUN:
                run += 1
            if ch == 32 and run >= 3:
                out += bytes([BLANK_RUN, run - 1])
            elif ch < 32 or run >= 4:
                out += bytes([CHAR_RUN, run - 1, ch])
            else:
                out += bytes([ch] * run)
            i += run
        out.append(NEW_LINE)
    if len(out) > 0xFFFF:
        raise screenart.ArtError(f"{art.name}: {len(out)} bytes do not fit a 16-bit length")
    return bytes(out)


def _cpp_source(images):
    lines = [
        "// Made by tools/crunch/crunch.py from glixmag/content/screens/; do not edit.",
        '#include "glixmag/content/screens.h"',
        "",
        "namespace glix {",
        "",
        "namespace {",
    ]
    for name, data in images:
        lines.append(f"const uint8_t k{name}Bytes[{len(data)}] = {{")
        for start in range(0, len(data), 16):
            chunk = ", ".join(f"0x{b:02X}" for b in data[start:start + 16])
            lines.append(f"    {chunk},")
        lines.append("};")
    lines += ["}  // namespace", ""]
    for name, data in images:
        lines.append(f"const CrunchedImage {name} = {{k{name}Bytes, {len(data)}}};")
    lines += ["", "}  // namespace glix", ""]
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--cpp", metavar="OUT")
    mode.add_argument("--bin", metavar="OUT")
    parser.add_argument("art", nargs="+")
    args = parser.parse_args(argv)
    try:
        arts = [screenart.load(path) for path in args.art]
        images = [(art.name, crunch(art)) for art in arts]
    except (screenart.ArtError, OSError) as e:
        print(f"crunch: {e}", file=sys.stderr)
        return 1
    if args.bin:
        if len(images) != 1:
            print("crunch: --bin takes one art file", file=sys.stderr)
            return 1
        with open(args.bin, "wb") as f:
            f.write(images[0][1])
    else:
        with open(args.cpp, "w", encoding="utf-8") as f:
            f.write(_cpp_source(images))
    for name, data in images:
        print(f"crunch: {name} {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
