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

# --- more LZW and PackBits forms, and the Huffman primitives -----------------
def jpeg_parts(path):
    """The DHT tables (class, id) -> (counts, values) and each scan's coded data."""
    d = open(path, 'rb').read()
    tables, scans, p = {}, [], 2
    while p < len(d):
        assert d[p] == 0xFF
        m = d[p + 1]
        if m == 0xD9:
            break
        n = struct.unpack('>H', d[p + 2:p + 4])[0]
        seg = d[p + 4:p + 2 + n]
        if m == 0xC4:
            q = 0
            while q < len(seg):
                counts = seg[q + 1:q + 17]
                total = sum(counts)
                tables[(seg[q] >> 4, seg[q] & 15)] = (counts, seg[q + 17:q + 17 + total])
                q += 17 + total
        p += 2 + n
        if m == 0xDA:  # coded data up to the next marker that is no restart
            e = p
            while not (d[e] == 0xFF and d[e + 1] != 0 and not 0xD0 <= d[e + 1] <= 0xD7):
                e += 1
            scans.append(d[p:e])
            p = e
    return tables, scans

def gif_lzw(path):
    """The first image's minimum code size and its sub-blocks, terminator included."""
    d = open(path, 'rb').read()
    p = 13 + (3 << ((d[10] & 7) + 1) if d[10] & 0x80 else 0)
    while d[p] == 0x21:  # extensions
        p += 2
        while d[p]:
            p += d[p] + 1
        p += 1
    assert d[p] == 0x2C
    flags = d[p + 9]
    p += 10 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    mcs, q = d[p], p + 1
    while d[q]:
        q += d[q] + 1
    return mcs, d[p + 1:q + 1]

with tempfile.TemporaryDirectory() as T:
    run(f'pgmramp -lr 300 40 > {T}/g.pgm && pnmtotiff {T}/g.pgm > {T}/g.tif')
    run(f'pbmtext "PEL 47" | pbmtopgm 1 1 > {T}/t.pgm')
    run(f'ppmrainbow -width 100 -height 30 red green blue > {T}/c.ppm && pnmtotiff -truecolor {T}/c.ppm > {T}/c.tif')
    run(f'pgmramp -tb 64 20 | pamdepth 65535 > {T}/w.pgm && pnmtotiff {T}/w.pgm > {T}/w.tif')
    # LZW: the grey ramp read at every depth (the row's bytes stay 300), with
    # the predictor undone by either engine, in joined strips, in colour and
    # 16-bit, and GIF's form from netpbm's encoder.
    run(f'tiffcp -c lzw -r 40 {T}/g.tif {T}/l.tif')
    w, h, s = strips(f'{T}/l.tif')
    for idx, width in [(0, 2400), (1, 1200), (2, 600), (4, 150), (5, 75)]:
        seed('lzw_fuzz', f'g_lzw_depth{idx}', struct.pack('<BHIIBB', idx << 2, 1, width, h, 0, 0) + s[0])
    run(f'tiffcp -c lzw:2 -r 40 {T}/g.tif {T}/l.tif')
    w, h, s = strips(f'{T}/l.tif')
    for name, code in [('g_lzw_pred', 0), ('g_lzw_pred_h8', 32), ('g_lzw_pred_64', 64)]:
        seed('lzw_fuzz', name, struct.pack('<BHIIBB', 3 << 2, 1, w, h, 0, code) + s[0])
    run(f'tiffcp -c lzw:2 -r 30 {T}/c.tif {T}/l.tif')
    w, h, s = strips(f'{T}/l.tif')
    seed('lzw_fuzz', 'rgb_lzw_pred', struct.pack('<BHIIBB', 3 << 2, 3, w, h, 0, 0) + s[0])
    run(f'tiffcp -c lzw -r 14 {T}/g.tif {T}/l.tif')  # 40 rows: strips of 14, 14 and 12
    w, h, s = strips(f'{T}/l.tif')
    assert len(s) == 3
    seed('lzw_fuzz', 'g_lzw_strips', struct.pack('<BHIIBB', 3 << 2, 1, w, h, 2, 0) +
         struct.pack('<HH', len(s[0]), len(s[1])) + b''.join(s))
    run(f'tiffcp -c lzw -r 20 {T}/w.tif {T}/l.tif')
    w, h, s = strips(f'{T}/l.tif')
    seed('lzw_fuzz', 'w16_lzw', struct.pack('<BHIIBB', 4 << 2, 1, w, h, 0, 0) + s[0])
    run(f'pamtogif {T}/t.pgm > {T}/t.gif 2>/dev/null || (pgmtopbm -th {T}/t.pgm | pamtogif > {T}/t.gif)')
    mcs, blocks = gif_lzw(f'{T}/t.gif')
    tw, th = struct.unpack('<HH', open(f'{T}/t.gif', 'rb').read()[6:10])
    seed('lzw_fuzz', 'gif_text', struct.pack('<BHIIBB', 1 | (3 << 2), 1, tw, th, 0, mcs - 1) + blocks)
    run(f'pnmquant 16 {T}/c.ppm 2>/dev/null | pamtogif > {T}/c.gif')
    mcs, blocks = gif_lzw(f'{T}/c.gif')
    seed('lzw_fuzz', 'gif_16_colours', struct.pack('<BHIIBB', 1 | (2 << 2), 1, 100, 30, 0, mcs - 1) + blocks)

    # PackBits: the ramp's rows at each depth the decoder takes (and the one
    # it refuses), colour, 16-bit, and runs hand-made across the row ends.
    run(f'tiffcp -c packbits -r 40 {T}/g.tif {T}/p.tif')
    w, h, s = strips(f'{T}/p.tif')
    for idx, width in [(0, 2400), (1, 600), (3, 150), (4, 75), (5, 1200)]:
        seed('packbits_fuzz', f'g_packbits_depth{idx}', struct.pack('<BHII', idx, 1, width, h) + s[0])
    run(f'tiffcp -c packbits -r 30 {T}/c.tif {T}/p.tif')
    w, h, s = strips(f'{T}/p.tif')
    seed('packbits_fuzz', 'rgb_packbits', struct.pack('<BHII', 2, 3, w, h) + s[0])
    run(f'tiffcp -c packbits -r 20 {T}/w.tif {T}/p.tif')
    w, h, s = strips(f'{T}/p.tif')
    seed('packbits_fuzz', 'w16_packbits', struct.pack('<BHII', 3, 1, w, h) + s[0])
    seed('packbits_fuzz', 'runs_across_rows', struct.pack('<BHII', 2, 1, 5, 4) +
         bytes([0x80, 0xFC, 0x11, 0x02, 1, 2, 3, 0x80, 0xF9, 0x22, 0x00, 0x33, 0x81, 0x44]))

    # Huffman decoding: libjpeg's tables (standard and optimised) and scans,
    # DC table first, then the AC one, then the coded data.
    run(f'cjpeg -grayscale -optimize -quality 95 {T}/g.pgm > {T}/o.jpg')
    run(f'cjpeg -grayscale -optimize -quality 100 {T}/t.pgm > {T}/q.jpg')
    run(f'cjpeg -grayscale -restart 1B {T}/t.pgm > {T}/r.jpg')
    run(f'cjpeg -optimize -sample 1x1 {T}/c.ppm > {T}/c.jpg')
    for name, jpg in [('optimized_ramp', 'o'), ('optimized_text_q100', 'q'), ('restart_every_block', 'r'),
                      ('optimized_colour', 'c')]:
        tables, scans = jpeg_parts(f'{T}/{jpg}.jpg')
        dc, ac = tables[(0, 0)], tables[(1, 0)]
        seed('jprim_huff_fuzz', name, dc[0] + dc[1] + ac[0] + ac[1] + scans[0][:4096])

    # Huffman encoding: a table holding every symbol (254 codes of 8 bits, 2
    # of 9), and libjpeg's optimised AC table, with blocks that need long zero
    # runs, the largest categories, no end of block, and lossless rows of one
    # to four components.
    full = bytes([0] * 7 + [254, 2] + [0] * 7) + bytes(range(256))
    def words(values):
        return b''.join(struct.pack('<h', v) for v in values)
    def block(pairs, n=64):
        b = [0] * n
        for at, v in pairs:
            b[at] = v
        return b
    cases = [
        ('full_zero_runs', 255, block([(0, 5), (1, -3), (40, 7), (63, 1)])),
        ('full_large', 255, block([(0, 2047), (1, -32767), (2, 16384), (9, -1024)]) + [300, -300, 5, 6]),
        ('full_end_of_block', 255, block([(0, -7), (5, 2)]) + list(range(-20, 21))),
        ('full_short_output', 1, block([(0, 100), (1, 100), (2, 100), (3, 100)])),
        ('full_lossless_rows', 200, block([(0, 1)]) + [v * 37 % 2000 - 1000 for v in range(63)]),
    ]
    for name, length, values in cases:
        seed('jprim_encode_fuzz', name, bytes([length]) + full + words(values))
    tables, _ = jpeg_parts(f'{T}/q.jpg')
    ac = tables[(1, 0)]
    seed('jprim_encode_fuzz', 'libjpeg_ac_table', bytes([255]) + ac[0] + ac[1] + words(block([(1, 3), (2, -2), (20, 1)])))
