#!/usr/bin/env python3
"""The page shadow's image for a 1024 x 600 page and a round-rect box equals
its golden (gzip'd BMP) byte for byte; and, checked apart from the drawing
code, every pixel is what its distance to the owner says: 0 under the owner,
trunc((1 - d / 6) * 75) within 5 pixels of it (d the distance between pixel
centres to the nearest owner pixel), 0 beyond, black premultiplied.
Usage: shadow_check.py PELWIZSHADOW GOLDEN_DIR [--record]"""
import gzip
import math
import os
import struct
import subprocess
import sys
import tempfile

SPREAD, BLUR, OPACITY = 5, 5, 75
CASES = [
    ("page", ["rect", "1024", "600"]),
    ("roundrect", ["roundrect", "300", "180", "40", "40"]),
]


def read_bmp(data):
    if data[:2] != b"BM":
        raise ValueError("not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    size, w, h, planes, bpp, comp = struct.unpack_from("<IiiHHI", data, 14)
    if (size, planes, bpp, comp) != (40, 1, 32, 0) or h <= 0:
        raise ValueError("not a bottom-up 32-bit BMP: %r" % ((size, planes, bpp, comp, h),))
    px = struct.unpack_from("<%dI" % (w * h), data, offset)
    # Top-down rows.
    return w, h, [px[(h - 1 - y) * w:(h - y) * w] for y in range(h)]


def read_pbm(path):
    words = open(path).read().split()
    if words[0] != "P1":
        raise ValueError("not a plain PBM")
    w, h = int(words[1]), int(words[2])
    bits = "".join(words[3:])
    return w, h, [bits[y * w:(y + 1) * w] for y in range(h)]


def expected(ow, oh, mask):
    """Alpha by distance: a map of the pixels near the owner to their value."""
    k = max(BLUR, SPREAD)
    inside = lambda x, y: 0 <= x < ow and 0 <= y < oh and mask[y][x] == "1"
    near = {}
    for y in range(oh):
        for x in range(ow):
            if not inside(x, y):
                continue
            if all(inside(x + a, y + b) for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                continue
            for dy in range(-k, k + 1):
                for dx in range(-k, k + 1):
                    near.setdefault((x + dx, y + dy), None)
    out = {}
    for (x, y) in near:
        if inside(x, y):
            out[(x, y)] = 0
            continue
        best = None
        for dy in range(-k, k + 1):
            for dx in range(-k, k + 1):
                if inside(x + dx, y + dy):
                    d = math.sqrt(dx * dx + dy * dy)
                    best = d if best is None or d < best else best
        a = 0
        if best is not None and best <= k:
            a = max(0, int((1.0 - best / (BLUR + 1)) * OPACITY))
        out[(x, y)] = a
    return out


def independent(name, w, h, rows, ow, oh, mask):
    if (w, h) != (ow + 2 * SPREAD, oh + 2 * SPREAD):
        return ["%s: size %dx%d for an owner of %dx%d" % (name, w, h, ow, oh)]
    want = expected(ow, oh, mask)
    bad = []
    for y in range(h):
        for x in range(w):
            a = want.get((x - SPREAD, y - SPREAD), 0)
            if rows[y][x] != a << 24:
                bad.append("%s: pixel %d,%d is %08x, want alpha %d" % (name, x, y, rows[y][x], a))
    # The ring just outside a straight edge, and the page itself.
    mid = h // 2
    if rows[mid][SPREAD - 1] >> 24 != int((1 - 1 / 6) * OPACITY) or rows[mid][SPREAD] != 0:
        bad.append("%s: left edge %08x %08x" % (name, rows[mid][SPREAD - 1], rows[mid][SPREAD]))
    return bad


def main():
    tool, golden_dir = sys.argv[1], sys.argv[2]
    record = "--record" in sys.argv
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, args in CASES:
            bmp, pbm = os.path.join(tmp, name + ".bmp"), os.path.join(tmp, name + ".pbm")
            subprocess.run([tool] + args + [bmp, pbm], check=True)
            data = open(bmp, "rb").read()
            golden = os.path.join(golden_dir, name + ".bmp.gz")
            if record:
                with gzip.GzipFile(golden, "wb", mtime=0) as f:
                    f.write(data)
            elif gzip.open(golden).read() != data:
                failures.append("%s: differs from %s" % (name, golden))
            w, h, rows = read_bmp(data)
            ow, oh, mask = read_pbm(pbm)
            failures += independent(name, w, h, rows, ow, oh, mask)[:5]
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
