#!/usr/bin/python3
"""The checks of settings_check_job.sh: settings_check.py TOP BIN WORK."""
import ctypes
import json
import os
import random
import re
import shutil
import subprocess
import sys

top, bin_, work = sys.argv[1:4]
script = os.path.join(top, "examples", "demo.pgs")
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


class Context(ctypes.Structure):
    _fields_ = [("caller", ctypes.c_ubyte * 264), ("name", ctypes.c_char * 264),
                ("jobSettings", ctypes.c_void_p), ("printerData", ctypes.c_void_p)]


library = os.path.join(work, "driver", "peldma64.so")

if len(sys.argv) > 4 and sys.argv[4] == "--dma":
    # The child that loads the library: DMA_SetValue on the printer's device
    # mode for each "number value" pair given, "result changed" per line.
    dma = ctypes.CDLL(library)
    dma.DMA_SetValue.argtypes = [ctypes.POINTER(Context), ctypes.c_uint32, ctypes.c_uint32]
    dma.DMA_SetValue.restype = ctypes.c_int32
    devmode = open(os.path.join(work, "devmode.bin"), "rb").read()
    pairs = sys.argv[5:]
    for i in range(0, len(pairs), 2):
        block = (ctypes.c_ubyte * 5004).from_buffer_copy(devmode + bytes(max(0, 5004 - len(devmode))))
        before = bytes(block)
        ctx = Context()
        ctx.jobSettings = ctypes.cast(block, ctypes.c_void_p)
        rc = dma.DMA_SetValue(ctypes.byref(ctx), int(pairs[i]), int(pairs[i + 1]) & 0xFFFFFFFF)
        print(rc, int(bytes(block) != before))
    sys.exit(0)


def dma_sets(pairs):
    """DMA_SetValue of each (number, value): [(result, block changed)]."""
    env = dict(os.environ)
    # A sanitizer build's library needs its runtime loaded first.
    linked = subprocess.run(["ldd", library], capture_output=True, text=True).stdout
    for line in linked.splitlines():
        if "libasan" in line and "=>" in line:
            env["LD_PRELOAD"] = line.split("=>")[1].split()[0]
            env["ASAN_OPTIONS"] = "detect_leaks=0"
    args = [sys.executable, sys.argv[0], top, bin_, work, "--dma"]
    for n, v in pairs:
        args += [str(n), str(v)]
    r = subprocess.run(args, capture_output=True, text=True, env=env)
    if r.returncode != 0:
        sys.exit("the settings access library could not be called: " + r.stderr)
    return [tuple(int(x) for x in line.split()) for line in r.stdout.splitlines()]


def dma32_sets(pairs):
    """The same through the i386 library peldma32 beside the model's data
    file, by the i386 harness; None when i386 programs cannot run here."""
    harness = os.path.join(bin_, "peldma_harness32")
    built = os.path.join(bin_, "peldma32.so")
    if not (os.path.exists(harness) and os.path.exists(built)):
        return None
    library32 = os.path.join(work, "driver", "peldma32.so")
    shutil.copy(built, library32)
    args = ["bash", os.path.join(top, "driver", "dma", "tests", "run_i386.sh"), harness, library32, "--set",
            os.path.join(work, "devmode.bin")]
    for n, v in pairs:
        args += [str(n), str(v & 0xFFFFFFFF)]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    r = subprocess.run(args, capture_output=True, text=True, env=env)
    if r.returncode == 77:
        return None
    if r.returncode != 0:
        sys.exit("peldma32 could not be called: " + r.stdout + r.stderr)
    return [tuple(int(x) for x in line.split()) for line in r.stdout.splitlines()]


def job_ok(path):
    """A well-formed job of the demo's two pages."""
    r = subprocess.run(["/usr/bin/python3", os.path.join(top, "driver", "tests", "pjl", "pjl_check.py"),
                        "--pages", "2", path], capture_output=True, text=True)
    return r.returncode == 0, r.stdout + r.stderr


def pelprint(printer, sets, out):
    args = [os.path.join(bin_, "pelprint"), "--printer", printer, "--output", out]
    for n, v in sets:
        args += ["--set", "%d=%d" % (n, v)]
    r = subprocess.run(args + [script], capture_output=True, text=True, timeout=300)
    return r.returncode, r.stdout + r.stderr


def stored_printer(name, items):
    """A printer whose default device mode carries the items unchecked."""
    dm = os.path.join(work, name + ".bin")
    subprocess.run([os.path.join(bin_, "pelspool"), "add-printer", name, "--driver", "PEL Wide 7905", "--port",
                    "FILE:"], check=True, capture_output=True)
    items = list(items)
    while True:
        r = subprocess.run([os.path.join(bin_, "peldevmode"), name, dm] + ["%d=%d" % iv for iv in items],
                           capture_output=True, text=True)
        if r.returncode == 0:
            break
        # Texts and records are not numbers: left out.
        m = re.search(r"item (\d+) cannot be set", r.stderr)
        if not m:
            sys.exit("peldevmode: " + r.stderr)
        items = [iv for iv in items if iv[0] != int(m.group(1))]
    subprocess.run([os.path.join(bin_, "pelspool"), "add-printer", name, "--driver", "PEL Wide 7905", "--port",
                    "FILE:", "--devmode", dm], check=True, capture_output=True)


# (what, library number = item, value, taken)
TABLE = [
    ("copies in range", 12, 3, True),
    ("copies above the limit", 12, 1000, False),
    ("no copies", 12, 0, False),
    ("one side", 16, 1, True),
    ("long edge: not offered", 16, 2, False),
    ("duplex 7: not a choice", 16, 7, False),
    ("one page a sheet", 295, 1, True),
    ("two pages a sheet: not offered", 295, 2, False),
    ("three pages a sheet: not a choice", 295, 3, False),
    ("no booklet", 321, 0, True),
    ("booklet: not offered", 321, 2, False),
    ("poster: not offered", 321, 1, False),
    ("collate 2: not a choice", 18, 2, False),
    ("colour mode 4: not a choice", 270, 4, False),
    ("16-bit item above its width", 12339, 70000, False),  # the stamp position, item 303
]

answers32 = dma32_sets([(n, v) for _, n, v, _ in TABLE])
if answers32 is None:
    print("settings_check: peldma32 not checked (not built, or i386 programs cannot run here)")
elif len(answers32) != len(TABLE):
    fail("peldma32 answered %d of %d settings" % (len(answers32), len(TABLE)))
for (what, n, v, taken), (rc, changed) in zip(TABLE, dma_sets([(n, v) for _, n, v, _ in TABLE])):
    if taken and rc != 1:
        fail("DMA_SetValue %s (%d=%d): %d" % (what, n, v, rc))
    if not taken and (rc != -10 or changed):
        fail("DMA_SetValue %s (%d=%d) was not refused: %d, block changed %s" % (what, n, v, rc, changed))
for (what, n, v, taken), (rc, changed) in zip(TABLE, answers32 or []):
    if taken and rc != 1:
        fail("peldma32 DMA_SetValue %s (%d=%d): %d" % (what, n, v, rc))
    if not taken and (rc != -10 or changed):
        fail("peldma32 DMA_SetValue %s (%d=%d) was not refused: %d, block changed %s" % (what, n, v, rc, changed))
    out = os.path.join(work, "out", "t%d_%d.prn" % (n, v))
    code, text = pelprint("PEL Check", [(n, v)], out)
    if taken:
        ok, why = job_ok(out) if code == 0 else (False, text)
        if not ok:
            fail("pelprint --set %d=%d (%s) did not print: %s" % (n, v, what, why))
    elif code != 1 or "--set %d=%d: the printer does not take this value" % (n, v) not in text or \
            os.path.exists(out):
        fail("pelprint --set %d=%d (%s) was not refused: %d %s" % (n, v, what, code, text))

# Stored bad values, as an application's device mode brings them: the job
# prints with the model's defaults in their place.
stored_printer("PEL Stored", [(n, v) for _, n, v, taken in TABLE if not taken and n not in (12, 12339)])
out = os.path.join(work, "out", "stored.prn")
code, text = pelprint("PEL Stored", [], out)
ok, why = job_ok(out) if code == 0 else (False, text)
if not ok:
    fail("a job on stored refused values did not print: " + why)

# Pages larger than the model's largest paper (its custom range ends at
# 914 x 1892.8 mm) are refused before anything is spooled, naming the
# page's size and the limit. A page within it prints, with no setting
# given, on a paper of its own size (the printer's form of that size, or a
# custom size where it has none): its TIFF page, read by tiffinfo, is that
# paper less the printer's margins (under 12 mm across and down).
PAGES = [
    ((210, 297), None), ((500, 700), None), ((333, 1250), None), ((210, 1892.8), None),
    ((210, 1893), "the page is 1893.0 mm long; the longest paper the printer \"PEL Check\" takes is 1892.8 mm"),
    ((210, 5000), "the page is 5000.0 mm long; the longest paper the printer \"PEL Check\" takes is 1892.8 mm"),
    ((1000, 297), "the page is 1000.0 mm wide; the widest paper the printer \"PEL Check\" takes is 914.0 mm"),
]


def page_size(job):
    """The first page of a job as tiffinfo reads it: (width, length) in mm, or None."""
    sheets = re.findall(rb"@PJL ENTER LANGUAGE = [A-Z0-9]+\n(.*?)\n\x1b%-12345X\n", open(job, "rb").read(), re.S)
    tif = job + ".tif"
    open(tif, "wb").write(sheets[0] if sheets else b"")
    info = subprocess.run(["tiffinfo", tif], capture_output=True, text=True).stdout
    size = re.search(r"Image Width: (\d+) Image Length: (\d+)", info)
    dpi = re.search(r"Resolution: (\d+), (\d+)", info)
    if not size or not dpi:
        return None
    return int(size.group(1)) * 25.4 / int(dpi.group(1)), int(size.group(2)) * 25.4 / int(dpi.group(2))


for (width, length), refusal in PAGES:
    page = os.path.join(work, "page_%g_%g.pgs" % (width, length))
    open(page, "w").write('paper %g %g\nstartdoc "page"\nstartpage\nbrush solid 0 0 0\n'
                          'rectangle 10 10 50 50\nendpage\nenddoc\n' % (width, length))
    out = os.path.join(work, "out", "page_%g_%g.prn" % (width, length))
    r = subprocess.run([os.path.join(bin_, "pelprint"), "--printer", "PEL Check", "--output", out, page],
                       capture_output=True, text=True, timeout=300)
    said = r.stdout + r.stderr
    if refusal is None and r.returncode != 0:
        fail("a %g x %g mm page did not print: %s" % (width, length, said))
    elif refusal is None:
        got = page_size(out)
        if not got or not (width - 12 < got[0] <= width and length - 12 < got[1] <= length):
            fail("a %g x %g mm page printed on %s" % (width, length, "%.1f x %.1f mm" % got if got else "no page"))
    if refusal is not None and (r.returncode != 1 or refusal not in said or os.path.exists(out)):
        fail("a %g x %g mm page was not refused as too large: %d %s" % (width, length, r.returncode, said))

# 30 random items to random values, 10 rounds.
NUMBERS = [7, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 23, 24, 25] + list(range(257, 263)) + \
    list(range(264, 277)) + list(range(278, 281)) + list(range(282, 298)) + [300, 301, 302] + \
    list(range(320, 325)) + list(range(327, 331)) + list(range(334, 342)) + [345, 347, 349, 350]
VALUES = [0, 1, 2, 3, 4, 5, 8, 9, 100, 257, 300, 600, 1000, 0x202, 0xFFFF, 0xFFFFFFFF]
rng = random.Random(20261228)
for round_ in range(10):
    sets = [(n, rng.choice(VALUES) if rng.random() < 0.8 else rng.randrange(0, 100000))
            for n in rng.sample(NUMBERS, 30)]
    out = os.path.join(work, "out", "r%d.prn" % round_)
    code, text = pelprint("PEL Check", sets, out)
    if code == 0:
        ok, why = job_ok(out)
        if not ok:
            fail("round %d printed a bad job: %s" % (round_, why))
    elif code != 1 or "pelprint: --set " not in text and ": --set " not in text or os.path.exists(out):
        fail("round %d failed without refusing a setting: %s" % (round_, text))
    # The same values stored unchecked: the job prints.
    name = "PEL Round %d" % round_
    stored = [(n, v) for n, v in sets if n not in (1, 19, 259, 297, 298, 299, 305, 329)]  # numbers only
    stored_printer(name, stored)
    out = os.path.join(work, "out", "s%d.prn" % round_)
    code, text = pelprint(name, [], out)
    ok, why = job_ok(out) if code == 0 else (False, text)
    if not ok:
        fail("round %d stored: the job did not print: %s %s" % (round_, why, json.dumps(stored)))

if failures:
    sys.exit("%d failures" % len(failures))
print("settings_check: all refused or printed")
