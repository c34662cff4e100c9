#!/usr/bin/env python3
"""Lists the text names that lack an English (1033) or a Japanese (1041) text
in the wizard's string table, and fails when there is one.

The names wanted are those of the resource-name map (app/resourcenames.cpp)
and those the pages build at run time (medium/built_names.txt, one a line)."""
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
WIZARD = os.path.dirname(HERE)
LANGUAGES = {1033: "English", 1041: "Japanese"}


def wanted_names(map_source, built_list):
    with open(map_source, encoding="utf-8") as f:
        names = re.findall(r'\{\d+, u"([A-Za-z0-9_]+)"\}', f.read())
    if os.path.exists(built_list):
        with open(built_list, encoding="utf-8") as f:
            names += [l.strip() for l in f if l.strip() and not l.startswith("#")]
    return names


def texts_by_language(table):
    """As the wizard reads it: "lan" ignoring case, "code", "item" with
    "name" and "localizeString"; empty names or texts count as missing."""
    found = {}
    for lan in ET.parse(table).getroot():
        if lan.tag.lower() != "lan":
            continue
        code = lan.find("code")
        try:
            number = int((code.text or "0").strip()) if code is not None else 0
        except ValueError:
            number = 0
        for item in lan.findall("item"):
            name, text = item.find("name"), item.find("localizeString")
            if len(list(item)) < 2 or name is None or text is None:
                continue
            n, t = "".join(name.itertext()), "".join(text.itertext())
            if n and t:
                found.setdefault(number, set()).add(n)
    return found


def main(argv):
    table = argv[1] if len(argv) > 1 else os.path.join(WIZARD, "medium", "pelsetup.xml")
    names = wanted_names(os.path.join(WIZARD, "app", "resourcenames.cpp"),
                         os.path.join(WIZARD, "medium", "built_names.txt"))
    found = texts_by_language(table)
    missing = 0
    for name in names:
        for code, language in LANGUAGES.items():
            if name not in found.get(code, set()):
                print(f"{name}: no {language} text")
                missing += 1
    print(f"{len(names)} names, {missing} missing texts")
    return 1 if missing or not names else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
