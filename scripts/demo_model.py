#!/usr/bin/python3
"""The fixture model of the driver tests as the demo and the whole-job
benchmark print on it: a device that takes a PJL job header (printer-data
item 4616), and defaults for what the fixture leaves without one (a resolution, portrait,
100 % scales), the sides, pages a sheet, posters and booklets it offers
(the first of each the default), a custom paper size of any
width up to the roll's, and the maker's per-user key for the user's settings.

    demo_model.py FIXTURE.json OUT.json [--user-papers] [--plain-layouts]

--plain-layouts offers one side and one page a sheet only, and neither
posters nor booklets (a model whose checks refuse them).
--user-papers also offers the ten user papers of the custom paper sizes
dialog as paper choices, as a real model does (the other fixtures' paper
lists stay as they are without it).
"""
import json
import sys

model = json.load(open(sys.argv[1]))
choices = model["records"]["14"]
items = model["records"]["4"]
# item: (value type, its choices), the first the default. A wide-format
# printer of the family prints both sides, several pages a sheet, posters
# and booklets; a setting outside an item's choices is refused, so each of
# those lists what the printer takes.
offered = {
    4616: (1, [1]),                      # PJL header device
    7: (2, ["0100"]),                    # dmOrientation portrait
    16: (2, ["0100", "0200", "0300"]),   # dmDuplex: one side, long edge, short edge
    295: (8, ["01", "02", "04", "08"]),  # pages per sheet
    263: (3, ["e803"]),                  # scale, per mille
    480: (3, ["e803"]),                  # second scale, per mille
    321: (8, ["00", "01", "02"]),        # layout: plain, poster, booklet
}
if "--plain-layouts" in sys.argv[3:]:
    offered[16] = (2, ["0100"])
    offered[295] = (8, ["01"])
    del offered[321]
# The resolution (item 14) gives the device mode its print quality; a model
# without it has none, and the rendering module opens no device context on
# a page without a resolution, so no job of that model would print.
if not any(i["id"] == 14 for i in items):
    offered[14] = (5, ["2c012c01"])  # 300 x 300 dpi
for item, (kind, values) in offered.items():
    first = len(choices) + 1
    for value in values:
        choices.append({"id": len(choices) + 1, "name": "Demo %d" % item, "linkedKind": 0, "linkedId": 0,
                        "rule": 0, "a": [], "b": [], "value": {"type": kind, "value": value}, "link": 0})
    items.append({"id": item, "name": "Demo %d" % item, "attr": 0, "default": 1, "rule": 0,
                  "choices": list(range(first, len(choices) + 1)), "a": [], "b": [], "link": 0})
# The switches of the paper page's check boxes: a box is checked on its
# item's first choice and clear on the second, which is the default. The
# preview switch (flag item 1307) is the one the rendering module reads
# before a job; flag item 1347 links the two zoom boxes.
for item, name in ((1307, "Preview"), (1347, "Link zoom and length")):
    for value in (1, 0):
        choices.append({"id": len(choices) + 1, "name": "%s %s" % (name, "on" if value else "off"), "linkedKind": 0,
                        "linkedId": 0, "rule": 0, "a": [], "b": [], "value": {"type": 1, "value": value}, "link": 0})
    items.append({"id": item, "name": name, "attr": 0, "default": 2, "rule": 0,
                  "choices": [len(choices) - 1, len(choices)], "a": [], "b": [], "link": 0})
# The tray (item 274) is a 16-bit field of the device mode; the fixture
# gives it 32-bit choices, which no default can be written from, and a
# failed default ends the defaults of the items after it (the pages per
# sheet among them), so a new printer's first job would not start.
for item in items:
    if item["id"] == 274:
        for c in item["choices"]:
            v = choices[c - 1]["value"]
            if v["type"] == 1:
                v["type"] = 2
                v["value"] = int(v["value"]).to_bytes(2, "little").hex()
# The copies are a number from 1 to the copy limit of table 4: its item
# record (kind 4, a number) names the minimum and the maximum choice.
limit = model["tables"]["4"][0]
for bound in (1, limit):
    choices.append({"id": len(choices) + 1, "name": "Copies %d" % bound, "linkedKind": 0, "linkedId": 0,
                    "rule": 0, "a": [], "b": [], "value": {"type": 2, "value": bound.to_bytes(2, "little").hex()},
                    "link": 0})
items.append({"id": 12, "name": "Copies", "attr": 4, "default": 1, "rule": 0,
              "choices": [len(choices) - 1, len(choices)], "a": [], "b": [], "link": 0})
# The custom-size paper (id 256) takes any size from 100 x 100 mm to the
# roll's 914 x 1892.8 mm and prints all of it but 5 mm margins, so that the
# benchmark's A0 page fits; the test fixture keeps it to the roll's width
# and a 100 x 100 mm printable area.
pairs = model["records"]["17"]
pairs.append({"id": len(pairs) + 1, "pair1": [1000, 1000], "pair2": [9140, 18928]})
anySize = len(pairs)
for paper in model["records"]["10"]:
    if paper["paperId"] == 256:
        paper["A"] = anySize
        paper["C"] = anySize
        paper["B"] = 12
# The ten user papers of the custom paper sizes dialog, each a paper
# choice like the others: its record is named as the printer form the
# dialog keeps the size in ("Custom Size1"...), which is how a job's form
# finds its paper id, and takes the custom-size paper's range.
papers = model["records"]["10"]
for slot, paperId in enumerate(list(range(262, 267)) + list(range(287, 292)) if "--user-papers" in sys.argv[3:] else []):
    papers.append({"id": max(r["id"] for r in papers) + 1, "name": "Custom Size%d" % (slot + 1), "attr": 0,
                   "A": anySize, "C": anySize, "B": 12, "paperId": paperId, "attr2": 0, "attr3": 0, "D": 0})
    choices.append({"id": len(choices) + 1, "name": "Custom Size%d" % (slot + 1), "linkedKind": 10,
                    "linkedId": papers[-1]["id"], "rule": 0, "a": [], "b": [],
                    "value": {"type": 2, "value": paperId.to_bytes(2, "little").hex()}, "link": 0})
    next(i for i in items if i["id"] == 8)["choices"].append(len(choices))
# The user's settings of the printer (favourites, stamps, paper margins) under
# the maker's per-user key, as the shipped drivers keep them and where the
# installation tools' settings store looks for them.
model["tables"]["34"] = ["Software\\Corvane\\Print Driver Data\\"]
json.dump(model, open(sys.argv[2], "w"))
