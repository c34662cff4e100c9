#!/usr/bin/env python3
# Seeds for the codec fuzz targets, coded by independent encoders: netpbm
# draws a line of text, libtiff's tiffcp codes it (and a grey ramp from
# ImageMagick) as MH, MR, MMR, PackBits, LZW and Deflate, ImageMagick writes
# a Windows RLE bitmap. Each seed is the target's parameter bytes followed by
# the coded data (sizes as 32-bit little-endian fields, as the targets read
# them). Run from the top of the tree.
import os, struct, subprocess, sys, tempfile

SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8}

def strips(path):
    d = open(path, 'rb').read()
    assert d[:2] == b'II'
    off = struct.unpack('<I', d[4:8])[0]
    tags = {}
    for i in range(struct.unpack('<H', d[off:off + 2])[0]):
        t, ty, c, v = struct.unpack('<HHII', d[off + 2 + 12 * i:off + 14 + 12 * i])
        if t not in (256, 257, 273, 279):
            continue
        sz = SIZES[ty]
        raw = d[off + 10 + 12 * i:off + 14 + 12 * i] if c * sz <= 4 else d[v:v + c * sz]
        tags[t] = [struct.unpack('<H' if sz == 2 else '<I', raw[sz * k:sz * k + sz])[0] for k in range(c)]
    return tags[256][0], tags[257][0], [d[o:o + c] for o, c in zip(tags[273], tags[279])]

def seed(target, name, data):
    p = os.path.join('imaging/cip/fuzz/seeds', target)
    os.makedirs(p, exist_ok=True)
    open(os.path.join(p, name), 'wb').write(data)

def run(cmd):
    subprocess.run(cmd, shell=True, check=True)

with tempfile.TemporaryDirectory() as T:
    run(f'pbmtext "PEL 47" > {T}/t.pbm && pnmtotiff {T}/t.pbm > {T}/t.tif')
    run(f'convert -size 300x40 gradient:black-white -depth 8 {T}/g.tif')
    for comp, target, flags in [('g3', 'ccitt_mh_fuzz', 0), ('g3:fill', 'ccitt_mh_fuzz', 4),
                                ('g3:2d', 'ccitt_mr_fuzz', 0), ('g3:2d:fill', 'ccitt_mr_fuzz', 4),
                                ('g4', 'ccitt_mmr_fuzz', 0)]:
        run(f'tiffcp -c {comp} -r 1000 {T}/t.tif {T}/c.tif')
        w, h, s = strips(f'{T}/c.tif')
        seed(target, comp.replace(':', '_'), struct.pack('<IIB', w, h, flags) + s[0])
    for comp, target in [('packbits', 'packbits_fuzz'), ('lzw', 'lzw_fuzz'), ('zip', 'flate_fuzz')]:
        for src in ('t', 'g'):
            run(f'tiffcp -c {comp} -r 40 {T}/{src}.tif {T}/c.tif')
            w, h, s = strips(f'{T}/c.tif')
            grey = src == 'g'
            # Depth index, samples, width, height (LZW: strips and code size after).
            if target == 'packbits_fuzz':
                hdr = struct.pack('<BHII', 2 if grey else 0, 1, w, h)
            elif target == 'flate_fuzz':
                hdr = struct.pack('<BHII', 1 if grey else 0, 1, w, h)
            else:
                hdr = struct.pack('<BHIIBB', 12 if grey else 0, 1, w, h, 0, 0)
            seed(target, f'{src}_{comp}', hdr + s[0])
    run(f'convert {T}/g.tif -colors 16 -type palette -compress RLE BMP3:{T}/r.bmp')
    d = open(f'{T}/r.bmp', 'rb').read()
    off = struct.unpack('<I', d[10:14])[0]
    w, h = struct.unpack('<ii', d[18:26])
    comp = struct.unpack('<I', d[30:34])[0]
    seed('winrle_fuzz', 'rle4' if comp == 2 else 'rle8', struct.pack('<BII', 1 if comp == 2 else 0, w, abs(h)) + d[off:])
