#!/usr/bin/python3
"""The checks of stamp_pages_check.sh: stamp_pages.py TOP BIN WORK."""
import os
import struct
import subprocess
import sys

top, bin_, work = sys.argv[1:4]
sys.path.insert(0, os.path.join(top, "driver", "tests", "layout"))
import pagedigits  # noqa: E402
# (name, width, length in mm, pelprint's settings of the paper: the
# custom paper of that size on an output medium of a fixed size)
PAPERS = [("A4", 210, 297, []), ("A3", 297, 420, [(8, 256), (10, 2970), (9, 4200), (262, 300)]),
          ("A0", 841, 1189, [(8, 256), (10, 8410), (9, 11890), (262, 300)])]
# position code: horizontal place (1 left, 2 centre, 3 right) in the high
# byte, vertical place (1 top, 2 middle, 3 bottom) in the low byte
POSITIONS = [(h, v) for v in (1, 2, 3) for h in (1, 2, 3)]
UEL = b"\x1b%-12345X"
failures = []


def run(*args, **kw):
    r = subprocess.run([str(a) for a in args], capture_output=True, **kw)
    if r.returncode != 0:
        sys.exit("%s: %s" % (os.path.basename(str(args[0])), (r.stdout + r.stderr).decode(errors="replace")))
    return r


def stamp_job(paper, w, h, items, code, repeat=False):
    """Prints a blank page of the paper with a framed stamp at the code; the job's bytes."""
    dm = os.path.join(work, "stamp.bin")
    run(os.path.join(bin_, "peldevmode"), "PEL Stamps", dm, "297=Stamp", "299=PELSTAMP", "302=1",
        "303=%d" % code, "1288=%d" % (1 if repeat else 0))
    d = bytearray(open(dm, "rb").read())
    # The font record (item 304): 24 points, bold, a pinned face.
    struct.pack_into("<i", d, 1108, 24)
    struct.pack_into("<i", d, 1124, 700)
    face = "DejaVu Sans".encode("utf-16-le")
    d[1136:1136 + 64] = face + bytes(64 - len(face))
    open(dm, "wb").write(bytes(d))
    run(os.path.join(bin_, "pelspool"), "add-printer", "PEL Stamps", "--driver", "PEL Wide 7905", "--port", "FILE:",
        "--devmode", dm)
    script = os.path.join(work, "page.pgs")
    open(script, "w").write('paper %d %d\nstartdoc "stamp"\nstartpage\nendpage\nenddoc\n' % (w, h))
    out = os.path.join(work, "out", "%s_%x%s.prn" % (paper, code, "r" if repeat else ""))
    sets = [a for n, v in items for a in ("--set", "%d=%d" % (n, v))]
    run(os.path.join(bin_, "pelprint"), "--printer", "PEL Stamps", "--output", out, *sets, script)
    return open(out, "rb").read()


def page_pbm(job):
    """The job's first page as a PBM, decoded by libtiff."""
    start = job.find(b"II*\x00")
    if start < 0:
        raise SystemExit("no TIFF page in the job")
    end = job.find(UEL, start)
    tif = os.path.join(work, "page.tif")
    open(tif, "wb").write(job[start:end if end > 0 else len(job)])
    return pagedigits.pbm_of(tif)


def ink(pbm):
    """Page size and the ink's bounding box (or None)."""
    magic, rest = pbm.split(b"\n", 1)
    while rest.startswith(b"#"):
        rest = rest.split(b"\n", 1)[1]
    size, data = rest.split(b"\n", 1)
    w, h = map(int, size.split())
    if magic != b"P4":
        raise SystemExit("not a PBM")
    row = (w + 7) // 8
    box = None
    for y in range(h):
        line = data[y * row:(y + 1) * row]
        s = line.lstrip(b"\0")
        if not s:
            continue
        first = row - len(s)
        last = len(line.rstrip(b"\0")) - 1
        x0 = first * 8 + (8 - int(line[first]).bit_length())
        lb = line[last]
        x1 = last * 8 + 7 - ((lb & -lb).bit_length() - 1)
        box = [x0, y, x1, y] if box is None else [min(box[0], x0), box[1], max(box[2], x1), y]
    return w, h, box


def where(place, page, size):
    return {1: 0, 2: (page - size) / 2.0, 3: page - size}[place]


for paper, pw, ph, items in PAPERS:
    # The stamp's size from its centred copy.
    w, h, centre = ink(page_pbm(stamp_job(paper, pw, ph, items, 0x202)))
    if not centre:
        failures.append("%s: no stamp at the centre" % paper)
        continue
    sw, sh = centre[2] - centre[0] + 1, centre[3] - centre[1] + 1
    for hp, vp in POSITIONS:
        code = hp << 8 | vp
        pw_, ph_, box = (w, h, centre) if code == 0x202 else ink(page_pbm(stamp_job(paper, pw, ph, items, code)))
        what = "%s position %#05x" % (paper, code)
        if not box:
            failures.append(what + ": no ink")
            continue
        x, y = where(hp, pw_, sw), where(vp, ph_, sh)
        problems = []
        if box[0] < 0 or box[1] < 0 or box[2] > pw_ - 1 or box[3] > ph_ - 1:
            problems.append("ink off the page")
        if abs(box[2] - box[0] + 1 - sw) > 2 or abs(box[3] - box[1] + 1 - sh) > 2:
            problems.append("not whole: %dx%d, the centred one %dx%d" % (box[2] - box[0] + 1, box[3] - box[1] + 1,
                                                                         sw, sh))
        if abs(box[0] - x) > 2 or abs(box[1] - y) > 2:
            problems.append("at %d,%d, not %.1f,%.1f" % (box[0], box[1], x, y))
        if problems:
            failures.append("%s on a %dx%d page: %s" % (what, pw_, ph_, "; ".join(problems)))
    print("%s: page %dx%d, stamp %dx%d" % (paper, w, h, sw, sh))

def grid_lines(counts, length, share=0.95):
    """Centres of the runs of neighbouring indexes inked over share of length."""
    lines, run = [], []
    for i, n in enumerate(counts + [0]):
        if n >= share * length:
            run.append(i)
        elif run:
            lines.append(sum(run) / len(run))
            run = []
    return lines


def check_tiling(what, lines, page, size, block):
    """The frames repeated over the page stand edge to edge: a grid line
    every frame size, from the page's start to its end."""
    step = size / float(block)
    whole = int(page // size)
    if len(lines) < whole + 1:
        return ["%s: %d grid lines, %d whole frames fit" % (what, len(lines), whole)]
    gaps = [b - a for a, b in zip(lines, lines[1:])]
    off = [g for g in gaps if abs(g - step) > 2.5]
    problems = []
    if off:
        problems.append("%s: lines %.1f blocks apart, not %.1f" % (what, off[0], step))
    if lines[0] > 2.5:
        problems.append("%s: the first copy starts %.1f blocks in" % (what, lines[0]))
    return problems


# Repeated over the sheet: framed copies edge to edge from the page's
# corner, so their frames draw a grid of lines right across the page.
for paper, pw, ph, items in PAPERS[:2]:
    w, h, centre = ink(page_pbm(stamp_job(paper, pw, ph, items, 0x202)))
    if not centre:
        continue
    sw, sh = centre[2] - centre[0] + 1, centre[3] - centre[1] + 1
    block = 8
    b = pagedigits.Bitmap.from_pbm(page_pbm(stamp_job(paper, pw, ph, items, 0x202, repeat=True)), block)
    columns = [sum(row[x] for row in b.rows) for x in range(b.width)]
    rows = [sum(row) for row in b.rows]
    problems = check_tiling("across", grid_lines(columns, b.height), w, sw, block) + \
        check_tiling("down", grid_lines(rows, b.width), h, sh, block)
    for p in problems:
        failures.append("%s repeated: %s" % (paper, p))
    print("%s repeated: %d x %d grid lines" % (paper, len(grid_lines(columns, b.height)),
                                               len(grid_lines(rows, b.width))))

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit("%d failures" % len(failures))
print("stamp_pages_check: nine positions on three papers, and repeated over the page")
