#!/usr/bin/python3
# Writes page5.png, the main job's fifth page: a one-bit gray PNG line drawing
# (black on white: a frame, concentric rings, a grid of squares and a sine
# curve). Run once; the file is kept beside this script.
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 640, 400


def ink(x, y):
    if x < 6 or y < 6 or x >= WIDTH - 6 or y >= HEIGHT - 6:
        return True
    r = math.hypot(x - 170, y - 200)
    if r < 150 and int(r) % 24 < 6:
        return True
    if 360 <= x < 600 and 60 <= y < 220 and ((x - 360) // 40 + (y - 60) // 40) % 2 == 0:
        return True
    curve = 300 + 50 * math.sin((x - 340) / 30.0)
    return 340 <= x < 620 and abs(y - curve) < 3


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))


rows = bytearray()
for y in range(HEIGHT):
    rows.append(0)  # filter: none
    line = bytearray((WIDTH + 7) // 8)
    for x in range(WIDTH):
        if not ink(x, y):  # gray 1 is white
            line[x // 8] |= 0x80 >> (x % 8)
    rows += line
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', WIDTH, HEIGHT, 1, 0, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'page5.png'), 'wb') as out:
    out.write(png)
