#!/usr/bin/env python3
"""The skin tests' picture-button faces: flat 20 x 12 squares, 24 bits."""
import os
import struct


def bmp(c):
    w, h = 20, 12
    row = b"".join(struct.pack("<BBB", c[2], c[1], c[0]) for _ in range(w))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    data = row * h
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54) + header + data


here = os.path.dirname(os.path.abspath(__file__))
for name, colour in (("normal", (200, 200, 200)), ("hover", (0, 0x73, 0x73)), ("pressed", (0, 0x5E, 0x5E))):
    with open(os.path.join(here, "pic-%s.bmp" % name), "wb") as f:
        f.write(bmp(colour))
