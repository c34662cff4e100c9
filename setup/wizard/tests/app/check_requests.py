#!/usr/bin/env python3
"""Reads the golden community requests of the discovery search with Python's
own XML reader: each line one document whose title follows the WSD mode
(0, 1, 2) and the thread (standard, network flow), SNMP version "1" and the
community given, quoted; the standard thread's empty entry is walnut."""
import sys
import xml.etree.ElementTree as ET

lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
titles = {0: ("Network Connection", "WSD Connection"), 1: ("Network Connection",) * 2,
          2: ("Network Connection Include WSD",) * 2}
expected = []
for mode in (0, 1, 2):
    for community in ('"pr1vate"', '"walnut"', ""):
        expected.append((titles[mode][0], community or "walnut"))
        expected.append((titles[mode][1], community))
if len(lines) != len(expected):
    sys.exit("%d requests, %d expected" % (len(lines), len(expected)))
for line, (title, community) in zip(lines, expected):
    root = ET.fromstring(line.encode("utf-8"))
    version = root.find("network_connection/snmp_version")
    option = version.find("snmp_opt_attr") if version is not None else None
    got = (root.findtext("title"), version.get("ver") if version is not None else None,
           option.get("name") if option is not None else None, option.text or "" if option is not None else None)
    if got != (title, "1", "ro_community_name", community):
        sys.exit("request %r: %r" % (line, got))
print("%d requests read" % len(lines))
