#!/usr/bin/python3
"""A TZMMR page container as a TIFF file that libtiff reads.

The container is a run of big-endian marker segments; the page size and the
MMR (CCITT T.6) data of each plane are taken from it and the black plane (or,
on a page with red ink alone, the red one) is wrapped unchanged in a one-strip
TIFF with Group 4 compression, so that tiffinfo and tifftopnm decode the very
bits the printer gets.

    tzmmr_tiff.py CONTAINER OUT.tif
"""
import struct
import sys

DATA, PAGE, COLOUR, SIZE, PLANE = 0x9B5C, 0x9B5D, 0x9B5E, 0x9B5F, 0x9B60


def planes(data):
    """{plane: (width, height, mmr bytes)} of a container; ValueError when it is not one."""
    out, plane, size, pos = {}, 0, None, 0
    while pos < len(data):
        if pos + 4 > len(data):
            raise ValueError("a segment cut off at byte %d" % pos)
        marker, = struct.unpack_from(">H", data, pos)
        if marker == DATA:
            length, = struct.unpack_from(">I", data, pos + 2)
            body = data[pos + 6:pos + 6 + length]
            if len(body) != length or size is None:
                raise ValueError("a data segment without its size or cut off at byte %d" % pos)
            out[plane] = size + (body,)
            pos += 6 + length
        elif marker == SIZE:
            length, = struct.unpack_from(">H", data, pos + 2)
            if length == 8:
                size = struct.unpack_from(">II", data, pos + 4)
                pos += 4 + 8
            else:
                # The long form: seven values, the size third and fourth.
                values = struct.unpack_from(">7I", data, pos + 4)
                size = values[2:4]
                pos += 4 + 28
            # A plane without ink may carry no data: a blank page of the size.
            out.setdefault(plane, size + (None,))
        elif marker in (PAGE, COLOUR, PLANE):
            length, value = struct.unpack_from(">HH", data, pos + 2)
            if length != 2:
                raise ValueError("marker %#x of length %d" % (marker, length))
            if marker == PLANE:
                plane = value
            pos += 6
        else:
            raise ValueError("unknown marker %#x at byte %d" % (marker, pos))
    if not out:
        raise ValueError("no page in the container")
    return out


def tiff(width, height, mmr):
    """A little-endian one-strip TIFF of Group 4 data (or a blank page)."""
    if mmr is None:
        # No data: a white page, coded as one uncompressed strip.
        row = (width + 7) // 8
        strip, compression = bytes(row * height), 1
    else:
        strip, compression = mmr, 4
    tags = [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, compression), (262, 3, 0),
            (273, 4, 0), (277, 3, 1), (278, 4, height), (279, 4, len(strip))]
    if compression == 4:
        tags.append((293, 4, 0))
    ifd_at = 8 + len(strip) + (len(strip) & 1)
    entries = b""
    for tag, kind, value in sorted(tags):
        if tag == 273:
            value = 8
        packed = struct.pack("<H", value) + b"\0\0" if kind == 3 else struct.pack("<I", value)
        entries += struct.pack("<HHI", tag, kind, 1) + packed
    head = b"II*\0" + struct.pack("<I", ifd_at)
    return head + strip + b"\0" * (len(strip) & 1) + struct.pack("<H", len(tags)) + entries + b"\0\0\0\0"


def convert(container):
    found = planes(container)
    width, height, mmr = found.get(0) or found[min(found)]
    return tiff(width, height, mmr)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[-1].strip())
    open(sys.argv[2], "wb").write(convert(open(sys.argv[1], "rb").read()))
