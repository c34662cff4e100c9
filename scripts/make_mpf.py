#!/usr/bin/python3
"""Joins JPEG files into one multi-picture file: the first image gets an APP2
"MPF" segment with the MP Index IFD and its MP Attribute IFD, every further
image one with its MP Attribute IFD. Options damage or extend the structure
for the tests.

  make_mpf.py [options] OUT IMAGE.jpg IMAGE.jpg...
    --order II|MM      byte order of the TIFF structures (II)
    --after-dqt        the first image's segment goes behind its first DQT
    --entry-bytes N    writes N bytes of MPEntry (16 per image)
    --number N         the NumberOfImages value (the image count)
    --unknown TYPE     an unknown tag 0xB2FF of field type TYPE in the first attribute IFD
    --cycle            the first attribute IFD's next offset points back to itself
    --pan VALUE        a PanOrientation tag in every attribute IFD
    --uids             an ImageUIDList of 33 bytes per image
"""
import argparse
import struct


def ifd(order, entries, start, next_offset):
    """entries: (tag, type, count, payload bytes); start: IFD offset in the structure."""
    sizes = {1: 1, 3: 2, 4: 4, 5: 8, 7: 1, 10: 8}
    head = struct.pack(order + "H", len(entries))
    data_at = start + 2 + 12 * len(entries) + 4
    body, data = b"", b""
    for tag, typ, count, payload in entries:
        if len(payload) <= 4:
            body += struct.pack(order + "HHI", tag, typ, count) + payload.ljust(4, b"\0")
        else:
            body += struct.pack(order + "HHII", tag, typ, count, data_at + len(data))
            data += payload
            if len(data) % 2:
                data += b"\0"
    return head + body + struct.pack(order + "I", next_offset) + data


def attribute_entries(order, number, args):
    e = [(0xB000, 7, 4, b"0100"), (0xB101, 4, 1, struct.pack(order + "I", number))]
    if args.pan is not None:
        e.append((0xB201, 4, 1, struct.pack(order + "I", args.pan)))
    return e


def segment(tiff):
    body = b"MPF\0" + tiff
    return b"\xff\xe2" + struct.pack(">H", len(body) + 2) + body


def first_segment(order, count, entry_table, args):
    mark = b"II" if order == "<" else b"MM"
    header = mark + struct.pack(order + "HI", 42, 8)
    index = [(0xB000, 7, 4, b"0100"), (0xB001, 4, 1, struct.pack(order + "I", args.number if args.number is not None else count)),
             (0xB002, 7, len(entry_table), entry_table)]
    if args.uids:
        index.append((0xB003, 7, 33 * count, b"".join(b"%032d\0" % i for i in range(count))))
    index_size = len(ifd(order, index, 8, 0))
    attr_at = 8 + index_size
    attrs = attribute_entries(order, 1, args)
    if args.unknown is not None:
        attrs.append((0xB2FF, args.unknown, 1, b"\0" * {1: 1, 3: 2, 4: 4, 5: 8, 7: 1, 10: 8}[args.unknown]))
    tiff = header + ifd(order, index, 8, attr_at) + ifd(order, attrs, attr_at, attr_at if args.cycle else 0)
    return segment(tiff)


def other_segment(order, number, args):
    mark = b"II" if order == "<" else b"MM"
    return segment(mark + struct.pack(order + "HI", 42, 8) + ifd(order, attribute_entries(order, number, args), 8, 0))


def insert(jpeg, seg, after_dqt):
    at = 2
    if after_dqt:
        at = jpeg.index(b"\xff\xdb")
        at += 2 + struct.unpack(">H", jpeg[at + 2:at + 4])[0]
    return jpeg[:at] + seg + jpeg[at:]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--order", default="II")
    p.add_argument("--after-dqt", action="store_true")
    p.add_argument("--entry-bytes", type=int)
    p.add_argument("--number", type=int)
    p.add_argument("--unknown", type=int)
    p.add_argument("--cycle", action="store_true")
    p.add_argument("--pan", type=lambda s: int(s, 0))
    p.add_argument("--uids", action="store_true")
    p.add_argument("out")
    p.add_argument("jpegs", nargs="+")
    args = p.parse_args()
    order = "<" if args.order == "II" else ">"
    jpegs = [open(name, "rb").read() for name in args.jpegs]
    count = len(jpegs)
    # The first segment's size does not depend on the entry values.
    blank = b"\0" * (args.entry_bytes if args.entry_bytes is not None else 16 * count)
    first = insert(jpegs[0], first_segment(order, count, blank, args), args.after_dqt)
    others = [insert(j, other_segment(order, i + 1, args), False) for i, j in enumerate(jpegs[1:], 1)]
    base = first.index(b"MPF\0") + 4  # the first image's MP byte-order mark
    table, position = b"", 0
    for i, image in enumerate([first] + others):
        kind = (0x20000000 | 0x030000) if i == 0 else 0x010001
        offset = 0 if i == 0 else position - base
        table += struct.pack(order + "IIIHH", kind, len(image), offset, 0, 0)
        position += len(image)
    table = (table + b"\0" * 64)[:len(blank)]
    first = insert(jpegs[0], first_segment(order, count, table, args), args.after_dqt)
    with open(args.out, "wb") as f:
        f.write(first + b"".join(others))


main()
