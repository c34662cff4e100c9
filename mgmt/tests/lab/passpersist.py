#!/usr/bin/python3
"""pass_persist helper of the lab's printer agent: answers get and getnext
under ROOT from a data file of "OID TYPE VALUE" lines.

    passpersist.py DATAFILE ROOT

When DATAFILE.requests exists, every get and getnext is appended to it as
"COMMAND OID" (tests count requests there).

TYPE is one of snmpd's pass types (integer, gauge, counter, timeticks,
ipaddress, objectid, string, octet); VALUE is the rest of the line. Empty
lines and lines starting with # are skipped."""
import os
import sys


def key(oid):
    return tuple(int(part) for part in oid.strip(".").split(".") if part)


def load(path, root):
    rows = []
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split(" ", 2)
            oid, kind = parts[0], parts[1]
            value = parts[2] if len(parts) > 2 else ""
            k = key(oid)
            if k[:len(root)] == root:
                rows.append((k, kind, value))
    rows.sort()
    return rows


def main():
    root = key(sys.argv[2])
    rows = load(sys.argv[1], root)
    index = {k: (kind, value) for k, kind, value in rows}
    out = sys.stdout
    requests = sys.argv[1] + ".requests"
    counting = os.path.exists(requests)
    for command in sys.stdin:
        command = command.strip()
        if command == "PING":
            out.write("PONG\n")
        elif command in ("get", "getnext"):
            asked_text = sys.stdin.readline().strip()
            asked = key(asked_text)
            if counting:
                with open(requests, "a", encoding="utf-8") as log:
                    log.write(command + " " + asked_text + "\n")
            found = None
            if command == "get":
                if asked in index:
                    found = (asked,) + index[asked]
            else:
                for row in rows:
                    if row[0] > asked:
                        found = row
                        break
            if found:
                out.write("." + ".".join(map(str, found[0])) + "\n" + found[1] + "\n" + found[2] + "\n")
            else:
                out.write("NONE\n")
        elif command == "set":
            sys.stdin.readline()
            sys.stdin.readline()
            out.write("not-writable\n")
        elif command == "":
            break
        out.flush()


if __name__ == "__main__":
    main()
