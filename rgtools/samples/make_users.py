#!/usr/bin/env python3
"""Writes a Renegade USERS.DAT of made-up callers, for trying the tools out.

  make_users.py --size 1567 --count 40 --out statsdemo/USERS.DAT   (topstats)
  make_users.py --size 512  --count 40 --out listdemo/USERS.DAT    (rglist)

Records hold only the fields the tools read: 1567-byte records the handle,
kilobytes up and down and public posts; 512-byte records the handle, location,
phone, last call, note, sex and security level. The first record is the sysop.
"""
import argparse
import os
import random
import struct

FIRST = ["Modem", "Carrier", "Baud", "Null", "Ansi", "Echo", "Zmodem", "Door", "Tape", "Byte",
         "Pixel", "Static", "Phreak", "Cyber", "Night", "Turbo", "Dial", "Parity", "Xmodem", "Ratio"]
SECOND = ["Mike", "Annie", "Rider", "Owl", "Gamer", "Deck", "Lord", "Queen", "Wizard", "Kid",
          "Ghost", "Punk", "Runner", "Hacker", "Jane", "Dave", "Fox", "Rick", "Storm", "Bandit"]
PLACES = ["Boise, ID", "Austin, TX", "Portland, OR", "Tulsa, OK", "Fargo, ND", "Reno, NV",
          "Omaha, NE", "Mobile, AL", "Dayton, OH", "Salem, MA", "Provo, UT", "Eugene, OR"]
AREAS = ["208", "512", "503", "918", "701", "775", "402", "251", "937", "978", "801", "541"]
NOTES = ["Likes ANSI art", "Door game addict", "Uploads shareware", "Night owl", "New in town",
         "Runs a BBS too", "Ska fan", "Demo scener", "Plays LORD daily", "Quiet lurker"]
LEVELS = [10, 10, 10, 20, 20, 50, 50, 100]


def put_text(record, at, text):
    data = text.encode("cp437")
    record[at] = len(data)
    record[at + 1:at + 1 + len(data)] = data


def stats_record(i, rng):
    record = bytearray(1567)
    put_text(record, 0, "The Sysop" if i == 0 else handle(i))
    up = rng.randrange(0, 50000) if i else 900000
    struct.pack_into("<ii", record, 409, up, rng.randrange(0, 60000))
    struct.pack_into("<H", record, 429, rng.randrange(0, 2000))
    return record


def lister_record(i, rng):
    record = bytearray(512)
    put_text(record, 0, "The Sysop" if i == 0 else handle(i))
    k = rng.randrange(len(PLACES))
    put_text(record, 105, PLACES[k])
    put_text(record, 168, AREAS[k] + "-555-" + "%04d" % rng.randrange(10000))
    struct.pack_into("<i", record, 301, 820454400 + rng.randrange(0, 60 * 86400))  # 1996
    put_text(record, 305, rng.choice(NOTES))
    record[393] = ord(rng.choice("MMF"))
    record[463] = 255 if i == 0 else rng.choice(LEVELS)
    return record


def handle(i):
    name = FIRST[i % len(FIRST)] + " " + SECOND[(7 * i + i // len(FIRST)) % len(SECOND)]
    round_ = i // (len(FIRST) * len(SECOND))
    return name if round_ == 0 else "%s %d" % (name, round_)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--size", type=int, choices=[1567, 512], required=True)
    p.add_argument("--count", type=int, default=40)
    p.add_argument("--out", required=True)
    p.add_argument("--seed", type=int, default=1996)
    args = p.parse_args()
    rng = random.Random(args.seed)
    make = stats_record if args.size == 1567 else lister_record
    if os.path.dirname(args.out):
        os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "wb") as out:
        chunk = []
        for i in range(args.count):
            chunk.append(make(i, rng))
            if len(chunk) == 4096:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk))


if __name__ == "__main__":
    main()
