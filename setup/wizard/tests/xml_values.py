#!/usr/bin/env python3
"""Prints the non-empty texts and the attributes of XML files, one
"path=value" line each (paths below the root element), in document order,
and "--" after each file. The files are UTF-16 with a byte-order mark, as the
wizard's requests travel."""
import sys
import xml.etree.ElementTree as ET


def walk(element, path, out):
    for name, value in element.attrib.items():
        out.append("%s@%s=%s" % (path, name, value))
    children = list(element)
    if not children and element.text:
        out.append("%s=%s" % (path, element.text))
    for child in children:
        walk(child, path + "/" + child.tag if path else child.tag, out)


def main():
    for name in sys.argv[1:]:
        with open(name, "rb") as f:
            text = f.read().decode("utf-16")
        out = []
        walk(ET.fromstring(text), "", out)
        sys.stdout.write("".join(line + "\n" for line in out) + "--\n")


if __name__ == "__main__":
    main()
