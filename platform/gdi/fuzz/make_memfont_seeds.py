# Makes the memory-font target's seeds: small fonts of our own drawing (a box,
# a hook and a bar), as TrueType, as CFF OpenType and as a two-face collection.
#   /usr/bin/python3 make_memfont_seeds.py OUT_DIR   (needs python3-fonttools)
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont

CHARS = {"A": 0x41, "g": 0x67, "kana": 0x3042, "space": 0x20}


def draw(pen, name):
    if name == ".notdef" or name == "A":
        pen.moveTo((50, 0)); pen.lineTo((50, 700)); pen.lineTo((450, 700)); pen.lineTo((450, 0)); pen.closePath()
    elif name == "g":
        pen.moveTo((100, -200)); pen.lineTo((100, 500)); pen.lineTo((400, 500)); pen.qCurveTo((450, 0), (300, -200))
        pen.closePath()
    elif name == "kana":
        pen.moveTo((0, 300)); pen.lineTo((900, 300)); pen.lineTo((900, 400)); pen.lineTo((0, 400)); pen.closePath()


def build(family, style, cff, names=None):
    order = [".notdef"] + list(CHARS)
    fb = FontBuilder(1000, isTTF=not cff)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({code: name for name, code in CHARS.items()})
    if cff:
        glyphs = {}
        for n in order:
            pen = T2CharStringPen(500, None)
            if n == "g":  # cubic only
                pen.moveTo((100, -200)); pen.lineTo((100, 500)); pen.lineTo((400, 500))
                pen.curveTo((450, 200), (400, 0), (300, -200)); pen.closePath()
            else:
                draw(pen, n)
            glyphs[n] = pen.getCharString()
        fb.setupCFF(family.replace(" ", "") + "-" + style, {"FullName": family}, glyphs, {})
    else:
        glyphs = {}
        for n in order:
            pen = TTGlyphPen(None)
            draw(pen, n)
            glyphs[n] = pen.glyph()
        fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500 if n != "kana" else 1000, 0) for n in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable(names or {"familyName": family, "styleName": style})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                ulCodePageRange1=(1 | 1 << 17))
    fb.setupPost()
    return fb.font


def main(out):
    os.makedirs(out, exist_ok=True)
    build("Pel Box", "Regular", False).save(os.path.join(out, "box.ttf"))
    build("Pel Box Cff", "Bold", True).save(os.path.join(out, "box_cff.otf"))
    build("x", "Italic", False, {"familyName": "Pel " + "Long" * 12, "styleName": "Italic",
                                 "uniqueFontIdentifier": "pel-long"}).save(os.path.join(out, "long_name.ttf"))
    build("x", "Regular", False, {"familyName": {"en": "Pel Kana", "ja": "ペル かな"},
                                  "styleName": "Regular"}).save(os.path.join(out, "kana_names.ttf"))
    c = TTCollection()
    c.fonts = [build("Pel Pair One", "Regular", False), build("Pel Pair Two", "Bold", False)]
    c.save(os.path.join(out, "pair.ttc"))


if __name__ == "__main__":
    main(sys.argv[1])
