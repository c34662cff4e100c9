#!/usr/bin/python3
"""A test page's records merged into the demo model: the page's choice
records follow the model's (choices are numbered by their place, so the
page's item records are renumbered with them) and the page's items replace
the model's records of the same items.

    page_model.py MODEL.json PAGE.json
"""
import json
import sys

model, extra = sys.argv[1], sys.argv[2]
d = json.load(open(model))
m = json.load(open(extra, encoding="utf-8"))
choices = d["records"].setdefault("14", [])
renumber = {}
for r in m["records"].get("14", []):
    renumber[r["id"]] = len(choices) + 1
    choices.append(dict(r, id=len(choices) + 1))
for r in m["records"].get("4", []):
    r["choices"] = [renumber[c] for c in r["choices"]]
for k, recs in m["records"].items():
    if k != "14":
        ids = {r["id"] for r in recs}
        d["records"][k] = [r for r in d["records"].get(k, []) if r["id"] not in ids] + recs
json.dump(d, open(model, "w", encoding="utf-8"), ensure_ascii=False)
