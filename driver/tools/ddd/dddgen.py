#!/usr/bin/env python3
"""Makes a driver data file ("DDD"), its sub file and its string modules
from a JSON model.

    dddgen.py MODEL.json OUTDIR [--expect EXPECTED.json]

Texts are a string (stored inline, complemented), {"module": m, "string": s,
"fallback": text} (a string reference behind its inline fallback; a module's
string is a text or {"en": text, "ja": text}, English and Japanese), {"raw": "hex"} (stored bytes as given) or null (no
text). A typed value is {"type": t, "value": v}: an integer for types 1 and
10, a text for type 6, hex bytes otherwise; a null value stores size 0.
Choice records (kinds 13 and 14) must carry ids equal to their positions in
their kind's index, so reading the choice list by id or by position agrees.

Option rules (kinds 7 and 8, named by the "a" and "b" lists of item and
choice records): "head" is the trigger (a item, b operator, v the values of
the item's type, or type 128 naming an array); "attr" holds the severity in
its low byte, the size-check class in 0x3C00, 0x200/0x100 to skip modes 1/2
and 0x8000 for a rule that does not apply to the model; each "l521" entry is
a condition (a item, b operator, c the size-pair record of operator 9, v the
values, d the connector: 2 OR, 3 or 4 ends a group); "l517" holds the target
settings (a item, v value).

A "presets" block names an item (36888) whose choices are the model's preset
favourites: each entry's text ("name\ncomment") and settings (item and typed
value pairs) become a choice record at the next free position and a settings
record (kind 21) with the next free id that the choice's value names.

--expect writes what a dump of the generated files shows: references
resolved from the modules, size pair ids replaced by their pairs, skipped
bytes dropped.
"""
import json
import os
import struct
import sys

KIND_ORDER = [3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21]
# (count stored in the file, element size or 0 when each element has its own)
TABLES = {
    0: (False, 4), 1: (False, 2), 2: (False, 4), 3: (True, 2), 4: (False, 2), 5: (False, 1),
    6: (False, 4), 7: (False, 1), 8: (False, 4), 9: (False, 4), 10: (False, 2), 11: (False, 4),
    12: (False, 4), 13: (False, 0), 14: (True, 1), 15: (False, 4), 16: (False, 2),
    17: (False, 0), 18: (False, 0), 19: (False, 0), 20: (False, 0), 21: (False, 0), 22: (False, 0),
    23: (False, 1), 24: (False, 2), 25: (False, 2), 26: (False, 4), 27: (True, 2), 28: (True, 0),
    29: (False, 0), 30: (False, 0), 31: (False, 0), 32: (False, 0), 33: (False, 0), 34: (False, 0),
    35: (True, 2), 36: (True, 0), 37: (True, 4),
}
CODEPAGE = "cp932"


def u8(v):
    return struct.pack("<B", v)


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def text_body(spec):
    if isinstance(spec, str):
        raw = spec.encode(CODEPAGE) + b"\0"
        return bytes(~b & 0xFF for b in raw)
    if "raw" in spec:
        return bytes.fromhex(spec["raw"])
    # What a reader shows when the module cannot be loaded comes first.
    fallback = text_body(spec.get("fallback", ""))
    return fallback + u16(spec["module"]) + u16(spec["string"]) + b"\0"


def text(spec):
    if spec is None:
        return u16(0)
    body = text_body(spec)
    return u16(len(body)) + body


def typed(v):
    t, value = v["type"], v["value"]
    if value is None:
        return u8(t) + u16(0)
    if t == 1:
        body = u8(value)
    elif t == 10:
        body = u32(value)
    elif t == 6:
        body = text_body(value)
    else:
        body = bytes.fromhex(value)
    return u8(t) + u16(len(body)) + body


def entry(kind, e):
    if kind == 515:
        return u16(e)
    if kind == 517:
        return u16(e["a"]) + u8(e["b"]) + u16(e["c"]) + typed(e["v"])
    if kind == 518:
        return u16(e[0]) + u16(e[1]) + u16(e[2])
    if kind == 521:
        return u16(e["a"]) + u8(e["b"]) + u16(e["c"]) + typed(e["v"]) + u8(e["d"])
    raise ValueError(kind)


def elist(kind, items):
    body = u16(len(items)) + b"".join(entry(kind, e) for e in items)
    return u32(len(body)) + body


def pair(p):
    return u16(p[0]) + u16(p[1])


def sized(hexbytes):
    b = bytes.fromhex(hexbytes)
    return u16(len(b)) + b


def body(kind, r):
    if kind in (3, 4):
        return (text(r["name"]) + u8(r["attr"]) + u16(r["default"]) + u16(r["rule"]) +
                elist(515, r["choices"]) + elist(515, r["a"]) + elist(515, r["b"]) + u16(r["link"]))
    if kind in (5, 6):
        return (text(r["name"]) + u16(r["sizes"]) + u16(r["attr"]) + elist(515, r["keys"]) +
                elist(515, r["values"]) + u8(r["flag"]))
    if kind in (7, 8):
        h = r["head"]
        return (u16(h["a"]) + u8(h["b"]) + u16(h["c"]) + typed(h["v"]) + u16(r["attr"]) + text(r["name"]) +
                elist(521, r["l521"]) + elist(517, r["l517"]))
    if kind == 9:
        t = r["triple"]
        return elist(521, r["l521"]) + u16(t[0]) + u16(t[1]) + u16(t[2])
    if kind == 10:
        return (text(r["name"]) + u8(r["attr"]) + u16(r["A"]) + u16(r["C"]) + u16(r["B"]) + u16(r["paperId"]) +
                u16(r["attr2"]) + u8(r["attr3"]) + u16(r["D"]))
    if kind == 11:
        out = text(r["name"]) + text(r["name2"])
        for key in ("texts1", "texts2"):
            bodies = [text_body(t) for t in r[key]]
            out += u16(len(bodies)) + b"".join(u16(len(b)) for b in bodies) + b"".join(bodies)
        data = bytes.fromhex(r["data"])
        return out + sized(r["skip"]) + u32(len(data)) + data + u16(r["attr"])
    if kind == 12:
        dib = bytes.fromhex(r["bitmap"])
        fileheader = b"BM" + u32(14 + len(dib)) + u32(0) + u32(14 + 40)
        whole = fileheader + dib
        return u8(r["format"]) + u16(r["a"]) + u16(r["b"]) + sized(r["skip"]) + u32(len(whole)) + whole
    if kind in (13, 14):
        return (text(r["name"]) + u16(r["linkedKind"]) + u16(r["linkedId"]) + u16(r["rule"]) + elist(515, r["a"]) +
                elist(515, r["b"]) + typed(r["value"]) + u16(r["link"]))
    if kind == 15:
        return u16(r["a"]) + elist(521, r["l521"]) + text(r["text1"]) + text(r["text2"])
    if kind == 16:
        return elist(521, r["l521"]) + u8(r["byte1"]) + u8(r["byte2"]) + sized(r["data"])
    if kind == 17:
        return pair(r["pair1"]) + pair(r["pair2"])
    if kind == 18:
        return sized(r["block"])
    if kind == 19:
        return text(r["name"]) + u8(r["flag"])
    if kind == 20:
        w = r["size"]
        elements = [bytes.fromhex(e) for e in r["elements"]]
        if any(len(e) != w for e in elements):
            raise ValueError("array %d: element size" % r["id"])
        rest = u16(len(elements)) + b"".join(elements)
        return u16(r["a"]) + u8(r["type"]) + u16(w) + u32(len(rest)) + rest
    if kind == 21:
        return (text(r["name"]) + b"\0\0\0\0" + u16(len(r["entries"])) +
                b"".join(u16(k) + typed(v) for k, v in r["entries"]))
    raise ValueError("no record kind %d" % kind)


def fixed_text(s, n):
    b = s.encode(CODEPAGE)
    if len(b) >= n:
        raise ValueError("header text too long: %r" % s)
    return b + b"\0" * (n - len(b))


def header(h, sub_name):
    return (fixed_text(h["title"], 64) + fixed_text(h["version"], 24) + b"\0" * 4 +
            struct.pack(">I", h["format"]) + fixed_text(h["model"], 64) + fixed_text(sub_name, 64))


def tables(t):
    out = b""
    for n in range(1, 38):
        counted, size = TABLES[n]
        elements = t[str(n)]
        if not counted and len(elements) != 1:
            raise ValueError("table %d holds one element" % n)
        out += u16(len(elements)) if counted else b""
        for e in elements:
            if size == 0:
                b = text_body(e)
                out += u16(len(b)) + b
            else:
                out += e.to_bytes(size, "little")
    return u32(len(out)) + out


def records_in_order(model):
    recs = model["records"]
    for kind in KIND_ORDER:
        for pos, r in enumerate(recs.get(str(kind), []), 1):
            if kind in (13, 14) and r["id"] != pos:
                raise ValueError("choice kind %d: id %d at position %d" % (kind, r["id"], pos))
            yield kind, r


def expand_presets(model):
    """Turns the "presets" block into its item, choice and settings records."""
    block = model.pop("presets", None)
    if not block:
        return model
    recs = model["records"]
    choices = recs.setdefault("14", [])
    settings = recs.setdefault("21", [])
    ids = []
    for e in block["entries"]:
        sid = max([r["id"] for r in settings] + [0]) + 1
        settings.append({"id": sid, "name": e["text"].split("\n", 1)[0], "entries": e["settings"]})
        choices.append({"id": len(choices) + 1, "name": e["text"], "linkedKind": 0, "linkedId": 0, "rule": 0,
                        "a": [], "b": [], "value": {"type": 3, "value": u16(sid).hex()}, "link": 0})
        ids.append(len(choices))
    recs.setdefault("4", []).append({"id": block["item"], "name": block["name"], "attr": 0, "default": 1,
                                     "rule": 0, "choices": ids, "a": [], "b": [], "link": 0})
    return model


def build(model):
    """Answers the main and sub file images."""
    hdr = model["header"]
    tbl = tables(model["tables"])
    order = list(records_in_order(model))
    bodies = {}
    for kind, r in order:
        b = u16(r["id"]) + body(kind, r)
        bodies[(kind, id(r))] = u32(len(b) + 4) + b
    files = {"main": hdr.get("sub", ""), "sub": ""}
    base = {}
    for which in ("main", "sub"):
        start = 224 + len(tbl) + 6 + 7 * len(KIND_ORDER)
        for kind in KIND_ORDER:
            start += 6 + 7 * len(model["records"].get(str(kind), []))
        base[which] = start
    # Record offsets in the file that holds each record.
    offsets, blobs = {}, {"main": b"", "sub": b""}
    for kind, r in order:
        which = r.get("file", "main")
        offsets[(kind, id(r))] = base[which] + len(blobs[which])
        blobs[which] += bodies[(kind, id(r))]
    images = {}
    for which in ("main", "sub"):
        if which == "sub" and not hdr.get("sub"):
            continue
        head = header(hdr, files[which])
        index_at = 224 + len(tbl) + 6 + 7 * len(KIND_ORDER)
        directory, indexes = b"DIR\0\0\0", b""
        for kind in KIND_ORDER:
            rs = model["records"].get(str(kind), [])
            directory += b"\0\0\0" + u32(index_at + len(indexes))
            idx = u32(kind) + u16(len(rs))
            for r in rs:
                sel = 2 if r.get("file", "main") == "main" else 1
                idx += u8(sel) + u16(r["id"]) + u32(offsets[(kind, id(r))])
            indexes += idx
        image = head + tbl + directory + indexes
        assert len(image) == base[which]
        images[which] = image + blobs[which]
    return images


def write_modules(model, outdir):
    for name, strings in model.get("modules", {}).items():
        stem = name[:-4] if name.lower().endswith(".dll") else name
        with open(os.path.join(outdir, stem + ".res"), "w", encoding="utf-8") as f:
            japanese = []
            for sid, s in sorted(strings.items(), key=lambda kv: int(kv[0])):
                if isinstance(s, dict):
                    japanese.append((sid, s["ja"]))
                    s = s["en"]
                f.write("%s\t%s\n" % (sid, s.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")))
            # The Japanese texts as the string table of language 0411, which
            # a Japanese user's process takes in place of the plain lines.
            for sid, s in japanese:
                f.write("RES\tSTRING\t%s\t0411\t%s\n" % (sid, s.encode("utf-16-le").hex()))


# What a dump shows.

def shown_text(model, spec):
    if spec is None or isinstance(spec, str):
        return spec
    if "raw" in spec:
        raise ValueError("raw texts have no expected form")
    names = model["tables"]["36"]
    m, s = spec["module"], spec["string"]
    name = names[0] if m == 1 else names[m - 1]
    shown = model.get("modules", {}).get(name, {}).get(str(s), "")
    return shown["en"] if isinstance(shown, dict) else shown


def shown_value(model, v):
    t, value = v["type"], v["value"]
    if value is None:
        return {"type": t, "value": None}
    if t == 1:
        return {"type": t, "value": 1 if value else 0}
    if t == 6:
        return {"type": t, "value": shown_text(model, value)}
    return {"type": t, "value": value}


def shown_entry(model, kind, e):
    if kind in (517, 521):
        out = dict(e)
        out["v"] = shown_value(model, e["v"])
        return out
    return e


def expected(model):
    pairs = {r["id"]: [r["pair1"], r["pair2"]] for r in model["records"].get("17", [])}
    zero = [[0, 0], [0, 0]]
    out_tables = {}
    for n in range(1, 38):
        elements = model["tables"][str(n)]
        out_tables[str(n)] = [shown_text(model, e) for e in elements] if TABLES[n][1] == 0 else elements
    recs = {}
    for kind, r in records_in_order(model):
        d = dict(r)
        d["file"] = r.get("file", "main")
        for key in ("name", "name2", "text1", "text2"):
            if key in d:
                d[key] = shown_text(model, d[key])
        if kind in (5, 6):
            d["pairs"] = pairs[d.pop("sizes")]
        if kind == 10:
            for key in ("A", "B", "C", "D"):
                d[key] = pairs[d[key]] if d[key] else zero
        if kind == 11:
            del d["skip"]
            d["texts1"] = [shown_text(model, t) for t in d["texts1"]]
            d["texts2"] = [shown_text(model, t) for t in d["texts2"]]
        if kind == 12:
            del d["skip"]
        if kind in (7, 8):
            d["head"] = shown_entry(model, 517, d["head"])
        if "l521" in d:
            d["l521"] = [shown_entry(model, 521, e) for e in d["l521"]]
        if "l517" in d:
            d["l517"] = [shown_entry(model, 517, e) for e in d["l517"]]
        if kind in (13, 14):
            d["value"] = shown_value(model, d["value"])
        if kind == 21:
            d["entries"] = [[k, shown_value(model, v)] for k, v in d["entries"]]
        recs.setdefault(str(kind), []).append(d)
    h = model["header"]
    version = h["version"].split(":", 1)[1]
    parts = []
    rest = version
    for _ in range(3):
        digits = ""
        while rest and rest[0].isdigit():
            digits, rest = digits + rest[0], rest[1:]
        parts.append(int(digits or 0))
        rest = rest[1:]
    return {
        "header": {"title": h["title"], "version": parts, "format": h["format"], "model": h["model"],
                   "sub": h.get("sub", "")},
        "tables": out_tables,
        "records": recs,
    }


def main(argv):
    if len(argv) not in (3, 5) or (len(argv) == 5 and argv[3] != "--expect"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        model = expand_presets(json.load(f))
    outdir = argv[2]
    os.makedirs(outdir, exist_ok=True)
    images = build(model)
    main_name = model.get("file", "model.ddd")
    with open(os.path.join(outdir, main_name), "wb") as f:
        f.write(images["main"])
    if "sub" in images:
        with open(os.path.join(outdir, model["header"]["sub"]), "wb") as f:
            f.write(images["sub"])
    write_modules(model, outdir)
    if len(argv) == 5:
        with open(argv[4], "w", encoding="utf-8") as f:
            json.dump(expected(model), f, indent=1, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
