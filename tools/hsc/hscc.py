#!/usr/bin/env python3
"""Tune compiler: turns a tune source (.tune) into an HSC-Tracker module.

An HSC-Tracker module has no header: 128 instruments of 12 bytes, an order list
of 51 bytes, then 64 rows x 9 channels of (note, effect) byte pairs for each
pattern, so it is 1587 + 1152 x patterns bytes long.

The tune source, one statement a line; '#' after a blank (or at the start of
a line) starts a comment, so G#4 is a note:

  tune NAME
  speed TICKS                 ticks a row, 1..16 (the player ticks at 18.2 Hz)
  channel N NAME              channel N (0..8) plays instrument NAME
  instrument NAME             then its operators and channel byte:
    mod  KEY=VALUE ...        modulator: am vib eg ksr mult ksl tl ar dr sl rr wave
                              (ksl is register 40h's bits 7..6 as a number 0..3)
    car  KEY=VALUE ...        carrier: the same keys
    fb=F alg=fm|add fine=T    feedback 0..7, connection, fine-tune 0..15
  track NAME                  rows for one channel, any count up to 64
    TOKEN ...
  pattern NAME                which tracks each channel plays:
    N TRACK[+S|-S] ...        channel N plays the tracks one after the other,
                              each transposed by S semitones; fewer than 64
                              rows in all repeat to fill the pattern
  order NAME ...              the patterns in playing order (several lines add up)
  loop NAME                   after the last order go on at this pattern's first
                              place in the order (default: the beginning)

Row tokens: a note as C4, C#4, Db4, ... (C4 is middle C, B8 the highest), '.'
for an empty row, '=' for a note-off; a note or '.' may carry an effect as
C4:A3 (two hex digits, the HSC effect byte). '|' is a bar line and is ignored.

Usage: hscc.py TUNE OUT.hsc
       hscc.py --block OUT.cpp NAME=FILE.hsc ...   (the constant block)
"""
import re
import sys

PATTERN_BYTES = 64 * 9 * 2
MAX_PATTERNS = 50
NOTE_OFF = 0x7F

OP_KEYS = {"am", "vib", "eg", "ksr", "mult", "ksl", "tl", "ar", "dr", "sl", "rr", "wave"}
OP_LIMITS = {"am": 1, "vib": 1, "eg": 1, "ksr": 1, "mult": 15, "ksl": 3, "tl": 63,
             "ar": 15, "dr": 15, "sl": 15, "rr": 15, "wave": 3}
NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class TuneError(Exception):
    pass


def parse_note(token):
    """Returns the HSC note byte of a note name (C4 = middle C)."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", token)
    if not m:
        raise TuneError("not a note: %r" % token)
    step = NOTE_STEPS[m.group(1)] + {"": 0, "#": 1, "b": -1}[m.group(2)]
    midi = 12 * (int(m.group(3)) + 1) + step
    return midi_to_byte(midi, token)


def midi_to_byte(midi, what):
    byte = midi - 12  # the player's note n sounds about MIDI n + 12
    if not 1 <= byte <= 96:
        raise TuneError("note out of range: %s" % what)
    return byte


def parse_row(token):
    """A row token -> (kind, value, effect): kind 'note', 'off' or 'none'."""
    effect = 0
    if ":" in token:
        token, fx = token.split(":", 1)
        if not re.fullmatch(r"[0-9A-Fa-f]{2}", fx):
            raise TuneError("bad effect: %r" % fx)
        effect = int(fx, 16)
    if token == ".":
        return ("none", 0, effect)
    if token == "=":
        if effect:
            raise TuneError("a note-off carries no effect")
        return ("off", NOTE_OFF, 0)
    return ("note", parse_note(token), effect)


class Tune:
    def __init__(self):
        self.name = None
        self.speed = 2
        self.channels = {}      # channel -> instrument name
        self.instruments = {}   # name -> dict
        self.tracks = {}        # name -> list of row tuples
        self.patterns = {}      # name -> {channel: (track, shift)}
        self.pattern_order = []  # pattern names in order of definition
        self.order = []
        self.loop = None


def parse_op(words, where):
    op = {}
    for w in words:
        if "=" not in w:
            raise TuneError("%s: expected KEY=VALUE, got %r" % (where, w))
        k, v = w.split("=", 1)
        if k not in OP_KEYS:
            raise TuneError("%s: unknown operator key %r" % (where, k))
        v = int(v, 0)
        if not 0 <= v <= OP_LIMITS[k]:
            raise TuneError("%s: %s=%d out of range" % (where, k, v))
        op[k] = v
    return op


def parse(text):
    tune = Tune()
    block = None  # ("instrument"|"track"|"pattern", name)
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = re.sub(r"(^|\s)#.*$", "", raw).strip()
        if not line:
            continue
        where = "line %d" % lineno
        words = line.split()
        head = words[0]
        try:
            if head == "tune":
                tune.name = " ".join(words[1:])
                block = None
            elif head == "speed":
                tune.speed = int(words[1])
                if not 1 <= tune.speed <= 16:
                    raise TuneError("speed must be 1..16")
                block = None
            elif head == "channel":
                ch = int(words[1])
                if not 0 <= ch <= 8:
                    raise TuneError("channel must be 0..8")
                tune.channels[ch] = words[2]
                block = None
            elif head in ("instrument", "track", "pattern"):
                name = words[1]
                table = {"instrument": tune.instruments, "track": tune.tracks,
                         "pattern": tune.patterns}[head]
                if name in table:
                    raise TuneError("%s %s defined twice" % (head, name))
                table[name] = {"mod": {}, "car": {}, "fb": 0, "alg": "fm", "fine": 0} \
                    if head == "instrument" else ([] if head == "track" else {})
                if head == "pattern":
                    tune.pattern_order.append(name)
                block = (head, name)
            elif head == "order":
                tune.order.extend(words[1:])
                block = None
            elif head == "loop":
                tune.loop = words[1]
                block = None
            elif block and block[0] == "instrument":
                ins = tune.instruments[block[1]]
                if head in ("mod", "car"):
                    ins[head].update(parse_op(words[1:], where))
                else:
                    for w in words:
                        k, _, v = w.partition("=")
                        if k == "alg" and v in ("fm", "add"):
                            ins["alg"] = v
                        elif k == "fb" and 0 <= int(v) <= 7:
                            ins["fb"] = int(v)
                        elif k == "fine" and 0 <= int(v) <= 15:
                            ins["fine"] = int(v)
                        else:
                            raise TuneError("bad instrument setting %r" % w)
            elif block and block[0] == "track":
                rows = tune.tracks[block[1]]
                rows.extend(parse_row(t) for t in words if t != "|")
                if len(rows) > 64:
                    raise TuneError("track %s is longer than 64 rows" % block[1])
            elif block and block[0] == "pattern":
                ch = int(head)
                if not 0 <= ch <= 8:
                    raise TuneError("channel must be 0..8")
                if len(words) < 2:
                    raise TuneError("expected: CHANNEL TRACK[+S] ...")
                parts = []
                for w in words[1:]:
                    m = re.fullmatch(r"([A-Za-z_]\w*)([+-]\d+)?", w)
                    if not m:
                        raise TuneError("expected TRACK[+S], got %r" % w)
                    parts.append((m.group(1), int(m.group(2) or 0)))
                tune.patterns[block[1]][ch] = parts
            else:
                raise TuneError("unexpected %r" % head)
        except (TuneError, ValueError, IndexError) as e:
            raise TuneError("%s: %s" % (where, e))
    return tune


def instrument_bytes(ins):
    def reg20(op):
        return (op.get("am", 0) << 7 | op.get("vib", 0) << 6 | op.get("eg", 0) << 5 |
                op.get("ksr", 0) << 4 | op.get("mult", 1))

    def reg40(op):
        ksl = op.get("ksl", 0)  # the register's two KSL bits, bit 7 then bit 6
        k7, k6 = ksl >> 1, ksl & 1
        # The player flips bit 7 by bit 6 on load: store (k7 xor k6, k6).
        return ((k7 ^ k6) << 7) | (k6 << 6) | op.get("tl", 0)

    def reg60(op):
        return op.get("ar", 15) << 4 | op.get("dr", 0)

    def reg80(op):
        return op.get("sl", 0) << 4 | op.get("rr", 15)

    mod, car = ins["mod"], ins["car"]
    return bytes([
        reg20(car), reg20(mod), reg40(car), reg40(mod), reg60(car), reg60(mod),
        reg80(car), reg80(mod), ins["fb"] << 1 | (1 if ins["alg"] == "add" else 0),
        car.get("wave", 0), mod.get("wave", 0), ins["fine"] << 4])


def compile_tune(tune):
    if not tune.order:
        raise TuneError("the tune has no order")
    used = []
    for name in tune.order:
        if name not in tune.patterns:
            raise TuneError("order names unknown pattern %s" % name)
        if name not in used:
            used.append(name)
    if len(used) > MAX_PATTERNS:
        raise TuneError("more than %d patterns" % MAX_PATTERNS)
    if len(tune.order) > 50:
        raise TuneError("the order is longer than 50")
    number = {name: i for i, name in enumerate(used)}

    out = bytearray(128 * 12)
    for ch, iname in tune.channels.items():
        if iname not in tune.instruments:
            raise TuneError("channel %d plays unknown instrument %s" % (ch, iname))
        out[ch * 12:ch * 12 + 12] = instrument_bytes(tune.instruments[iname])

    order = bytearray([0xFF] * 51)
    for i, name in enumerate(tune.order):
        order[i] = number[name]
    if tune.loop is not None:
        if tune.loop not in tune.order:
            raise TuneError("loop names a pattern that is not in the order")
        target = tune.order.index(tune.loop)
        if len(tune.order) >= 50:
            raise TuneError("no room in the order for the loop jump")
        if target >= len(used):
            raise TuneError("the loop target must be among the first %d places" % len(used))
        order[len(tune.order)] = 0x80 | target
    out += order

    for name in used:
        cells = bytearray(PATTERN_BYTES)
        for ch, parts in tune.patterns[name].items():
            rows = []
            for tname, shift in parts:
                if tname not in tune.tracks:
                    raise TuneError("pattern %s names unknown track %s" % (name, tname))
                if not tune.tracks[tname]:
                    raise TuneError("track %s is empty" % tname)
                for kind, value, effect in tune.tracks[tname]:
                    if kind == "note":
                        value += shift
                        if not 1 <= value <= 96:
                            raise TuneError("track %s%+d leaves the note range" % (tname, shift))
                    rows.append((kind, value, effect))
            if len(rows) > 64:
                raise TuneError("pattern %s: channel %d has more than 64 rows" % (name, ch))
            for r in range(64):
                kind, value, effect = rows[r % len(rows)]
                at = r * 18 + ch * 2
                cells[at] = value
                cells[at + 1] = effect
        # The speed is set on the first row of every pattern, in a free effect slot.
        for ch in range(9):
            if cells[ch * 2 + 1] == 0:
                cells[ch * 2 + 1] = 0xF0 | (tune.speed - 1)
                break
        else:
            raise TuneError("pattern %s has no free effect on its first row" % name)
        out += cells
    assert len(out) == 1587 + PATTERN_BYTES * len(used)
    return bytes(out)


def write_block(out_path, entries):
    """The constant block: each module at an even length, the block a multiple of 16."""
    blobs, layout, offset = [], [], 0
    for name, path in entries:
        data = open(path, "rb").read()
        stored = len(data) + (len(data) & 1)
        if name == entries[-1][0]:
            stored = (offset + stored + 15) // 16 * 16 - offset
        layout.append((name, offset, len(data), stored))
        blobs.append(data + bytes(stored - len(data)))
        offset += stored
    block = b"".join(blobs)
    lines = ["// Generated by tools/hsc/hscc.py from the tune sources; do not edit.",
             '#include "glixmag/content/tunes.h"', "", "namespace glix {", "",
             "alignas(16) const uint8_t TuneBlock[%d] = {" % len(block)]
    for i in range(0, len(block), 24):
        lines.append("  " + ",".join("%d" % b for b in block[i:i + 24]) + ",")
    lines += ["};", "const uint32_t TuneBlockBytes = %d;" % len(block), ""]
    for name, off, size, stored in layout:
        lines.append("const TuneImage %s = {TuneBlock + %d, %d, %d, %d};" %
                     (name, off, off, size, stored))
    lines += ["", "}  // namespace glix", ""]
    with open(out_path, "w") as f:
        f.write("\n".join(lines))


def main(argv):
    try:
        if len(argv) >= 3 and argv[1] == "--block":
            entries = [tuple(a.split("=", 1)) for a in argv[3:]]
            write_block(argv[2], entries)
            return 0
        if len(argv) != 3:
            print(__doc__, file=sys.stderr)
            return 2
        tune = parse(open(argv[1], encoding="utf-8").read())
        data = compile_tune(tune)
        with open(argv[2], "wb") as f:
            f.write(data)
        return 0
    except TuneError as e:
        print("%s: %s" % (argv[1], e), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
