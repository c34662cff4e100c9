#!/usr/bin/env python3
"""Reads the address dialog's golden community search with Python's XML
reader: a network search over SNMP version 1 whose one option is the read
community, in double quotes."""
import sys
import xml.etree.ElementTree as ET

lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
if len(lines) != 1:
    sys.exit("%d requests, 1 expected" % len(lines))
root = ET.fromstring(lines[0].encode("utf-8"))
version = root.find("network_connection/snmp_version")
options = version.findall("snmp_opt_attr") if version is not None else []
got = (root.findtext("title"), root.findtext("network_connection/subnet_address"),
       version.get("ver") if version is not None else None,
       [(o.get("name"), o.text) for o in options])
want = ("Network Connection", "", "1", [("ro_community_name", '"pr1vate"')])
# An empty element reads as None.
if (got[0], got[1] or "", got[2], got[3]) != want:
    sys.exit("request %r" % (got,))
print("request read")
