#!/usr/bin/python3
"""Lines and ink of a screenshot, read through ImageMagick's convert as a
PPM, for the checks of the looks of the pages under Xvfb.

    lines.py PICTURE runs h|v RRGGBB LENGTH
        every horizontal (h) or vertical (v) run of at least LENGTH pixels
        of exactly that colour, one a line: "h Y X0 X1" or "v X Y0 Y1"
        (the last pixel included);
    lines.py PICTURE ink X0 Y0 X1 Y1 RRGGBB...
        the bounds "X0 Y0 X1 Y1" of the pixels in that box (the last ones
        included) that are of none of the colours given, or "none".
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "layout"))
import pagedigits  # noqa: E402


def read(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = pagedigits.pnm_header(data, 4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("not an 8-bit PPM: %r" % fields)
    w, h = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + 3 * w * h]
    return w, h, pixels


def colour(text):
    return bytes.fromhex(text.lstrip("#"))


def at(picture, x, y):
    w, _, pixels = picture
    return pixels[3 * (y * w + x):3 * (y * w + x) + 3]


def runs(picture, direction, want, length):
    w, h, _ = picture
    outer, inner = (h, w) if direction == "h" else (w, h)
    for a in range(outer):
        start = None
        for b in range(inner + 1):
            same = b < inner and (at(picture, b, a) if direction == "h" else at(picture, a, b)) == want
            if same and start is None:
                start = b
            elif not same and start is not None:
                if b - start >= length:
                    print(direction, a, start, b - 1)
                start = None


def ink(picture, x0, y0, x1, y1, ground):
    w, h, _ = picture
    box = None
    for y in range(max(y0, 0), min(y1, h - 1) + 1):
        for x in range(max(x0, 0), min(x1, w - 1) + 1):
            if at(picture, x, y) in ground:
                continue
            box = [x, y, x, y] if box is None else [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    print(" ".join(map(str, box)) if box else "none")


def main():
    picture = read(sys.argv[1])
    if sys.argv[2] == "runs":
        runs(picture, sys.argv[3], colour(sys.argv[4]), int(sys.argv[5]))
    elif sys.argv[2] == "ink":
        ink(picture, *map(int, sys.argv[3:7]), {colour(c) for c in sys.argv[7:]})
    else:
        raise SystemExit("lines.py PICTURE runs|ink ...")


main()
