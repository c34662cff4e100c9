#!/usr/bin/python3
"""Page layouts as they reach the printer: jobs of numbered pages (each page
draws its number large, pagedigits.py) printed through the real driver by
pelprint to a FILE: port, on every model of the installation medium and the
fixture model, in N-up, booklet, poster, duplex and copies layouts; each job
is cut into its sheets (PJL framing checked by pjl_check.py), in either
output format: TIFF pages as they are, TZMMR pages with their MMR data
wrapped unchanged in a Group 4 TIFF (tzmmr_tiff.py); each sheet is read by
libtiff's tiffinfo and decoded by libtiff (pagedigits.pbm_of), and
the numbers found on it must be where the layout puts them: every page on
its sheet in reading order, none lost, none twice, blank cells blank.

    layout_matrix.py BUILD [--long] [--models fixture,medium,PW7905,...] [--layouts NAME,...]
                     [--formats TIFF,TZMMR] [--keep DIR]

"medium" stands for every driver package of BUILD/medium/drivers (the default
runs them all and the fixture model).

The short table covers each layout with a part-filled and a full last
sheet in both output formats; --long runs every combination of layout,
page count (1 to 9), paper, duplex, copies and output format. Exit status 0 when every job came out as laid
out, 1 otherwise, 77 when a tool is missing.
"""
import argparse
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
import pagedigits  # noqa: E402
import tzmmr_tiff  # noqa: E402

LIBS = ["pelrender", "pelui", "peldma64", "peltifffile", "peltiffedit", "pelmultitiff", "pelmono"]
# Device-mode settings by library number: A4 and a second paper of the
# model (a custom A3 size where the model takes one).
PAPERS = {"A4": ["8=9"], "second": ["8=256", "9=4200", "10=2970"]}
SECOND_PAPER = {"PW2817": ["8=300"]}
# The output formats by library number 12344 (the TZMMR flag, item 1326).
FORMATS = {"TIFF": ["12344=0"], "TZMMR": ["12344=1"]}


class Layout:
    """What a layout makes of P pages: a list of sheets, each (landscape,
    rows, columns, cells) where cells are the page numbers (1-based, None
    for blank) in row-major order; a poster sheet is its whole poster."""

    def __init__(self, name, settings, nup=1, booklet=False, tiles=0, order="rows"):
        self.name, self.settings, self.nup, self.booklet, self.tiles = name, settings, nup, booklet, tiles
        self.order = order  # rows, columns, rows from the right, columns from the right

    def sheets(self, pages):
        if self.booklet:
            sheets = (pages + 3) // 4
            sides = []
            for s in range(sheets):
                outer, inner = 4 * sheets - 2 * s, 2 * s + 1
                sides.append([outer, inner])            # front: the last and the first pages
                sides.append([inner + 1, outer - 1])    # back
            return [(True, 1, 2, [n if n <= pages else None for n in side]) for side in sides]
        if self.tiles:
            return [(False, 1, 1, [n]) for n in range(1, pages + 1)]
        grid = {1: (False, 1, 1), 2: (True, 1, 2), 4: (False, 2, 2), 8: (True, 2, 4)}[self.nup]
        rows, columns = grid[1], grid[2]
        out = []
        for first in range(1, pages + 1, self.nup):
            cells = [None] * self.nup
            for k, n in enumerate(range(first, min(first + self.nup, pages + 1))):
                if self.order.startswith("columns"):
                    row, column = k % rows, k // rows
                else:
                    row, column = k // columns, k % columns
                if self.order.endswith("right"):
                    column = columns - 1 - column
                cells[row * columns + column] = n
            out.append(grid + (cells,))
        return out


LAYOUTS = [
    Layout("1-up", ["295=1"]),
    Layout("2-up", ["295=2"], nup=2),
    Layout("4-up", ["295=4"], nup=4),
    Layout("8-up", ["295=8"], nup=8),
    Layout("2-up reversed", ["295=2", "264=2"], nup=2, order="rows from the right"),
    Layout("4-up by columns", ["295=4", "264=4"], nup=4, order="columns"),
    Layout("8-up from the right", ["295=8", "264=5"], nup=8, order="rows from the right"),
    Layout("booklet", ["321=2"], booklet=True),
    Layout("poster 2x2", ["321=1", "296=514"], tiles=2),
    Layout("poster 3x3", ["321=1", "296=771"], tiles=3),
    Layout("poster 4x4", ["321=1", "296=1028"], tiles=4),
]
BY_NAME = {l.name: l for l in LAYOUTS}


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw)


def place(src, folder):
    """src in folder: a hard link where both lie on one file system. The
    driver's modules are only read, and the sanitizer build's take about half
    a gigabyte a model, which copied made the test's time and disk."""
    dst = os.path.join(folder, os.path.basename(src))
    try:
        os.link(src, dst)
    except OSError:
        shutil.copy(src, dst)


class Printer:
    """A printer of one model on a FILE: port under a spool root of its own."""

    def __init__(self, build, model, work):
        self.bin = os.path.join(build, "bin")
        self.work = os.path.join(work, model)
        self.env = dict(os.environ, PEL_ROOT=os.path.join(self.work, "root"), TMPDIR=os.path.join(self.work, "tmp"))
        driver = os.path.join(self.work, "driver")
        for d in (self.env["PEL_ROOT"], self.env["TMPDIR"], driver):
            os.makedirs(d)
        if model == "fixture":
            name, data = "PEL Wide 7905", "PW7905.DDD"
            run(["/usr/bin/python3", os.path.join(TOP, "scripts", "demo_model.py"),
                 os.path.join(TOP, "driver", "tests", "ddd", "model7905.json"), os.path.join(self.work, "model.json")])
            run(["/usr/bin/python3", os.path.join(TOP, "driver", "tools", "ddd", "dddgen.py"),
                 os.path.join(self.work, "model.json"), driver])
            for lib in LIBS:
                place(os.path.join(self.bin, lib + ".so"), driver)
            for res in ("pelrender.res", "pelui.res", "pelres.res"):
                place(os.path.join(self.bin, res), driver)
        else:
            package = os.path.join(build, "medium", "drivers", model)
            inf = open(os.path.join(package, "pelwide.inf"), encoding="latin-1").read()
            name = re.search(r'^"([^"]+)" = ', inf, re.M).group(1)
            data = re.search(r"^DataFile=(\S+)", inf, re.M).group(1)
            for f in os.listdir(os.path.join(package, "amd64")):
                place(os.path.join(package, "amd64", f), driver)
        for f in ("pelrender.dll", "pelui.dll"):
            open(os.path.join(driver, f), "w").close()
        spool = os.path.join(self.bin, "pelspool")
        run([spool, "add-driver", name, driver, "--driver", "pelrender.dll", "--data", data, "--config", "pelui.dll"],
            env=self.env)
        run([spool, "add-printer", "P", "--driver", name, "--port", "FILE:"], env=self.env)
        devmode = os.path.join(self.work, "devmode.bin")
        run([os.path.join(self.bin, "peldevmode"), "P", devmode], env=self.env)
        run([spool, "add-printer", "P", "--driver", name, "--port", "FILE:", "--devmode", devmode], env=self.env)

    def print(self, script, out, settings):
        args = [os.path.join(self.bin, "pelprint"), "--printer", "P", "--output", out]
        for s in settings:
            args += ["--set", s]
        r = subprocess.run(args + [script], capture_output=True, text=True, env=self.env)
        return r.returncode, r.stdout + r.stderr


def cut_job(job, folder):
    """The sheets of a job as TIFF files in printing order (a page stored
    by name and referred to again counts again), and its header lines."""
    check = subprocess.run(["/usr/bin/python3", os.path.join(TOP, "driver", "tests", "pjl", "pjl_check.py"), job],
                           capture_output=True, text=True)
    if check.returncode != 0:
        raise AssertionError("PJL framing: " + check.stderr.strip())
    header = json.loads(check.stdout)["header"]
    data = open(job, "rb").read()
    sheets, stored = [], {}
    pos = data.find(b"@PJL ENTER LANGUAGE")
    name = None
    for m in re.finditer(rb'@PJL SET (FILENAME|REFERNAME) = "([^"]*)"\n|@PJL ENTER LANGUAGE = ([A-Z0-9]+)\n', data):
        if m.start() < pos:
            continue
        if m.group(1) == b"FILENAME":
            name = m.group(2)
            continue
        if m.group(1) == b"REFERNAME":
            sheets.append(stored[m.group(2)])
            continue
        end = data.find(b"\n\x1b%-12345X\n", m.end())
        body = data[m.end():end]
        if not body:
            continue  # the language line of a reference
        path = os.path.join(folder, "sheet%03d.tif" % len(sheets))
        if m.group(3) == b"TZMMR":
            try:
                body = tzmmr_tiff.convert(body)
            except ValueError as e:
                raise AssertionError("sheet %d: not a TZMMR page: %s" % (len(sheets) + 1, e))
        open(path, "wb").write(body)
        if name is not None:
            stored[name] = path
            name = None
        sheets.append(path)
    return sheets, header


def tiff_size(path):
    """Width and height of the single image of a TIFF file, as tiffinfo tells."""
    text = run(["tiffinfo", path], text=True).stdout
    if text.count("TIFF Directory") != 1:
        raise AssertionError("%s holds %d images" % (path, text.count("TIFF Directory")))
    m = re.search(r"Image Width: (\d+) Image Length: (\d+)", text)
    return int(m.group(1)), int(m.group(2))


def stitch(bitmaps, n):
    """n x n tiles (row-major) as one bitmap."""
    rows = []
    for r in range(n):
        tiles = bitmaps[r * n:(r + 1) * n]
        for y in range(min(t.height for t in tiles)):
            rows.append(b"".join(t.rows[y] for t in tiles))
    b = pagedigits.Bitmap(len(rows[0]), len(rows), rows)
    return b


def check_job(layout, pages, copies, collate, job, folder, output="TIFF"):
    """Raises AssertionError with the reason when the job is not laid out as expected."""
    files, header = cut_job(job, folder)
    # The TIFF family by the model's name for it (TIFF, TIFF6).
    languages = set(re.findall(rb"@PJL ENTER LANGUAGE = ([A-Z0-9]+)\n", open(job, "rb").read()))
    if not languages or any((l == b"TZMMR") != (output == "TZMMR") for l in languages):
        raise AssertionError("pages in %s, not %s" % (b", ".join(sorted(languages)).decode(), output))
    if copies > 1 and "@PJL DEFAULT COPIES = %d\n" % copies in header:
        # The printer makes the copies: its header says how to order them.
        collation = [l.split("= ", 1)[1].strip() for l in header if l.startswith("@PJL DEFAULT COLLATIONENABLE = ")]
        if "REVERSE" not in collation and (collation == ["ON"]) != collate:
            raise AssertionError("%d copies %scollated, the header says collation %s"
                                 % (copies, "" if collate else "un", collation or "none"))
    elif copies > 1:
        # Copies the driver makes itself repeat the sheets instead.
        if len(files) % copies:
            raise AssertionError("%d sheets for %d copies and no COPIES line" % (len(files), copies))
        sets = len(files) // copies
        data = [open(f, "rb").read() for f in files]
        # Collated: the whole set again and again; else each sheet so many times.
        again = [data[i % sets] for i in range(len(data))] if collate else [data[i - i % copies] for i in range(len(data))]
        if data != again:
            raise AssertionError("the copies are not %s copies of the sheets" % ("collated" if collate else "uncollated"))
        files = files[:sets] if collate else files[::copies]
    expected = layout.sheets(pages)
    tiles = layout.tiles * layout.tiles if layout.tiles else 1
    if len(files) != len(expected) * tiles:
        raise AssertionError("%d sheets, the layout makes %d" % (len(files), len(expected) * tiles))
    bitmaps = []
    for f in files:
        w, h = tiff_size(f)
        bitmaps.append((w, h, pagedigits.Bitmap.from_pbm(pagedigits.pbm_of(f), 16)))
    seen = []
    mirrored = None
    for i, (landscape, rows, columns, cells) in enumerate(expected):
        part = bitmaps[i * tiles:(i + 1) * tiles]
        if any((w > h) != landscape for w, h, _ in part):
            raise AssertionError("sheet %d is %s" % (i + 1, "portrait" if landscape else "landscape"))
        bitmap = stitch([b for _, _, b in part], layout.tiles) if layout.tiles else part[0][2]
        found, stray = pagedigits.read_sheet(bitmap)
        if stray:
            raise AssertionError("sheet %d: %s" % (i + 1, "; ".join(stray)))
        got = [None] * len(cells)
        for number, x, y in found:
            cell = min(int(y * rows), rows - 1) * columns + min(int(x * columns), columns - 1)
            if got[cell] is not None:
                raise AssertionError("sheet %d: two pages in cell %d" % (i + 1, cell + 1))
            got[cell] = number
            seen.append(number)
        want = cells
        if layout.booklet and got != want:
            # The binding edge is the model's: the pair may stand the other way round.
            if mirrored is None:
                mirrored = got == list(reversed(want))
            if mirrored:
                want = list(reversed(cells))
        if got != want:
            raise AssertionError("sheet %d holds %s, the layout puts %s" % (i + 1, got, want))
    if sorted(seen) != list(range(1, pages + 1)):
        raise AssertionError("pages found %s" % sorted(seen))


def cases(long):
    if long:
        for output, layout, pages, paper, duplex, (copies, collate) in itertools.product(
                FORMATS, LAYOUTS, range(1, 10), PAPERS, (False, True), ((1, False), (2, False), (2, True))):
            yield layout, pages, paper, duplex, copies, collate, output
        return
    # Each layout with a part-filled and a full last sheet; duplex and
    # copies on a part-filled N-up job; the second paper on a few.
    short = [("1-up", 2), ("2-up", 3), ("2-up", 4), ("4-up", 3), ("4-up", 4), ("8-up", 5), ("8-up", 8),
             ("4-up by columns", 3), ("8-up from the right", 5), ("booklet", 3), ("booklet", 4), ("poster 2x2", 1),
             ("poster 3x3", 2)]
    for name, pages in short:
        yield BY_NAME[name], pages, "A4", False, 1, False, "TIFF"
    yield BY_NAME["2-up"], 3, "A4", True, 1, False, "TIFF"
    yield BY_NAME["4-up"], 5, "A4", False, 2, True, "TIFF"
    yield BY_NAME["4-up"], 5, "A4", False, 2, False, "TIFF"
    yield BY_NAME["1-up"], 3, "A4", True, 3, False, "TIFF"
    yield BY_NAME["4-up"], 3, "second", False, 1, False, "TIFF"
    yield BY_NAME["booklet"], 5, "second", False, 1, False, "TIFF"
    # The second output format: each layout family with a part-filled last sheet.
    for name, pages in [("1-up", 2), ("2-up", 3), ("4-up", 3), ("8-up", 5), ("8-up from the right", 8),
                        ("booklet", 3), ("poster 2x2", 1), ("poster 3x3", 2)]:
        yield BY_NAME[name], pages, "A4", False, 1, False, "TZMMR"
    yield BY_NAME["4-up"], 5, "A4", False, 2, True, "TZMMR"
    yield BY_NAME["booklet"], 5, "second", False, 1, False, "TZMMR"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build")
    ap.add_argument("--long", action="store_true")
    ap.add_argument("--models", default="fixture,medium")
    ap.add_argument("--layouts", help="only these layouts of the table (names as printed, comma-separated)")
    ap.add_argument("--formats", default="TIFF,TZMMR", help="only these output formats (comma-separated)")
    ap.add_argument("--keep", help="keep the jobs and sheets under this folder")
    a = ap.parse_args()
    for tool in ("tiffinfo",):
        if not shutil.which(tool):
            print("layout_matrix: %s is missing (bash scripts/deps.sh)" % tool)
            return 77
    build = os.path.abspath(a.build)
    drivers = os.path.join(build, "medium", "drivers")
    models = []
    for m in a.models.split(","):
        if m != "medium":
            models.append(m)
            continue
        shipped = sorted(d for d in os.listdir(drivers) if os.path.exists(os.path.join(drivers, d, "pelwide.inf"))) \
            if os.path.isdir(drivers) else []
        if not shipped:
            print("layout_matrix: no driver package in %s (build the pelinstall_medium target)" % drivers)
            return 1
        models += shipped
    work = a.keep or tempfile.mkdtemp(prefix="pel-layout-")
    os.makedirs(work, exist_ok=True)
    failures = 0
    try:
        for model in models:
            printer = Printer(build, model, work)
            for n, (layout, pages, paper, duplex, copies, collate, output) in enumerate(cases(a.long)):
                if a.layouts and layout.name not in a.layouts.split(","):
                    continue
                if output not in a.formats.split(","):
                    continue
                what = "%s: %s %s, %d pages, %s paper%s%s" % (model, output, layout.name, pages, paper,
                                                        ", duplex" if duplex else "",
                                                        ", %d copies %scollated" % (copies, "" if collate else "un")
                                                        if copies > 1 else "")
                folder = os.path.join(printer.work, "job%03d" % n)
                os.makedirs(folder)
                script = os.path.join(folder, "pages.pgs")
                open(script, "w").write(pagedigits.script(range(1, pages + 1)))
                paper_settings = SECOND_PAPER.get(model, PAPERS[paper]) if paper == "second" else PAPERS[paper]
                settings = layout.settings + paper_settings + FORMATS[output] + [
                    "16=%d" % (2 if duplex else 1), "12=%d" % copies, "18=%d" % (1 if collate else 0)]
                job = os.path.join(folder, "job.prn")
                rc, said = printer.print(script, job, settings)
                try:
                    if rc != 0:
                        raise AssertionError("pelprint failed (%d): %s" % (rc, said.strip().splitlines()[-1:]))
                    check_job(layout, pages, copies, collate, job, folder, output)
                    print("ok   " + what)
                except AssertionError as e:
                    failures += 1
                    print("FAIL " + what + ": " + str(e))
                if not a.keep:
                    shutil.rmtree(folder)
    finally:
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("layout_matrix: %s" % ("%d jobs not laid out as set" % failures if failures else "every job as laid out"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
