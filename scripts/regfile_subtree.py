#!/usr/bin/env python3
"""Writes a user hive file holding one generated subtree for the registry
text file checks and benchmark: three levels under KEY, COUNT values in all
(every value type, empty data, the default value, names with quotes,
backslashes and CP932 text).

    regfile_subtree.py HIVE_FILE KEY COUNT
"""
import sys

hive, root, count = sys.argv[1], sys.argv[2], int(sys.argv[3])

NAMES = ["v{}", 'ソフト\\名 "{}"', "表示{}", "ｶﾅ {}", '"{}"', "a\\b\\{}", "漢字 {} 予定"]


def quoted(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def hexlist(data):
    return ",".join("%02x" % b for b in data)


def value_line(i):
    name = NAMES[i % len(NAMES)].format(i)
    kind = i % 9
    if kind == 0:  # double word
        return "%s=dword:%08x" % (quoted(name), (i * 2654435761) & 0xFFFFFFFF)
    if kind == 1:  # string, with its terminator
        data = ("text %d ソ表" % i).encode("utf-16-le") + b"\0\0"
        return "%s=hex(1):%s" % (quoted(name), hexlist(data))
    if kind == 2:  # binary, long enough to wrap
        return "%s=hex:%s" % (quoted(name), hexlist(bytes((i + k) & 0xFF for k in range(i % 70))))
    if kind == 3:  # expandable string
        data = ("%%TEMP%%\\%d" % i).encode("utf-16-le") + b"\0\0"
        return "%s=hex(2):%s" % (quoted(name), hexlist(data))
    if kind == 4:  # multi-string
        data = ("a%d\0b\0\0" % i).encode("utf-16-le")
        return "%s=hex(7):%s" % (quoted(name), hexlist(data))
    if kind == 5:  # no type, empty
        return "%s=hex(0):" % quoted(name)
    if kind == 6:  # 64-bit number
        return "%s=hex(b):%s" % (quoted(name), hexlist((i * 0x9E3779B97F4A7C15 & (2**64 - 1)).to_bytes(8, "little")))
    if kind == 7:  # another type, odd length
        return "%s=hex(%x):%s" % (quoted(name), 5 + i % 6, hexlist(bytes(range(i % 5))))
    return "%s=hex:" % quoted(name)  # empty binary


# 50 values at the root, 10 keys of 45 below it, 10 keys of 45 below each.
keys = [("", 50)]
for a in range(10):
    first = "L1 表示 %d" % a if a % 2 == 0 else 'L1 "q" %d' % a
    keys.append((first, 45))
    for b in range(10):
        keys.append((first + "\\" + ("L2 ｶﾅ %d" % b if b % 2 == 0 else "L2 ソ %d" % b), 45))
assert sum(n for _, n in keys) == count, "the layout holds another number of values"

out = ["Windows Registry Editor Version 5.00", ""]
i = 0
for path, n in keys:
    out.append("[%s%s]" % (root, "\\" + path if path else ""))
    if path == "":
        out.append('@=hex:64,65,66')
        i += 1
        n -= 1
    for _ in range(n):
        out.append(value_line(i))
        i += 1
    out.append("")
open(hive, "w", encoding="utf-8").write("\n".join(out))
