#!/usr/bin/env python3
"""Draws wait_strip.bmp: eight 32 x 32 frames side by side, a ring of dots
whose bright dot goes round, for the progress window's animation."""
import math
import struct

SIDE, FRAMES = 32, 8
width = SIDE * FRAMES
rows = []
for y in range(SIDE):
    row = bytearray()
    for x in range(width):
        frame, fx = divmod(x, SIDE)
        colour = (0xF0, 0xF0, 0xF0)
        for dot in range(FRAMES):
            angle = 2 * math.pi * dot / FRAMES
            cx, cy = 16 + 10 * math.cos(angle), 16 + 10 * math.sin(angle)
            if (fx - cx) ** 2 + (y - cy) ** 2 <= 9:
                shade = 0x20 if dot == frame else 0xA0
                colour = (shade, shade, 0xC0 if dot == frame else shade)
        row += bytes((colour[2], colour[1], colour[0]))
    rows.append(bytes(row))
stride = (width * 3 + 3) & ~3
pixels = b"".join(r + b"\0" * (stride - len(r)) for r in reversed(rows))
header = struct.pack("<IiiHHIIiiII", 40, width, SIDE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
with open("wait_strip.bmp", "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)))
    f.write(header + pixels)
