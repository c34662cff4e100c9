#!/usr/bin/env python3
"""Draws the test frame's toolbar strip: nine 24 x 24 images on magenta,
the colour the image list takes as transparent. Writes a 24-bit BMP."""
import struct
import sys

W, H, N = 24, 24, 9
MAGENTA, BLACK, YELLOW, BLUE, GREEN, RED, GREY = (255, 0, 255), (0, 0, 0), (240, 200, 40), (30, 90, 200), (20, 150, 60), (200, 30, 30), (120, 120, 120)
px = [[MAGENTA] * (W * N) for _ in range(H)]


def put(i, x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][i * W + x] = c


def rect(i, x0, y0, x1, y1, c, fill=True):
    for y in range(y0, y1):
        for x in range(x0, x1):
            if fill or x in (x0, x1 - 1) or y in (y0, y1 - 1):
                put(i, x, y, c)


def triangle(i, left, x0, c):
    for k in range(8):
        for y in range(12 - k, 12 + k + 1):
            put(i, x0 + (k if left else 7 - k), y, c)


def lens(i, sign):
    for y in range(H):
        for x in range(W):
            d = (x - 10) ** 2 + (y - 10) ** 2
            if 36 <= d <= 56:
                put(i, x, y, BLACK)
    for k in range(5):
        put(i, 15 + k, 15 + k, BLACK), put(i, 16 + k, 15 + k, BLACK)
    rect(i, 7, 9, 14, 11, BLUE)
    if sign == "+":
        rect(i, 9, 7, 11, 14, BLUE)


rect(0, 3, 7, 21, 19, YELLOW), rect(0, 3, 7, 21, 19, BLACK, False), rect(0, 3, 5, 10, 8, YELLOW)
rect(1, 5, 5, 7, 19, BLACK), triangle(1, True, 8, GREEN)
triangle(2, True, 8, GREEN)
triangle(3, False, 9, GREEN)
triangle(4, False, 9, GREEN), rect(4, 17, 5, 19, 19, BLACK)
lens(5, "+")
lens(6, "-")
rect(7, 4, 4, 20, 20, BLUE, False), rect(7, 8, 8, 16, 16, GREY)
rect(8, 5, 9, 19, 17, GREY), rect(8, 8, 4, 16, 9, BLACK, False), rect(8, 8, 17, 16, 21, BLACK, False), put(8, 16, 11, RED)

row = W * N * 3
data = b"".join(bytes(v for (r, g, b) in px[y] for v in (b, g, r)) for y in reversed(range(H)))
header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W * N, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(header + info + data)
