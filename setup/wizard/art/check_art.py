#!/usr/bin/env python3
"""Fails unless make_art.py, run again, writes the committed BMP and cursor
files byte for byte (and no file the folder lacks), and unless the link
cursor reads as a 32 x 32 cursor with its hot spot on the finger tip, both
by its own directory and as ImageMagick reads it."""
import filecmp
import os
import shutil
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(here, "make_art.py"), out], check=True)
    made = sorted(os.listdir(out))
    bad = [n for n in made if not filecmp.cmp(os.path.join(out, n), os.path.join(here, n), shallow=False)]
    committed = sorted(n for n in os.listdir(here) if n.endswith((".bmp", ".cur")))
    if bad or made != committed:
        print("differ:", bad, "made:", made, "committed:", committed)
        sys.exit(1)


def fail(why):
    print("skin2027.cur:", why)
    sys.exit(1)


cur = open(os.path.join(here, "skin2027.cur"), "rb").read()
reserved, kind, count = struct.unpack_from("<HHH", cur, 0)
if (reserved, kind, count) != (0, 2, 1):
    fail("not a one-image cursor file: %r" % ((reserved, kind, count),))
w, h, _, _, hx, hy, size, offset = struct.unpack_from("<BBBBHHII", cur, 6)
if (w, h) != (32, 32) or offset + size != len(cur):
    fail("entry %r" % ((w, h, size, offset),))
hsize, dw, dh, planes, bpp, compression = struct.unpack_from("<IiiHHI", cur, offset)
if (hsize, dw, dh, planes, bpp, compression) != (40, 32, 64, 1, 32, 0) or size != 40 + 32 * 32 * 4 + 32 * 4:
    fail("image header %r" % ((hsize, dw, dh, planes, bpp, compression),))


def alpha(x, y):
    # Bottom-up rows of 4 bytes a pixel.
    return cur[offset + 40 + ((31 - y) * 32 + x) * 4 + 3]


def clear_in_mask(x, y):
    row = struct.unpack_from(">I", cur, offset + 40 + 4096 + (31 - y) * 4)[0]
    return (row >> (31 - x)) & 1


# The hot spot is the topmost opaque pixel of its column and of the picture.
if not alpha(hx, hy) or any(alpha(x, y) for y in range(hy) for x in range(32)) or hy > 2:
    fail("hot spot %d,%d is not the finger tip" % (hx, hy))
mismatch = [(x, y) for y in range(32) for x in range(32) if bool(alpha(x, y)) == bool(clear_in_mask(x, y))]
if mismatch:
    fail("AND mask disagrees with alpha at %r" % mismatch[:3])
if shutil.which("identify"):
    seen = subprocess.run(["identify", "-format", "%m %w %h", os.path.join(here, "skin2027.cur")],
                          capture_output=True, text=True, check=True).stdout.strip()
    if seen != "CUR 32 32":
        fail("ImageMagick reads %r" % seen)
print("%d files reproduced; cursor 32 x 32, hot spot %d,%d" % (len(made), hx, hy))
