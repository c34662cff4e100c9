#!/usr/bin/env python3
"""Draws the tools' own bitmap and icons (a wide-format printer with a sheet)
into the files LuRes.rc names. Run it again after changing a drawing."""
import struct
import sys
from pathlib import Path


def printer(w, h, ox, oy, scale, body, paper):
    """A function of (x, y) -> colour or None: a wide printer with a sheet."""
    def at(x, y):
        x, y = (x - ox) / scale, (y - oy) / scale
        if 4 <= x < 28 and 2 <= y < 10:       # the sheet coming out on top
            return paper
        if 1 <= x < 31 and 10 <= y < 20:      # the body
            if 4 <= x < 28 and 13 <= y < 15:  # the paper slot
                return (40, 40, 40)
            if 25 <= x < 28 and 16 <= y < 18:  # the lamp
                return (60, 200, 90)
            return body
        if (3 <= x < 5 or 27 <= x < 29) and 20 <= y < 30:  # the stand
            return (90, 90, 100)
        if 1 <= x < 31 and 29 <= y < 31:      # its feet
            return (90, 90, 100)
        return None
    return at


def dib(w, h, pixel, background):
    rows = []
    stride = (w * 3 + 3) & ~3
    for y in range(h - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(w):
            c = pixel(x, y) or background(x, y)
            row += bytes((c[2], c[1], c[0]))
        row += b"\0" * (stride - w * 3)
        rows.append(bytes(row))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, stride * h, 2835, 2835, 0, 0)
    return header, b"".join(rows)


def bmp(w, h, pixel, background):
    header, bits = dib(w, h, pixel, background)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(bits), 0, 0, 54) + header + bits


def ico(size, pixel):
    header, bits = dib(size, size, pixel, lambda x, y: (0, 0, 0))
    # The icon's height counts the colour and the mask rows.
    header = header[:8] + struct.pack("<i", size * 2) + header[12:]
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(size):
            if pixel(x, y) is None:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    image = header + bits + bytes(mask)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), 22) + image


def main(out):
    out = Path(out)
    blue, white = (40, 80, 160), (250, 250, 245)
    def sky(x, y):
        t = y / 48
        return (int(225 - 40 * t), int(235 - 30 * t), 250)
    (out / "lu_banner.bmp").write_bytes(bmp(240, 48, printer(240, 48, 104, 0, 1.5, blue, white), sky))
    (out / "lu_app.ico").write_bytes(ico(32, printer(32, 32, 0, 0, 1.0, blue, white)))
    (out / "lu_disk.ico").write_bytes(ico(32, printer(32, 32, 0, 0, 1.0, (150, 60, 40), white)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
