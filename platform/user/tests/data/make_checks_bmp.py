#!/usr/bin/env python3
"""Draws the new-controls dialog's check-box states: two 16 x 16 images on
magenta (transparent to the image list), a clear box and a ticked one.
Writes a 24-bit BMP."""
import struct
import sys

W, H, N = 16, 16, 2
MAGENTA, GREY, WHITE, GREEN = (255, 0, 255), (112, 112, 112), (255, 255, 255), (0, 131, 141)
px = [[MAGENTA] * (W * N) for _ in range(H)]
for i in range(N):
    for y in range(1, 15):
        for x in range(1, 15):
            edge = x in (1, 14) or y in (1, 14)
            px[y][i * W + x] = GREY if edge else WHITE
# The tick of the second image: a short stroke down and a long one up.
for k in range(8):
    x = 4 + k
    y = 7 + k if k < 3 else 9 - (k - 3)
    for t in range(2):
        px[y + t][W + x] = GREEN

row = (W * N * 3 + 3) & ~3
data = b"".join(bytes(b for c in px[y] for b in (c[2], c[1], c[0])).ljust(row, b"\0") for y in reversed(range(H)))
header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W * N, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(sys.argv[1] if len(sys.argv) > 1 else "newctl-checks.bmp", "wb") as f:
    f.write(header + info + data)
