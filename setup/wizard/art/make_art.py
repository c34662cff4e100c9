#!/usr/bin/env python3
"""Draws the wizard skin's bitmaps from flat fills, circles, crosses and bars
in the skin palette and writes them as BMP files beside this script.

Run again, it writes the same bytes. Usage: make_art.py [OUTDIR]
"""
import os
import struct
import sys

# Colours as (r, g, b).
WHITE = (0xFF, 0xFF, 0xFF)
TEXT = (0x0A, 0x0A, 0x0A)
GREY = (0x8C, 0x8C, 0x8C)
LIGHT = (0xB6, 0xB6, 0xB6)
TEAL = (0x00, 0x83, 0x8D)
TEAL_HOT = (0x00, 0x73, 0x73)
TEAL_PRESSED = (0x00, 0x5E, 0x5E)
# The caption buttons' key colour: COLORREF 0xD59628.
CAPTION_KEY = (0x28, 0x96, 0xD5)


class Picture:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        # Pixel centres inside the circle of radius r around (cx, cy).
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if dx * dx + dy * dy <= r * r:
                    self.set(x, y, c)

    def cross(self, cx, cy, half, thick, c):
        # Two diagonals through (cx, cy), `thick` pixels across.
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if abs(dx) <= half and abs(dy) <= half and (abs(dx - dy) <= thick / 1.414 or abs(dx + dy) <= thick / 1.414):
                    self.set(x, y, c)

    def bmp32(self):
        rows = b"".join(
            b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in self.px[y]) for y in range(self.h - 1, -1, -1)
        )
        header = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 32, 0, len(rows), 3780, 3780, 0, 0)
        file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(rows), 0, 0, 14 + len(header))
        return file_header + header + rows


def caption_close(glyph):
    p = Picture(22, 20, CAPTION_KEY)
    p.cross(11, 10, 5, 1.6, glyph)
    return p


def caption_minimize(glyph):
    p = Picture(22, 20, CAPTION_KEY)
    p.rect(6, 10, 16, 12, glyph)
    return p


def clear_button(ring, glyph):
    p = Picture(28, 28, WHITE)
    p.disc(14, 14, 9, ring)
    p.cross(14, 14, 4, 1.6, glyph)
    return p


ART = {
    # Close caption button: hot, normal.
    2049: caption_close(TEAL_HOT),
    2050: caption_close(TEXT),
    # Minimize caption button: hot, normal.
    2051: caption_minimize(TEAL_HOT),
    2052: caption_minimize(TEXT),
    # The edit box's clear button: normal, hot, pressed.
    2020: clear_button(LIGHT, WHITE),
    2022: clear_button(GREY, WHITE),
    2024: clear_button(TEAL_PRESSED, WHITE),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for ident, pic in sorted(ART.items()):
        with open(os.path.join(out, "skin%d.bmp" % ident), "wb") as f:
            f.write(pic.bmp32())


if __name__ == "__main__":
    main()
