#!/usr/bin/env python3
"""Draws the preview's toolbar strip, toolbar.bmp: nine 24 x 24 images on
magenta, the colour the frame's image list takes as transparent.
  0 print, 1 the zoom box's slot (never shown), 2 zoom out, 3 whole page,
  4 zoom in, 5 first page, 6 previous page, 7 next page, 8 last page.
Writes a 24-bit BMP:  make_toolbar_bmp.py OUT.bmp"""
import struct
import sys

W, H, N = 24, 24, 9
MAGENTA = (255, 0, 255)
BLACK, WHITE, GREY, DARK = (0, 0, 0), (255, 255, 255), (160, 160, 160), (64, 64, 64)
TEAL, NAVY, PAPER, ORANGE = (0, 128, 128), (20, 40, 140), (250, 250, 235), (230, 120, 20)
px = [[MAGENTA] * (W * N) for _ in range(H)]


def put(i, x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][i * W + x] = c


def box(i, x0, y0, x1, y1, c, fill=True):
    for y in range(y0, y1):
        for x in range(x0, x1):
            if fill or x in (x0, x1 - 1) or y in (y0, y1 - 1):
                put(i, x, y, c)


def arrow(i, pointing_left, tip_x, c):
    # A solid triangle 7 columns deep, its tip on row 12.
    for k in range(7):
        x = tip_x + k if pointing_left else tip_x - k
        for y in range(12 - k, 13 + k):
            put(i, x, y, c)


def magnifier(i, plus):
    for y in range(H):
        for x in range(W):
            d = (x - 9) ** 2 + (y - 9) ** 2
            if d <= 30:
                put(i, x, y, WHITE)
            elif d <= 49:
                put(i, x, y, DARK)
    for k in range(7):  # the handle
        for t in range(3):
            put(i, 14 + k + t, 15 + k, ORANGE)
    box(i, 6, 8, 13, 10, NAVY)
    if plus:
        box(i, 8, 6, 10, 13, NAVY)


# 0: a printer with a sheet coming out of it.
box(0, 6, 2, 18, 10, PAPER), box(0, 6, 2, 18, 10, DARK, False)
box(0, 2, 9, 22, 18, GREY), box(0, 2, 9, 22, 18, BLACK, False)
box(0, 5, 15, 19, 22, PAPER), box(0, 5, 15, 19, 22, DARK, False)
box(0, 18, 11, 20, 13, TEAL)
# 1: the slot the zoom box covers: a plain frame.
box(1, 3, 7, 21, 17, DARK, False)
# 2, 4: zoom out and in; 3: a page inside a frame, the whole page.
magnifier(2, False)
box(3, 2, 2, 22, 22, NAVY, False), box(3, 3, 3, 21, 21, NAVY, False)
box(3, 7, 5, 17, 19, PAPER), box(3, 7, 5, 17, 19, DARK, False)
box(3, 9, 8, 15, 9, GREY), box(3, 9, 11, 15, 12, GREY), box(3, 9, 14, 13, 15, GREY)
magnifier(4, True)
# 5 to 8: first, previous, next and last page.
box(5, 5, 5, 7, 20, TEAL), arrow(5, True, 8, TEAL)
arrow(6, True, 8, TEAL)
arrow(7, False, 15, TEAL)
arrow(8, False, 15, TEAL), box(8, 17, 5, 19, 20, TEAL)

data = b"".join(bytes(v for (r, g, b) in px[y] for v in (b, g, r)) for y in reversed(range(H)))
header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W * N, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(header + info + data)
