#!/usr/bin/python3
"""Pages that carry their number, and a reader that finds the numbers again.

Each page of a drawing script made by `script` draws its number (1 to 9) as
a big seven-segment digit of filled rectangles, with a small square mark to
its upper left that tells which way the page stands. `read_sheet` finds, on
a 1-bit image (PBM), every such digit: where its ink lies, which number it
is and whether it stands upright.
"""
import ctypes
import os
import re

_INKED = bytes([0] + [1] * 255)  # a byte's ink as 0 or 1
_RUN = re.compile(rb"\x01+")

# In millimetres from the page's top left: the digit's box and stroke, and
# the mark (a square to the left of the digit's top).
DIGIT_X, DIGIT_Y, DIGIT_W, DIGIT_H, STROKE = 60, 50, 60, 100, 12
MARK_X, MARK_SIZE = 30, 12

# Segments a (top), b (top right), c (bottom right), d (bottom),
# e (bottom left), f (top left), g (middle) of each digit.
SEGMENTS = {1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg",
            9: "abcdfg"}


def segment_boxes(x0, y0, w, h, t):
    """Each segment's rectangle (left, top, right, bottom); halves overlap."""
    mid = y0 + h / 2
    return {
        "a": (x0, y0, x0 + w, y0 + t),
        "b": (x0 + w - t, y0, x0 + w, mid + t / 2),
        "c": (x0 + w - t, mid - t / 2, x0 + w, y0 + h),
        "d": (x0, y0 + h - t, x0 + w, y0 + h),
        "e": (x0, mid - t / 2, x0 + t, y0 + h),
        "f": (x0, y0, x0 + t, mid + t / 2),
        "g": (x0, mid - t / 2, x0 + w, mid + t / 2),
    }


def script(numbers, name="numbers"):
    """A drawing script of one page per number."""
    lines = ["paper 210 297", 'startdoc "%s"' % name]
    for n in numbers:
        lines += ["startpage", "brush solid 0 0 0",
                  "rectangle %g %g %g %g" % (MARK_X, DIGIT_Y, MARK_X + MARK_SIZE, DIGIT_Y + MARK_SIZE)]
        boxes = segment_boxes(DIGIT_X, DIGIT_Y, DIGIT_W, DIGIT_H, STROKE)
        for s in SEGMENTS[n]:
            lines.append("rectangle %g %g %g %g" % boxes[s])
        lines.append("endpage")
    lines.append("enddoc")
    return "\n".join(lines) + "\n"


def pnm_header(data, count):
    """The first `count` white-space separated fields of a netpbm header
    (comments allowed) and the place of the white-space byte after them."""
    fields, pos = [], 0
    while len(fields) < count:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    return fields, pos


class Bitmap:
    """A PBM image reduced to blocks of `block` x `block` pixels, each inked
    when any of its pixels is."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows: bytes of 0/1, one a block

    @staticmethod
    def from_pbm(data, block=8):
        # Header: P4, width, height (comments allowed), one white-space byte.
        fields, pos = pnm_header(data, 3)
        if fields[0] != b"P4":
            raise ValueError("not a raw PBM image")
        width, height = int(fields[1]), int(fields[2])
        pos += 1
        stride = (width + 7) // 8
        step = block // 8
        columns = (stride + step - 1) // step
        rows = []
        for top in range(0, height, block):
            acc = 0
            for y in range(top, min(top + block, height)):
                acc |= int.from_bytes(data[pos + y * stride:pos + (y + 1) * stride], "big")
            # A byte a byte of ink (0 or 1), then the bytes of each block
            # OR-ed together as whole numbers: 0 and 1 bytes carry no bits over.
            line = acc.to_bytes(stride, "big").translate(_INKED) + bytes(columns * step - stride)
            cells = 0
            for k in range(step):
                cells |= int.from_bytes(line[k::step], "big")
            rows.append(cells.to_bytes(columns, "big"))
        b = Bitmap(columns, len(rows), rows)
        b.block = block
        return b

    def components(self):
        """Ink components as bounding boxes (x0, y0, x1, y1) in blocks, x1 and
        y1 exclusive, with their inked blocks' count, in the order of their
        first block row by row. Runs of a row join the runs of the row above
        that share a column with them (four-neighbour connection)."""
        runs, parent, above = [], [], []

        def root(i):
            while parent[i] != i:
                parent[i] = parent[parent[i]]
                i = parent[i]
            return i

        for y, row in enumerate(self.rows):
            here = []
            for m in _RUN.finditer(row):
                x0, x1 = m.span()
                i = len(runs)
                runs.append((y, x0, x1))
                parent.append(i)
                for a0, a1, j in above:
                    if a0 < x1 and x0 < a1:
                        ri, rj = root(i), root(j)
                        if ri != rj:  # the earlier run stays the root: the component's first block
                            parent[max(ri, rj)] = min(ri, rj)
                here.append((x0, x1, i))
            above = here
        boxes = {}
        for i, (y, x0, x1) in enumerate(runs):
            r = root(i)
            b = boxes.get(r)
            if b is None:
                boxes[r] = [x0, y, x1, y + 1, x1 - x0]
            else:
                b[0], b[2], b[3], b[4] = min(b[0], x0), max(b[2], x1), y + 1, b[4] + x1 - x0
        return [tuple(boxes[r]) for r in sorted(boxes)]

    def ink(self, x0, y0, x1, y1):
        """Share of inked blocks in a box (block units)."""
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(x1)), min(self.height, int(y1))
        if x1 <= x0 or y1 <= y0:
            return 0.0
        return sum(self.rows[y].count(1, x0, x1) for y in range(y0, y1)) / ((x1 - x0) * (y1 - y0))


def read_digit(bitmap, box):
    """The number whose digit has this ink box (blocks), or None. Every
    digit reaches the right, top and bottom of its box."""
    x0, y0, x1, y1 = box[:4]
    k = (y1 - y0) / DIGIT_H  # blocks per millimetre
    boxes = segment_boxes(x1 - DIGIT_W * k, y0, DIGIT_W * k, DIGIT_H * k, STROKE * k)
    lit = ""
    for s, (l, t, r, b) in sorted(boxes.items()):
        # The middle of the segment, away from its neighbours.
        cx, cy, hw, hh = (l + r) / 2, (t + b) / 2, (r - l) / 4, (b - t) / 4
        if bitmap.ink(cx - hw, cy - hh, cx + hw + 1, cy + hh + 1) > 0.6:
            lit += s
    for n, segs in SEGMENTS.items():
        if sorted(segs) == sorted(lit):
            return n
    return None


def read_sheet(bitmap):
    """What a sheet holds: a list of pages found, (number, centre x, centre
    y) with the centre of the digit in shares of the sheet's width and
    height, and a list of texts on ink that is no upright page (a digit
    without its mark to its upper left, a mark alone, a digit unread)."""
    comps = bitmap.components()
    marks, digits = [], []
    for c in comps:
        x0, y0, x1, y1, count = c
        w, h = x1 - x0, y1 - y0
        square = abs(w - h) <= max(2, 0.2 * w) and count >= 0.8 * w * h
        (marks if square else digits).append(c)
    found, stray = [], []
    used = set()
    for m in marks:
        mw = m[2] - m[0]
        k = max(1.0, mw - 1) / MARK_SIZE
        best = None
        for i, d in enumerate(digits):
            if i in used:
                continue
            # The digit's top is the mark's; its right edge as far right as the layout puts it.
            right = m[0] + (DIGIT_X + DIGIT_W - MARK_X) * k
            if abs(d[1] - m[1]) <= 2 + 0.1 * mw and abs(d[2] - right) <= 3 + 0.15 * (right - m[0]):
                best = i
                break
        if best is None:
            stray.append("a mark alone at %s" % (m[:4],))
            continue
        used.add(best)
        d = digits[best]
        number = read_digit(bitmap, d)
        if number is None:
            stray.append("an unread digit at %s" % (d[:4],))
            continue
        k = (d[3] - d[1]) / DIGIT_H
        found.append((number, (d[2] - DIGIT_W * k / 2) / bitmap.width, (d[1] + d[3]) / 2 / bitmap.height))
    for i, d in enumerate(digits):
        if i not in used:
            stray.append("ink without its mark at %s" % (d[:4],))
    return found, stray


_libtiff = None


def pbm_of(tiff):
    """A one-page 1-bit TIFF file as a raw PBM, decoded by libtiff (through
    ctypes: netpbm's tifftopnm spends ten times as long on its own pixel
    loop as libtiff on the decoding). Ink is 1 whichever way the file's
    photometric interpretation stands."""
    global _libtiff
    if _libtiff is None:
        lib = ctypes.CDLL("libtiff.so.6")
        lib.TIFFOpen.restype = ctypes.c_void_p
        lib.TIFFOpen.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        lib.TIFFClose.argtypes = [ctypes.c_void_p]
        lib.TIFFGetField.restype = ctypes.c_int
        lib.TIFFNumberOfStrips.restype = ctypes.c_uint32
        lib.TIFFNumberOfStrips.argtypes = [ctypes.c_void_p]
        lib.TIFFStripSize.restype = ctypes.c_ssize_t
        lib.TIFFStripSize.argtypes = [ctypes.c_void_p]
        lib.TIFFReadEncodedStrip.restype = ctypes.c_ssize_t
        lib.TIFFReadEncodedStrip.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p, ctypes.c_ssize_t]
        _libtiff = lib
    lib = _libtiff
    tif = lib.TIFFOpen(os.fsencode(tiff), b"r")
    if not tif:
        raise ValueError("libtiff cannot open %s" % tiff)
    try:
        def field(tag, kind=ctypes.c_uint32, default=None):
            v = kind()
            if not lib.TIFFGetField(ctypes.c_void_p(tif), ctypes.c_uint32(tag), ctypes.byref(v)):
                if default is None:
                    raise ValueError("%s has no tag %d" % (tiff, tag))
                return default
            return v.value
        width, height = field(256), field(257)
        bits, samples = field(258, ctypes.c_uint16, 1), field(277, ctypes.c_uint16, 1)
        photometric = field(262, ctypes.c_uint16)
        if bits != 1 or samples != 1 or photometric not in (0, 1):
            raise ValueError("%s is not a 1-bit page" % tiff)
        stride = (width + 7) // 8
        buf = ctypes.create_string_buffer(max(int(lib.TIFFStripSize(ctypes.c_void_p(tif))), 1))
        data = bytearray()
        for strip in range(lib.TIFFNumberOfStrips(ctypes.c_void_p(tif))):
            n = lib.TIFFReadEncodedStrip(ctypes.c_void_p(tif), strip, buf, -1)
            if n < 0:
                raise ValueError("libtiff cannot decode strip %d of %s" % (strip, tiff))
            data += buf.raw[:n]
        if len(data) < stride * height:
            raise ValueError("%s holds %d of its %d bytes" % (tiff, len(data), stride * height))
        del data[stride * height:]
        if photometric == 1:  # 1 is white: ink is 0
            data = data.translate(bytes(255 - i for i in range(256)))
        if width % 8:  # the bits past the width are 0, as netpbm writes them
            keep = (0xFF00 >> (width % 8)) & 0xFF
            for end in range(stride - 1, len(data), stride):
                data[end] &= keep
        return b"P4\n%d %d\n" % (width, height) + bytes(data)
    finally:
        lib.TIFFClose(ctypes.c_void_p(tif))
