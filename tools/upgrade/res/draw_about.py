#!/usr/bin/env python3
"""Draws about.bmp, the about box's picture (the size of its picture area,
283 x 219 dialog units at the dialog's font): a deep blue field darkening
downwards, a wide-format printer with a sheet on the upper right, and the
lower half kept dark so that the box's white texts read over it. 8 bits a
pixel with a palette of 64 blues and a few printer colours."""
import struct

W, H = 495, 411
BLUES = 64
PRINTER = [(0xE8, 0xE8, 0xF0), (0x40, 0x48, 0x60), (0x28, 0x28, 0x28), (0x3C, 0xC8, 0x5A), (0x70, 0x78, 0x90)]
palette = [(0x30 - i * 0x30 // BLUES, 0x50 - i * 0x40 // BLUES, 0xA8 - i * 0x70 // BLUES) for i in range(BLUES)]
palette += PRINTER
PAPER, BODY, SLOT, LAMP, STAND = range(BLUES, BLUES + len(PRINTER))


def printer(x, y):
    """The printer's colour index at (x, y), or None; 4.5 pixels a unit."""
    x, y = (x - 300) / 4.5, (y - 36) / 4.5
    if 4 <= x < 36 and 0 <= y < 10:
        return PAPER
    if 0 <= x < 40 and 10 <= y < 22:
        if 4 <= x < 36 and 13 <= y < 15:
            return SLOT
        if 32 <= x < 35 and 17 <= y < 19:
            return LAMP
        return BODY
    if (3 <= x < 5 or 35 <= x < 37) and 22 <= y < 34:
        return STAND
    if 0 <= x < 40 and 34 <= y < 36:
        return STAND
    return None


rows = []
stride = (W + 3) & ~3
for y in range(H - 1, -1, -1):  # bottom-up
    row = bytearray()
    for x in range(W):
        p = printer(x, y)
        row.append(p if p is not None else min(BLUES - 1, y * BLUES // H))
    row += b"\0" * (stride - W)
    rows.append(bytes(row))
colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
bits = b"".join(rows)
header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(bits), 2835, 2835, len(palette), len(palette))
offset = 14 + len(header) + len(colours)
with open("about.bmp", "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + header + colours + bits)
