#!/usr/bin/env python3
"""Fails on a folder of the tree that holds code and that docs/ARCHITECTURE.md
does not name. A folder is named by a path in backquotes; `a/{b,c/d}` names
a/b and a/c/d (braces nest, as in the shell).

  architecture_folders.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

CODE = re.compile(r"(\.(c|cc|cpp|h|hpp|inc|py|sh|cmake)|/CMakeLists\.txt|^CMakeLists\.txt)$")


def expand(token):
    """Shell-style brace expansion of one token."""
    depth, start = 0, -1
    for i, ch in enumerate(token):
        if ch == "{":
            if depth == 0:
                start = i
            depth += 1
        elif ch == "}" and depth:
            depth -= 1
            if depth == 0:
                inner, parts, level, last = token[start + 1:i], [], 0, 0
                for j, c in enumerate(inner):
                    level += c == "{"
                    level -= c == "}"
                    if c == "," and level == 0:
                        parts.append(inner[last:j])
                        last = j + 1
                parts.append(inner[last:])
                head, tail = token[:start], token[i + 1:]
                return [x for p in parts for x in expand(head + p + tail)]
    return [token]


def tracked(top):
    try:
        out = subprocess.run(["git", "-C", top, "ls-files"], check=True, capture_output=True, text=True).stdout
        return out.split("\n")
    except (OSError, subprocess.CalledProcessError):
        files = []
        for root, dirs, names in os.walk(top):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            files += [os.path.relpath(os.path.join(root, n), top) for n in names]
        return files


def main():
    top = sys.argv[1]
    folders = {os.path.dirname(f) for f in tracked(top) if f and CODE.search(f)}
    folders.discard("")
    text = open(os.path.join(top, "docs", "ARCHITECTURE.md"), encoding="utf-8").read()
    named = set()
    for token in re.findall(r"`([^`\s]+)`", text):
        for path in expand(token):
            named.add(path.strip("/"))
    missing = sorted(f for f in folders if f not in named)
    for f in missing:
        print("docs/ARCHITECTURE.md does not name the folder %s" % f)
    print("%d folders hold code, %d of them not named" % (len(folders), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
