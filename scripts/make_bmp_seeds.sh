#!/usr/bin/env bash
# Writes the seed inputs of bmp_fuzz and dib_fuzz (small files of every form
# the reader takes) into imaging/cip/fuzz/seeds. Run once; the seeds are kept.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bmp=$top/imaging/cip/fuzz/seeds/bmp_fuzz
dib=$top/imaging/cip/fuzz/seeds/dib_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$bmp" "$dib"
cd "$work"
pbmmake -g 13 5 > g.pbm
# Eight colours, so every index depth can hold them.
/usr/bin/python3 -c "
import sys
px = b''.join(bytes([k * 30, 255 - k * 20, k * 11]) for k in ((x + y) % 8 for y in range(4) for x in range(8)))
sys.stdout.buffer.write(b'P6\\n8 4\\n255\\n' + px)" > c.ppm
ppmtobmp -windows -bpp 1 g.pbm > "$bmp/bits.bmp" 2>/dev/null
ppmtobmp -os2 -bpp 4 c.ppm > "$bmp/os2-4bit.bmp" 2>/dev/null
ppmtobmp -windows -bpp 8 c.ppm > "$bmp/index8.bmp" 2>/dev/null
ppmtobmp -windows -bpp 24 c.ppm > "$bmp/rgb24.bmp" 2>/dev/null
convert c.ppm -type Palette -compress RLE BMP3:"$bmp/rle8.bmp"
convert c.ppm BMP:"$bmp/v5.bmp"
# Forms the tools do not write: 5-6-5 bit fields and RLE4.
/usr/bin/python3 - "$bmp" <<'PY'
import struct, sys
out = sys.argv[1]
def bmp(name, width, height, bits, compression, extra, table, pixels):
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, 0, 2835, 2835, len(table), 0)
    body = info + extra + b''.join(struct.pack('<I', e) for e in table)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(body) + len(pixels), 0, 0, 14 + len(body))
    open(f'{out}/{name}', 'wb').write(head + body + pixels)
bmp('fields565.bmp', 2, 2, 16, 3, struct.pack('<III', 0xF800, 0x07E0, 0x001F), [],
    struct.pack('<HHHH', 0xFFFF, 0x1234, 0xF800, 0x001F))
bmp('rle4.bmp', 5, 2, 4, 2, b'', [0, 0xFF0000, 0x00FF00, 0x0000FF],
    bytes([5, 0x12, 0, 0, 0, 5, 0x31, 0x23, 0, 0, 0, 1]))
PY
for f in "$bmp"/*.bmp; do
  tail -c +15 "$f" > "$dib/$(basename "${f%.bmp}").dib"
done
