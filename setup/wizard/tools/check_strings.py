#!/usr/bin/env python3
"""Lists the text names that lack an English (1033) or a Japanese (1041) text
in the wizard's string table, and fails when there is one.

The names wanted are those of the resource-name map (app/resourcenames.cpp)
and those the pages build at run time (medium/built_names.txt, one a line).
It also fails when a page could not build a link from a language's texts
(the link text must stand inside its sentence) and when a text's printf
placeholders differ between the languages."""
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


# Pages that find one text inside another and make that part a link.
# (sentence, link, how): "in" = the link text occurs in the sentence;
# "caption" = the same after the page drops the first character of a
# caption that holds '&'; "segment" = it is one of the sentence's
# ';'-separated pieces.
LINKS = [
    ("IDS_STATIC_INCORRECT_GUIDE1", "IDS_BTN_AGAIN", "in"),
    ("IDS_BTN_CLICK_HERE", "IDS_BTN_MANUAL", "caption"),
    ("IDS_TEXT_COMMUNITY", "IDS_BTN_CHECK_COMMUNITY", "in"),
    ("IDS_PRINTER_STT_ADDPRINTER", "IDS_PRINTER_BTN_ADDPRINTER", "in"),
    ("IDS_PRINTER_STT_ADDPRINTER1", "IDS_PRINTER_BTN_ADDPRINTER1", "in"),
    ("IDS_TEXT_OPTION_TWO_CONNECT", "IDS_TEXT_OPTION_THREE_CONNECT", "segment"),
    ("IDS_TEXT_OPTION_TWO_SEARCH", "IDS_TEXT_OPTION_THREE_SEARCH", "segment"),
    ("IDS_TEXT_OPTION_TWO_STARTOVER", "IDS_TEXT_OPTION_THREE_STARTOVER", "segment"),
]
PLACEHOLDER = re.compile(r"%%|%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|I64)?[diouxXcsSfgeEp]")


def link_faults(texts):
    """Sentence and link pairs of one language that a page could not join."""
    faults = []
    for sentence, link, how in LINKS:
        s, l = texts.get(sentence), texts.get(link)
        if s is None or l is None:
            continue
        if how == "segment":
            joined = l in s.split(";")
        else:
            joined = (l[1:] if how == "caption" and "&" in l else l) in s
        if not joined:
            faults.append(f"{sentence}: the text of {link} is not {'a piece' if how == 'segment' else 'part'} of it")
    return faults


def placeholder_faults(by_language):
    """Names whose texts carry different printf placeholders per language."""
    english = by_language.get(1033, {})
    faults = []
    for code, texts in by_language.items():
        for name, text in texts.items():
            if code != 1033 and name in english and PLACEHOLDER.findall(text) != PLACEHOLDER.findall(english[name]):
                faults.append(f"{name}: placeholders of {LANGUAGES.get(code, code)} differ from English")
    return faults


def texts_by_language(table):
    """As the wizard reads it: "lan" ignoring case, "code", "item" with
    "name" and "localizeString"; empty names or texts count as missing.
    Gives each language's texts by name (the first of a name wins)."""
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
                found.setdefault(number, {}).setdefault(n, t)
    return found


def main(argv):
    table = argv[1] if len(argv) > 1 else os.path.join(WIZARD, "medium", "pelsetup.xml")
    names = wanted_names(os.path.join(WIZARD, "app", "resourcenames.cpp"),
                         os.path.join(WIZARD, "medium", "built_names.txt"))
    found = texts_by_language(table)
    missing = 0
    for name in names:
        for code, language in LANGUAGES.items():
            if name not in found.get(code, {}):
                print(f"{name}: no {language} text")
                missing += 1
    faults = placeholder_faults(found)
    for code, language in LANGUAGES.items():
        faults += [f"{fault} ({language})" for fault in link_faults(found.get(code, {}))]
    for fault in faults:
        print(fault)
    print(f"{len(names)} names, {missing} missing texts, {len(faults)} faults")
    return 1 if missing or faults or not names else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
