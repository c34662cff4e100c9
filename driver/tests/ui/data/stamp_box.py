#!/usr/bin/python3
"""Where a job's stamp goes, worked out from the kept device mode alone
(the hex bytes `pelplat reg get` prints): the text's extent from FreeType
itself (libfreetype through ctypes, the face fontconfig's fc-match picks),
the frame around it, and the box centred on the sheet (on the printed page
of JOB's first TIFF page when JOB is given). Prints the ink box
"minx miny maxx maxy" of an ellipse-framed stamp at the centre, then the
number of copies a stamp repeated over the sheet takes, then the text,
the angle in tenths of a degree, the colour's number and its RGB value.
    stamp_box.py DEVMODE.txt [JOB]
"""
import ctypes
import ctypes.util
import math
import struct
import subprocess
import sys

raw = open(sys.argv[1]).read().replace("\\", "").replace("\n", "")
dm = bytes(int(b, 16) for b in raw.split(",") if b.strip())
if len(dm) < 1200:
    sys.exit("a device mode of %d bytes" % len(dm))
length, width, = struct.unpack_from("<hh", dm, 80)  # tenths of a millimetre
resolution = struct.unpack_from("<h", dm, 90)[0]
text = dm[966:966 + 130].decode("utf-16-le").split("\0")[0]
frame = dm[1104]
position = struct.unpack_from("<H", dm, 1106)[0]
points, _, _, _, weight = struct.unpack_from("<5i", dm, 1108)
italic = dm[1128]
face = dm[1136:1136 + 64].decode("utf-16-le").split("\0")[0]
if frame != 2 or position != 0x202 or not text:
    sys.exit("not a centred stamp in an ellipse: frame %d position %#x" % (frame, position))

# The font at its size in device pixels, rounded as a MulDiv would.
em = (points * resolution + 36) // 72
pattern = "%s:weight=%s:slant=%s:fontformat=TrueType" % (face, "bold" if weight >= 600 else "regular",
                                                          "italic" if italic else "roman")
path = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True, check=True).stdout

# The cell height: ascender and descender of the 'hhea' table scaled to
# the em, each cut to whole pixels; the width: the advances of the glyphs
# hinted for one-bit output, each rounded to a whole pixel.
font = open(path, "rb").read()
tables = {}
for i in range(struct.unpack_from(">H", font, 4)[0]):
    tag, _, offset, size = struct.unpack_from(">4sIII", font, 12 + 16 * i)
    tables[tag] = offset
units = struct.unpack_from(">H", font, tables[b"head"] + 18)[0]
ascender, descender = struct.unpack_from(">hh", font, tables[b"hhea"] + 4)
height = ascender * em // units + (-descender) * em // units

ft = ctypes.CDLL(ctypes.util.find_library("freetype"))
library, handle = ctypes.c_void_p(), ctypes.c_void_p()
if ft.FT_Init_FreeType(ctypes.byref(library)) or ft.FT_New_Face(library, path.encode(), 0, ctypes.byref(handle)):
    sys.exit("FreeType cannot open %s" % path)
ft.FT_Set_Pixel_Sizes(handle, 0, em)
LOAD_MONO = 0x1000 | (2 << 16)  # FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO
advance = ctypes.c_long()
textWidth = 0
for c in text:
    glyph = ft.FT_Get_Char_Index(handle, ord(c))
    if ft.FT_Get_Advance(handle, glyph, LOAD_MONO, ctypes.byref(advance)):
        sys.exit("no advance for %r" % c)
    textWidth += ((advance.value >> 10) + 32) >> 6  # 16.16 to 26.6, rounded
if italic:
    textWidth += height * math.tan(math.radians(15))

# The ellipse around the text: a circle of the text's diagonal and the
# pen on both sides, whatever the angle; centred on the sheet.
pen = int(em * (0.07 if weight == 700 else 0.06))
side = math.hypot(textWidth, height) + 2 * pen
sheetW = int(width / 254.0 * resolution)
sheetH = int(length / 254.0 * resolution)
if len(sys.argv) > 2:
    # The stamp keeps to the printed page: the first page of the job's TIFF.
    job = open(sys.argv[2], "rb").read()
    tiff = job.find(b"II*\0")
    if tiff < 0:
        sys.exit("no TIFF page in %s" % sys.argv[2])
    ifd = tiff + struct.unpack_from("<I", job, tiff + 4)[0]
    for i in range(struct.unpack_from("<H", job, ifd)[0]):
        tag, kind, _, value = struct.unpack_from("<HHII", job, ifd + 2 + 12 * i)
        value = value & 0xFFFF if kind == 3 else value
        if tag == 256:
            sheetW = value
        elif tag == 257:
            sheetH = value
cx, cy = sheetW / 2.0, sheetH / 2.0
print("%d %d %d %d" % (round(cx - side / 2), round(cy - side / 2), round(cx + side / 2) - 1, round(cy + side / 2) - 1))
# Repeated: as many boxes of the stamp's size as cover the sheet.
print(math.ceil(sheetW / side) * math.ceil(sheetH / side))
print("%s %d %d 0x%06x" % (text, struct.unpack_from("<i", dm, 1116)[0], dm[1096], struct.unpack_from("<I", dm, 1100)[0]))
