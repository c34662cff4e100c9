#!/usr/bin/python3
"""Prints the ink bounds of each page of a print job: "minx miny maxx maxy"
(or "none") per page, each page's TIFF cut from the job and decoded by
libtiff (pagedigits.pbm_of). Arguments after the job name: pairs of first and last
row, one line of bounds for each such band of the page."""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "layout"))
import pagedigits  # noqa: E402

UEL = b"\x1b%-12345X"
LANG = re.compile(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n")


def bounds(pbm, first_row, last_row):
    magic, rest = pbm.split(b"\n", 1)
    if magic != b"P4":
        raise SystemExit("not a PBM: %r" % magic)
    while rest.startswith(b"#"):
        rest = rest.split(b"\n", 1)[1]
    size, data = rest.split(b"\n", 1)
    w, h = map(int, size.split())
    row = (w + 7) // 8
    box = None
    for y in range(max(first_row, 0), min(last_row + 1, h)):
        line = data[y * row:(y + 1) * row]
        if not any(line):
            continue
        first = next(i for i, b in enumerate(line) if b)
        last = max(i for i, b in enumerate(line) if b)
        x0 = first * 8 + next(k for k in range(8) if line[first] & (0x80 >> k))
        x1 = last * 8 + max(k for k in range(8) if line[last] & (0x80 >> k))
        if box is None:
            box = [x0, y, x1, y]
        else:
            box = [min(box[0], x0), box[1], max(box[2], x1), y]
    return box


def main():
    data = open(sys.argv[1], "rb").read()
    pos = 0
    with tempfile.TemporaryDirectory() as folder:
        while True:
            m = LANG.search(data, pos)
            if not m:
                break
            end = data.find(b"\n" + UEL, m.end())
            page = os.path.join(folder, "page.tif")
            with open(page, "wb") as f:
                f.write(data[m.end():end])
            pbm = pagedigits.pbm_of(page)
            rows = [int(a) for a in sys.argv[2:]] or [0, 1 << 30]
            for i in range(0, len(rows) - 1, 2):
                box = bounds(pbm, rows[i], rows[i + 1])
                print(" ".join(map(str, box)) if box else "none")
            pos = end + 1


main()
