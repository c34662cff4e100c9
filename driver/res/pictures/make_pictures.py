#!/usr/bin/env python3
"""Draws the driver's picture bitmaps and icons into this folder and names
them in ../pelres.rc (the block between the two "pictures" lines).

    python3 driver/res/pictures/make_pictures.py [--fixtures]

Bitmaps drawn transparently have magenta (255, 0, 255) where the page shows
through; nothing else is magenta or near it. --fixtures also gives the test
model data files (driver/tests/ddd/model7905.json and model2817.json) the
printer's parts (hardware-picture records, kind 9), their bitmaps (kind 12)
and the model picture, when they do not have them yet. The shipped models'
printer picture and parts (printer_parts, printer_picture) are drawn here
too and taken by driver/tools/ddd/pelwide_models.py.
"""
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RC = os.path.join(HERE, "..", "pelres.rc")
BEGIN = "// pictures: written by pictures/make_pictures.py"
END = "// end of pictures"

MAGENTA = (255, 0, 255)
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
INK, PAPER, EDGE = (40, 60, 110), (250, 250, 244), (90, 90, 90)
FACE = (240, 240, 240)  # the dialogs' button-face colour


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.p[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0 + 1, c)
        self.rect(x0, y1 - 1, x1, y1, c)
        self.rect(x0, y0, x0 + 1, y1, c)
        self.rect(x1 - 1, y0, x1, y1, c)

    def dot(self, x, y, r, c):
        for yy in range(y - r, y + r + 1):
            for xx in range(x - r, x + r + 1):
                if 0 <= xx < self.w and 0 <= yy < self.h and (xx - x) ** 2 + (yy - y) ** 2 <= r * r:
                    self.p[yy][xx] = c

    def digits(self, x, y, n, c):
        # A 3 x 5 figure per digit: each bitmap carries its number.
        font = {"0": "75557", "1": "26227", "2": "71747", "3": "71717", "4": "55711", "5": "74717", "6": "74757",
                "7": "71111", "8": "75757", "9": "75717"}
        for k, ch in enumerate(str(n)):
            for row, bits in enumerate(font[ch]):
                v = int(bits)
                for col in range(3):
                    if v & (4 >> col):
                        self.rect(x + 4 * k + col, y + row, x + 4 * k + col + 1, y + row + 1, c)


def bmp24(c):
    stride = (c.w * 3 + 3) & ~3
    rows = b""
    for y in range(c.h - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in c.p[y])
        rows += row + b"\0" * (stride - len(row))
    return struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(rows), 2835, 2835, 0, 0) + rows


def bmp_indexed(c, table, bits):
    """c holds table indexes; a table of 2^bits or fewer entries."""
    n = len(table)
    stride = ((c.w * bits + 31) // 32) * 4
    rows = b""
    for y in range(c.h - 1, -1, -1):
        if bits == 8:
            row = bytes(c.p[y])
        else:
            row = bytes((c.p[y][x] << 4) | (c.p[y][x + 1] if x + 1 < c.w else 0) for x in range(0, c.w, 2))
        rows += row + b"\0" * (stride - len(row))
    head = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, bits, 0, len(rows), 2835, 2835, n, n)
    return head + b"".join(bytes((b, g, r, 0)) for (r, g, b) in table) + rows


def file_bmp(dib):
    colours = struct.unpack_from("<I", dib, 32)[0]
    bits = struct.unpack_from("<H", dib, 14)[0]
    if colours == 0 and bits <= 8:
        colours = 1 << bits
    return b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, 14 + 40 + 4 * colours) + dib


def tint(n):
    # A colour of the bitmap's own, kept well away from magenta.
    return (60 + (n * 53) % 120, 90 + (n * 31) % 120, 60 + (n * 17) % 100)


# The layout picture's parts, each drawn on magenta.
SHEETS = [308, 311, 312, 313, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 784, 795, 796, 797, 798]
FRAMES = [348, 349, 350, 351, 553, 554, 555, 557]
PAGES = [306, 307, 323, 324, 346, 347, 403, 404, 405, 406, 479, 480, 549, 550, 561, 562, 563, 564, 565, 566, 965] + \
    list(range(325, 345)) + [425, 426, 449] + list(range(431, 449)) + [451, 452]
ORDERS = [353, 354, 356, 357]
EDGES = [314, 315, 316, 317, 542, 543, 545, 546]
MARKS = [375, 376, 424, 534, 535, 536, 537, 538, 539, 540, 541, 600, 601, 602, 603, 604, 605, 606, 607, 608, 609,
         610, 611, 786, 927, 928, 958, 959]
FIXED = [5359, 5360, 1013, 1016, 1012, 5455, 226]


def landscape(n):
    return n % 2 == 1


def layout_part(n):
    if n in SHEETS:
        w, h = (50, 38) if landscape(n) else (38, 50)
        c = Canvas(w, h, MAGENTA)
        for k in (4, 2, 0):  # a stack of sheets
            c.rect(k, 4 - k, w - 4 + k, h - 4 + (4 - k), PAPER)
            c.frame(k, 4 - k, w - 4 + k, h - 4 + (4 - k), EDGE)
        c.digits(4, h - 12, n, tint(n))
    elif n in FRAMES:
        w, h = (40, 30) if landscape(n) else (30, 40)
        c = Canvas(w, h, MAGENTA)
        c.frame(0, 0, w, h, INK)
        c.frame(1, 1, w - 1, h - 1, tint(n))
    elif n in PAGES:
        w, h = (28, 20) if landscape(n) else (20, 28)
        c = Canvas(w, h, MAGENTA)
        c.rect(0, 0, w, h, PAPER)
        c.frame(0, 0, w, h, EDGE)
        for y in range(4, h - 8, 3):
            c.rect(3, y, w - 3, y + 1, tint(n))
        c.digits(2, h - 7, n % 1000, INK)
    elif n in ORDERS:
        c = Canvas(24, 12, MAGENTA)
        c.rect(2, 5, 20, 7, INK)
        for k in range(5):
            c.rect(16 + k // 2, 2 + k, 18 + k // 2, 10 - k, INK)
        c.digits(2, 0, n % 10, tint(n))
    elif n in EDGES:
        w, h = (6, 30) if n % 2 else (30, 6)
        c = Canvas(w, h, MAGENTA)
        c.rect(0, 0, w, h, tint(n))
        c.frame(0, 0, w, h, INK)
    elif n in MARKS:
        c = Canvas(14, 14, MAGENTA)
        c.dot(7, 7, 5, tint(n))
        c.dot(7, 7, 2, INK)
    else:
        raise ValueError(n)
    return bmp24(c)


def pattern():
    c = Canvas(8, 8, (214, 220, 214))
    for k in range(8):
        c.rect(k, k, k + 1, k + 1, (190, 200, 196))
    return bmp24(c)


def fixed(n):
    c = Canvas(40, 24, MAGENTA)
    c.rect(2, 4, 38, 20, tint(n))
    c.frame(2, 4, 38, 20, INK)
    c.digits(6, 9, n, PAPER)
    return bmp24(c)


# The stamp previews' page: a blank sheet with a folded corner, 151 x 106
# lying (0x211) or 106 x 151 standing (0x212); the stamp is drawn on it.
STAMP_PAGES = {0x211: (151, 106), 0x212: (106, 151)}


def stamp_page(n):
    w, h = STAMP_PAGES[n]
    c = Canvas(w, h, WHITE)
    c.frame(0, 0, w, h, EDGE)
    for k in range(12):  # the fold at the top right
        c.rect(w - 12 + k, 0, w, k + 1, (200, 200, 200))
        c.rect(w - 12 + k, k, w - 11 + k, k + 1, EDGE)
    return bmp24(c)


def palette256(base):
    table = [WHITE, BLACK]
    for i in range(2, 256):
        r, g, b = base
        table.append(((r + i * 7) % 200 + 30, (g + i * 13) % 200 + 30, (b + i * 3) % 160 + 40))
    return table


def group(n, width=64, height=40):
    """A 256-colour illustration: swatches of its own colours and its number."""
    table = palette256(tint(n))
    c = Canvas(width, height, 0)
    c.frame(0, 0, width, height, 1)
    for k in range(6):
        c.rect(4 + k * 9, 6, 11 + k * 9, 22, 2 + (n + k * 17) % 250)
    c.digits(4, height - 10, n, 1)
    return bmp_indexed(c, table, 8)


def level(n):
    # Rows 0 to 7 of the level picture, columns 0 to 6: bars filled to the level.
    k = n - 5270
    row, column = k // 7, 6 - k % 7
    table = palette256((40 + row * 20, 90, 140 - row * 10))
    c = Canvas(64, 24, 0)
    c.frame(0, 0, 64, 24, 1)
    for i in range(6):
        c.rect(4 + i * 10, 4, 12 + i * 10, 14, 2 + row * 16 + (i if i < column else 200 - 2 - row * 16))
    c.digits(4, 17, column, 1)
    return bmp_indexed(c, table, 8)


def sample():
    """Bitmap 373: a photograph-like gradient (entries 2 to 97), text (98 to 113)
    and graphics (114 to 127) over white."""
    table = [WHITE, BLACK]
    for i in range(96):  # a warm-to-cool ramp
        table.append((230 - i * 2, 80 + i, 40 + i * 2))
    for i in range(16):
        table.append((20 + i * 4, 20 + i * 3, 60 + i * 5))
    for i in range(14):
        table.append(((i * 67) % 200 + 40, (i * 101) % 180 + 50, (i * 43) % 160 + 60))
    while len(table) < 256:
        table.append((128, 128, 128))
    c = Canvas(96, 64, 0)
    for y in range(4, 60):
        for x in range(4, 44):
            c.p[y][x] = 2 + (x - 4 + y - 4) * 95 // 94
    for y in range(8, 56, 6):
        c.rect(50, y, 90, y + 3, 98 + (y // 6) % 16)
    c.rect(50, 44, 70, 60, 114)
    c.dot(80, 52, 7, 120)
    c.rect(74, 40, 92, 44, 127)
    return bmp_indexed(c, table, 8)


def icon(n):
    """A 32 x 32 state icon: a sheet with a mark whose place follows the number.
    The resource keeps an icon's colour image alone, drawn as it is, so the
    ground is the dialog's face colour, opaque."""
    size = 32
    c = Canvas(size, size, FACE + (255,))
    for y in range(4, 28):
        for x in range(8, 24):
            c.p[y][x] = PAPER + (255,)
    c.frame(8, 4, 24, 28, EDGE + (255,))
    k = n % 9
    c.dot(11 + (k % 3) * 5, 8 + (k // 3) * 8, 2, tint(n) + (255,))
    rows = b""
    for y in range(size - 1, -1, -1):
        rows += b"".join(bytes((b, g, r, a)) for (r, g, b, a) in c.p[y])
    mask = b"\0" * (4 * size)
    dib = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0) + rows + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(dib), 22) + dib


ICONS = list(range(358, 373)) + list(range(996, 1001)) + list(range(801, 809))
# The paper margin dialog's sides: (side, landscape) of each icon; the sheet
# stands or lies, its margin on that side drawn dark.
FACE = (240, 240, 240)
SIDE_ICONS = {876: ("left", False), 900: ("left", True), 882: ("top", False), 881: ("top", True),
              884: ("right", False), 883: ("right", True), 880: ("bottom", False), 879: ("bottom", True)}


def side_icon(n):
    """A 32 x 32 icon: a portrait or landscape sheet with one margin marked."""
    side, landscape = SIDE_ICONS[n]
    size = 32
    # Opaque on the dialog's face colour: the window layer copies icons as they are.
    c = Canvas(size, size, FACE + (255,))
    x0, y0, x1, y1 = (4, 8, 28, 24) if landscape else (8, 4, 24, 28)
    for y in range(y0, y1):
        for x in range(x0, x1):
            c.p[y][x] = PAPER + (255,)
    band = {"left": (x0, y0, x0 + 4, y1), "right": (x1 - 4, y0, x1, y1), "top": (x0, y0, x1, y0 + 4),
            "bottom": (x0, y1 - 4, x1, y1)}[side]
    c.rect(*band, INK + (255,))
    c.frame(x0, y0, x1, y1, EDGE + (255,))
    rows = b""
    for y in range(size - 1, -1, -1):
        rows += b"".join(bytes((b, g, r, a)) for (r, g, b, a) in c.p[y])
    mask = b"\0" * (4 * size)
    dib = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0) + rows + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(dib), 22) + dib


def icon_file(c):
    """The icon resource of a 32 x 32 RGBA canvas, opaque."""
    size = 32
    rows = b""
    for y in range(size - 1, -1, -1):
        rows += b"".join(bytes((b, g, r, a)) for (r, g, b, a) in c.p[y])
    mask = b"\0" * (4 * size)
    dib = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0) + rows + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(dib), 22) + dib


def arrow(c, x, y, way, length, colour):
    """A 2-pixel shaft from (x, y) running `length` pixels towards `way`
    (0 up, 1 right, 2 down, 3 left), ending in a head."""
    dx, dy = ((0, -1), (1, 0), (0, 1), (-1, 0))[way]
    for k in range(length):
        px, py = x + dx * k, y + dy * k
        if dx == 0:
            c.rect(px - 1, py, px + 1, py + 1, colour)
        else:
            c.rect(px, py - 1, px + 1, py + 1, colour)
    tx, ty = x + dx * length, y + dy * length
    for k in range(5):  # the head narrows to the tip
        bx, by = tx - dx * k, ty - dy * k
        if dx == 0:
            c.rect(bx - k - 1, by, bx + k + 1, by + 1, colour)
        else:
            c.rect(bx, by - k - 1, bx + 1, by + k + 1, colour)


def sheet(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, PAPER + (255,))
    c.frame(x0, y0, x1, y1, EDGE + (255,))


# The margins dialog: the top margin (5204, 5206, 5208) and the bottom margin
# (5205, 5207, 5209) marked on a standing sheet; an arrow beside it tells the
# way the printer feeds it, turned over for a sheet printed upside down, none
# where the driver places the margins itself.
MARGIN_ICONS = {5204: ("top", 0), 5205: ("bottom", 0), 5206: ("bottom", 2), 5207: ("top", 2),
                5208: ("top", None), 5209: ("bottom", None)}
# The print position: shifted across (5210, 5211) or along (5212, 5213) the
# sheet, measured from its left (5210, 5212) or right (5211, 5213) edge.
SHIFT_ICONS = {5210: (1, "left"), 5211: (3, "right"), 5212: (2, "left"), 5213: (2, "right")}
# The feed direction dialog: a standing sheet (1645's icons) and a lying one
# (1646's) whose heading bar marks its top, at the foot when the page is
# printed turned; the arrow is the way it is fed, a dot where it goes as it lies.
FEED_ICONS = {}
for _place, (_a, _b, _c, _d) in enumerate([(893, 1003, 891, 892), (875, 1001, 897, 898), (896, 1004, 894, 895),
                                           (890, 1002, 888, 889), (887, 1005, 885, 886)]):
    FEED_ICONS.update({_a: (False, False, _place), _b: (False, True, _place), _c: (True, False, _place),
                       _d: (True, True, _place)})


def margin_icon(n):
    side, way = MARGIN_ICONS[n]
    c = Canvas(32, 32, FACE + (255,))
    x0, y0, x1, y1 = 12, 3, 28, 29
    sheet(c, x0, y0, x1, y1)
    band = (x0, y0, x1, y0 + 5) if side == "top" else (x0, y1 - 5, x1, y1)
    c.rect(*band, INK + (255,))
    c.frame(x0, y0, x1, y1, EDGE + (255,))
    if way is not None:
        arrow(c, 5, 24 if way == 0 else 7, way, 16, tint(n) + (255,))
    return icon_file(c)


def shift_icon(n):
    way, edge = SHIFT_ICONS[n]
    c = Canvas(32, 32, FACE + (255,))
    x0, y0, x1, y1 = 4, 3, 28, 29
    sheet(c, x0, y0, x1, y1)
    c.rect(*((x0, y0, x0 + 3, y1) if edge == "left" else (x1 - 3, y0, x1, y1)), INK + (255,))
    c.frame(x0, y0, x1, y1, EDGE + (255,))
    colour = tint(n) + (255,)
    if way in (1, 3):  # across, away from the measured edge
        arrow(c, 9 if way == 1 else 22, 16, way, 10, colour)
    else:  # along, beside the measured edge
        arrow(c, 10 if edge == "left" else 21, 7, way, 14, colour)
    return icon_file(c)


def feed_icon(n):
    lying, turned, place = FEED_ICONS[n]
    c = Canvas(32, 32, FACE + (255,))
    x0, y0, x1, y1 = (3, 7, 29, 25) if lying else (7, 3, 25, 29)
    sheet(c, x0, y0, x1, y1)
    head = (x0 + 2, y1 - 5, x1 - 2, y1 - 2) if turned else (x0 + 2, y0 + 2, x1 - 2, y0 + 5)
    c.rect(*head, INK + (255,))
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    colour = tint(n) + (255,)
    if place == 0:
        c.dot(cx, cy, 3, colour)
    else:
        way = place - 1
        reach = 6
        dx, dy = ((0, -1), (1, 0), (0, 1), (-1, 0))[way]
        arrow(c, cx - dx * reach, cy - dy * reach, way, 2 * reach - 4, colour)
    return icon_file(c)


def pictures():
    out = {}
    for n in SHEETS + FRAMES + PAGES + ORDERS + EDGES + MARKS:
        out[n] = file_bmp(layout_part(n))
    out[374] = file_bmp(pattern())
    for n in FIXED:
        out[n] = file_bmp(fixed(n))
    for n in list(range(895, 908)) + list(range(914, 918)) + [5237, 5238]:
        out[n] = file_bmp(group(n))
    for n in range(5270, 5326):
        out[n] = file_bmp(level(n))
    out[373] = file_bmp(sample())
    for n in STAMP_PAGES:
        out[n] = file_bmp(stamp_page(n))
    return out


# The printer's parts of the fixture models: (id, conditions, x, y, bitmap id)
# with conditions (item, operator 2 not equal or 1 equal, value, connector).
def part_bitmap(kind, w, h, colour):
    c = Canvas(w, h, MAGENTA)
    c.rect(1, 1, w - 1, h - 1, colour)
    c.frame(1, 1, w - 1, h - 1, INK)
    if kind == 4:  # a 16-colour part
        table = [MAGENTA, INK, colour, PAPER]
        q = Canvas(w, h, 0)
        q.rect(1, 1, w - 1, h - 1, 2)
        q.frame(1, 1, w - 1, h - 1, 1)
        q.rect(3, 3, 6, 6, 3)
        return bmp_indexed(q, table, 4)
    if kind == 8:  # a 256-colour part
        table = [MAGENTA, INK, colour] + [PAPER] * 253
        q = Canvas(w, h, 0)
        q.rect(1, 1, w - 1, h - 1, 2)
        q.frame(1, 1, w - 1, h - 1, 1)
        return bmp_indexed(q, table, 8)
    return bmp24(c)


def u32v(v):
    return {"type": 10, "value": v}


def u16v(v):
    return {"type": 2, "value": struct.pack("<H", v).hex()}


FIXTURE_PARTS = [
    # the body, always
    (2, [], 10, 30, 11, (24, 100, 60, 200, 150, 120)),
    # the stand: printer-data flag 4097
    (3, [(4097, 1, u32v(1), 3)], 16, 80, 12, (24, 88, 20, 120, 120, 120)),
    # the roll feeder: source 1 or source 2 (an or-run)
    (4, [(13, 1, u16v(1), 2), (13, 1, u16v(2), 3)], 22, 12, 13, (24, 76, 18, 90, 160, 90)),
    # the basket: (landscape and flag 4098) or flag 4099, two terms
    (5, [(7, 1, u16v(2), 1), (4098, 1, u32v(1), 3), (4099, 1, u32v(1), 4)], 12, 98, 14, (4, 90, 10, 180, 160, 60)),
    # the duplex unit: two-sided, item 16 not 1
    (6, [(16, 2, u16v(1), 3)], 104, 40, 15, (24, 14, 40, 150, 110, 180)),
    # the lamp: flag 4100 on, a 256-colour part
    (7, [(4100, 1, u32v(1), 3)], 90, 34, 16, (8, 8, 8, 250, 200, 40)),
]
MODEL_PICTURE = 20


def model_picture(name):
    c = Canvas(120, 60, PAPER)
    c.rect(10, 20, 110, 44, (120, 150, 200))
    c.frame(10, 20, 110, 44, INK)
    c.rect(20, 44, 24, 58, INK)
    c.rect(96, 44, 100, 58, INK)
    c.digits(14, 4, int("".join(ch for ch in name if ch.isdigit()) or "0"), INK)
    return bmp24(c)


# The shipped models' printer: a 36-inch body with its roll slot and panel,
# the stand under it, a second roll feeder between the legs and the folder
# beside it, each drawn where the model has the part.
BODY, SHADE, ROLL = (205, 210, 218), (150, 158, 170), (236, 232, 214)


def printer_body():
    c = Canvas(112, 40, MAGENTA)
    c.rect(0, 6, 112, 40, BODY)
    c.rect(0, 6, 112, 10, SHADE)  # the lid's edge
    c.frame(0, 6, 112, 40, INK)
    c.rect(6, 28, 106, 31, INK)  # the paper slot
    c.rect(8, 31, 104, 38, PAPER)  # the sheet coming out
    c.frame(8, 31, 104, 38, EDGE)
    c.rect(90, 13, 106, 23, (60, 70, 80))  # the panel and its lamp
    c.dot(94, 18, 2, (90, 200, 110))
    return bmp24(c)


def printer_stand():
    c = Canvas(104, 34, MAGENTA)
    for x in (4, 94):
        c.rect(x, 0, x + 6, 30, SHADE)
        c.frame(x, 0, x + 6, 30, INK)
        c.rect(x - 3, 30, x + 9, 34, INK)  # the feet
    c.rect(10, 20, 94, 24, SHADE)
    c.frame(10, 20, 94, 24, INK)
    return bmp24(c)


def printer_roll():
    c = Canvas(80, 16, MAGENTA)
    c.rect(4, 2, 76, 14, ROLL)
    c.frame(4, 2, 76, 14, EDGE)
    c.dot(4, 8, 5, ROLL)
    c.dot(4, 8, 2, EDGE)
    return bmp24(c)


def printer_folder():
    c = Canvas(28, 56, MAGENTA)
    c.rect(0, 0, 28, 56, BODY)
    c.frame(0, 0, 28, 56, INK)
    for y in (10, 22, 34):  # the folded stack in its tray
        c.rect(4, y, 24, y + 8, PAPER)
        c.frame(4, y, 24, y + 8, EDGE)
    return bmp24(c)


def printer_parts(model):
    """(record id, conditions, x, y, bitmap id, bitmap) of a model's printer
    parts; conditions are (item, operator 1 equal or 2 not equal, value, connector)."""
    parts = [
        (2, [], 4, 10, 11, printer_body()),
        (3, [(4097, 1, u32v(1), 3)], 8, 50, 12, printer_stand()),
        (4, [(4098, 1, u32v(1), 3)], 16, 62, 13, printer_roll()),
    ]
    if model == "7905":
        parts.append((5, [(4646, 2, {"type": 8, "value": "00"}, 3)], 118, 24, 14, printer_folder()))
    return parts


def printer_picture(model):
    """The model's picture: the printer on its stand, a drawing sheet coming out."""
    c = Canvas(120, 60, PAPER)
    c.rect(10, 14, 110, 34, BODY)
    c.rect(10, 14, 110, 17, SHADE)
    c.frame(10, 14, 110, 34, INK)
    c.rect(14, 27, 106, 29, INK)
    c.rect(24, 29, 96, 44, (255, 255, 255))
    c.frame(24, 29, 96, 44, EDGE)
    for y in (33, 37, 40):  # lines of a drawing on the sheet
        c.rect(30, y, 90 - (y % 3) * 8, y + 1, (120, 150, 200))
    c.rect(16, 34, 20, 58, INK)
    c.rect(100, 34, 104, 58, INK)
    c.rect(16, 50, 104, 52, INK)
    if model == "7905":
        c.rect(94, 18, 104, 24, (60, 70, 80))
    return bmp24(c)


def indent_json(value, depth):
    text = json.dumps(value, indent=1)
    pad = " " * depth
    return "\n".join(pad + line for line in text.split("\n"))


def add_fixture_records(path, model):
    text = open(path).read()
    data = json.loads(text)
    records = data["records"]
    if any(r["id"] == 2 for r in records["9"]):
        return False
    parts = FIXTURE_PARTS if model == "7905" else FIXTURE_PARTS[:2]
    nine, twelve = [], []
    for rid, conds, x, y, bid, (bits, w, h, r, g, b) in parts:
        l521 = [{"a": item, "b": op, "c": 0, "v": v, "d": conn} for (item, op, v, conn) in conds]
        nine.append({"id": rid, "l521": l521, "triple": [x, y, bid]})
        twelve.append({"id": bid, "format": 1, "a": 0, "b": 0, "skip": "00",
                       "bitmap": part_bitmap(bits, w, h, (r, g, b)).hex()})
    twelve.append({"id": MODEL_PICTURE, "format": 1, "a": 0, "b": 0, "skip": "00",
                   "bitmap": model_picture(data["header"]["model"]).hex()})

    def append(text, kind, items):
        start = text.index('  "%d": [' % kind, text.index('"records"'))
        end = text.index("\n  ]", start)
        body = ",\n".join(indent_json(i, 3) for i in items)
        return text[:end] + ",\n" + body + text[end:]

    text = append(text, 9, nine)
    text = append(text, 12, twelve)
    tables = text.index('"tables"')
    one = text.index('  "1": [\n   1\n  ]', tables)
    text = text[:one] + '  "1": [\n   %d\n  ]' % MODEL_PICTURE + text[one + len('  "1": [\n   1\n  ]'):]
    json.loads(text)
    open(path, "w").write(text)
    return True


def main():
    made = pictures()
    lines = [BEGIN]
    for n in sorted(made):
        name = "pic%04d.bmp" % n
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(made[n])
        lines.append('%d BITMAP "pictures/%s"' % (n, name))
    for n in ICONS:
        name = "ico%04d.ico" % n
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(icon(n))
        lines.append('%d ICON "pictures/%s"' % (n, name))
    for n in sorted(SIDE_ICONS):
        name = "ico%04d.ico" % n
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(side_icon(n))
        lines.append('%d ICON "pictures/%s"' % (n, name))
    drawn = {}
    for table, draw in ((MARGIN_ICONS, margin_icon), (SHIFT_ICONS, shift_icon), (FEED_ICONS, feed_icon)):
        for n in table:
            drawn[n] = draw(n)
    for n in sorted(drawn):
        name = "ico%04d.ico" % n
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(drawn[n])
        lines.append('%d ICON "pictures/%s"' % (n, name))
    lines.append(END)
    rc = open(RC).read()
    if BEGIN in rc:
        rc = rc[:rc.index(BEGIN)] + "\n".join(lines) + rc[rc.index(END) + len(END):]
    else:
        rc = rc.rstrip("\n") + "\n\n" + "\n".join(lines) + "\n"
    open(RC, "w").write(rc)
    if "--fixtures" in sys.argv:
        ddd = os.path.join(HERE, "..", "..", "tests", "ddd")
        for model in ("7905", "2817"):
            add_fixture_records(os.path.join(ddd, "model%s.json" % model), model)


if __name__ == "__main__":
    main()
