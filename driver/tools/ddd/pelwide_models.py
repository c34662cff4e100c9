#!/usr/bin/env python3
"""The model descriptions of the printers the installation medium ships, as
dddgen.py takes them: every item the sheets show, captioned in English and
Japanese (the captions and choice names live in the string module
pelddd.res, English plain and Japanese as its 0411 table), with the choices,
ranges and defaults of a 36-inch wide-format printer of the family.

    pelwide_models.py MODEL OUT.json      (MODEL: 7905 or 2817)

Each choice value is written in the type the item table gives the item (its
presented type where it has one), read from the driver's own table, so that
every default can be stored: a default that cannot be written ends the
defaults of the items after it.
"""
import json
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ITEM_TABLE = os.path.join(HERE, "..", "..", "Src", "S_RMUI", "DmItemTable.cpp")


def item_types():
    """id -> (storage type, presented type, field size) from the driver's item table."""
    out = {}
    text = open(ITEM_TABLE).read()
    for m in re.finditer(r"\{(\d+), (\d+), (\d+), (\d+), \d+, \d+, (\d+)\}", text):
        first, last, kind, shown, size = (int(g) for g in m.groups())
        for i in range(first, last + 1):
            out.setdefault(i, (kind, shown, size))
    return out


TYPES = item_types()


def typed(item, value):
    """A choice value of `item` in the type the item table hands it out in."""
    kind, shown, _ = TYPES[item]
    t = shown or kind
    if t == 8 and kind == 1:
        t = 1
    if t == 1:
        return {"type": 1, "value": 1 if value else 0}
    if t == 6:
        return {"type": 6, "value": value}
    if t == 10:
        return {"type": 10, "value": value & 0xFFFFFFFF}
    if t in (2, 3):
        return {"type": t, "value": struct.pack("<H", value & 0xFFFF).hex()}
    if t in (4, 5):
        return {"type": t, "value": struct.pack("<I", value & 0xFFFFFFFF).hex()}
    if t == 8:
        return {"type": 8, "value": struct.pack("<B", value & 0xFF).hex()}
    raise ValueError("item %d: no choice of type %d" % (item, t))


ON_OFF = [(1, "On", "オン"), (0, "Off", "オフ")]
# The faces the stamp and header fonts offer.
FACES = [(f, f, f) for f in ("DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif", "Liberation Mono")]
# Millimetres in tenths, as the size pairs keep them.
SHEETS = [  # (name, width, length, paper id)
    ("A0", 8410, 11890, 300), ("A1", 5940, 8410, 301), ("A2", 4200, 5940, 66), ("A3", 2970, 4200, 8),
    ("A4", 2100, 2970, 9), ("B1", 7070, 10000, 302), ("B2", 5000, 7070, 303), ("B3", 3530, 5000, 304),
    ("B4", 2500, 3530, 42),
]
ROLLS = [  # (width, paper id): the roll widths the feeders take
    (9140, 257), (8410, 258), (7280, 259), (6100, 260), (5940, 261),
]
ROLL_NAMES = {9140: ("Roll 914 mm (36 in)", "ロール紙 914 mm (36 インチ)"),
              8410: ("Roll 841 mm (A0)", "ロール紙 841 mm (A0)"),
              7280: ("Roll 728 mm (B1)", "ロール紙 728 mm (B1)"),
              6100: ("Roll 610 mm (24 in)", "ロール紙 610 mm (24 インチ)"),
              5940: ("Roll 594 mm (A1)", "ロール紙 594 mm (A1)")}
ROLL_LENGTH, ROLL_MAX = 10000, 18928


def items_of(model):
    """(id, English, Japanese, kind, data, default) of every item the sheets show.
    kind "list": data [(value, English, Japanese)], default the 1-based choice;
    "range": data (least, most), default the value; "text": data the most
    characters, default the text; "paper": the paper list, default a paper id."""
    two_trays = model == "7905"
    rows = [
        # The paper page.
        (1281, "Fit to output size", "出力サイズに合わせる", "list", ON_OFF, 2),
        (1347, "Link zoom and length", "倍率と長さを連動", "list", ON_OFF, 2),
        (263, "Zoom (%)", "倍率 (%)", "range", (250, 4000), 1000),
        (480, "Length (%)", "長さの倍率 (%)", "range", (250, 4000), 1000),
        (12, "Copies", "部数", "range", (1, 999 if model == "7905" else 99), 1),
        (8, "Paper", "用紙", "paper", None, 9),
        (262, "Output size", "出力サイズ", "paper", None, 9),
        (1285, "Page length", "ページの長さ", "list",
         [(1, "As the document", "文書のとおり"), (0, "Length of long output", "長尺出力の長さ")], 1),
        (373, "Length of long output (mm)", "長尺出力の長さ (mm)", "range", (100, 18928), 1000),
        (1302, "Rotate", "回転", "list", ON_OFF, 2),
        (295, "Pages/sheet", "ページ/枚", "list",
         [(1, "1", "1"), (2, "2", "2"), (4, "4", "4"), (8, "8", "8")], 1),
        # The orders the layout draws: 2 reverses two pages a sheet; 4, 5 and 6
        # are columns first, rows from the right and columns from the right.
        (264, "Page order", "ページの順序", "list",
         [(0, "Left to right, then down", "左から右、上から下"),
          (2, "Right to left (2 pages a sheet)", "右から左 (2 ページ/枚)"),
          (4, "Down, then left to right", "上から下、左から右"), (5, "Right to left, then down", "右から左、上から下"),
          (6, "Down, then right to left", "上から下、右から左")], 1),
        (7, "Orientation", "印刷の向き", "list", [(1, "Portrait", "縦"), (2, "Landscape", "横")], 1),
        (332, "Print mode", "印刷モード", "list", [(0, "Standard", "標準"), (1, "Fine", "高精細")], 1),
        (1303, "Print to file", "ファイルへ出力", "list", ON_OFF, 2),
        (1307, "Preview", "プレビュー", "list", ON_OFF, 2),
        (334, "Job handling", "ジョブの扱い", "list",
         [(0, "Print", "印刷"), (1, "Hold", "保留"), (2, "Secure print", "機密印刷")], 1),
        (437, "Rotation", "画像の回転", "list",
         [(0, "Automatic", "自動"), (1, "0 degrees", "0 度"), (2, "90 degrees", "90 度"),
          (3, "180 degrees", "180 度"), (4, "270 degrees", "270 度")], 1),
        # Its margins and offset dialog.
        (1309, "Margins", "余白", "list", ON_OFF, 2),
        (351, "Top margin (mm)", "上余白 (mm)", "range", (0, 1000), 50),
        (352, "Bottom margin (mm)", "下余白 (mm)", "range", (0, 1000), 50),
        (1310, "Offset", "印刷位置の移動", "list", ON_OFF, 2),
        (413, "Offset from", "移動の基準", "list",
         [(0, "Top left", "左上"), (1, "Top right", "右上"), (2, "Bottom left", "左下"), (3, "Bottom right", "右下")], 1),
        (353, "Offset across (mm)", "横方向の移動 (mm)", "range", (0, 1000), 0),
        (354, "Offset along (mm)", "縦方向の移動 (mm)", "range", (0, 1000), 0),
        # The paper margins dialog.
        (383, "Paper margins", "用紙の余白", "list",
         [(0, "Default margins", "標準の余白"), (1, "No margins", "余白なし")], 1),
        (387, "Margins for each paper", "用紙ごとの余白", "list", ON_OFF, 2),
        (1824, "Paper of the margins", "余白を設定する用紙", "paper", None, 9),
        (1825, "Left margin (mm)", "左余白 (mm)", "range", (0, 1000), 50),
        (1826, "Right margin (mm)", "右余白 (mm)", "range", (0, 1000), 50),
        (1827, "Top margin (mm)", "上余白 (mm)", "range", (0, 1000), 50),
        (1828, "Bottom margin (mm)", "下余白 (mm)", "range", (0, 1000), 50),
        (382, "Feed direction", "給紙方向", "list",
         [(0, "As the page lies", "そのまま"), (1, "Upward", "上向き"), (2, "To the right", "右向き"),
          (3, "Downward", "下向き"), (4, "To the left", "左向き")], 1),
        # The tray and output page.
        (265, "Source", "給紙方法", "list",
         [(7, "Automatic", "自動"), (1, "Roll 1", "ロール 1")] +
         ([(2, "Roll 2", "ロール 2")] if two_trays else []) + [(3, "Manual feed", "手差し")], 1),
        (388, "Media type", "用紙の種類", "list",
         [(31, "Plain paper", "普通紙"), (5, "Tracing paper", "トレーシングペーパー"), (6, "Film", "フィルム")], 1),
        (266, "Weight", "用紙の厚さ", "list",
         [(1, "Standard", "標準"), (2, "Thick", "厚紙"), (3, "Thin", "薄紙")], 1),
        (376, "Cutting", "用紙のカット", "list",
         [(0, "Page lengths", "ページの長さ"), (9, "Standard sizes", "定形サイズ"), (10, "Synchronised lengths", "同期カット")], 1),
        (18, "Collate", "部単位で印刷", "list", [(1, "On", "オン"), (0, "Off", "オフ")], 2),
        (472, "Folding", "折り", "list",
         [(0, "No folding", "折りなし"), (1, "Unfolded", "折らない"), (3, "Fan fold", "じゃばら折り"),
          (5, "Cross fold", "十字折り"), (7, "Booklet fold", "冊子折り")], 1),
        (331, "Finisher program", "フィニッシャーのプログラム", "list",
         [(0, "None", "なし")] + [(n, "Program %d" % n, "プログラム %d" % n) for n in range(1, 8)], 1),
        (473, "Folding 2", "折り 2", "list",
         [(0, "None", "なし"), (1, "Program 1", "プログラム 1"), (3, "Program 3", "プログラム 3"),
          (5, "Program 5", "プログラム 5"), (8, "170 mm folds", "170 mm 折り")], 1),
        (474, "Stacking", "スタック", "list",
         [(0, "Printer default", "プリンターの設定"), (1, "By size", "サイズ別"), (2, "Mixed", "混載"),
          (4, "Stacker bin 1", "スタッカー 1"), (5, "Stacker bin 2", "スタッカー 2")], 1),
        (377, "Output", "排紙先", "list",
         [(0, "Printer default", "プリンターの設定"), (1, "Stacker bin 1", "スタッカー 1"),
          (2, "Stacker bin 2", "スタッカー 2"), (3, "Sorter", "ソーター"), (14, "Top tray", "上トレイ")], 1),
        (379, "Baler", "ベーラー", "list", [(0, "Printer default", "プリンターの設定"), (1, "Off", "オフ"),
                                             (2, "On", "オン")], 1),
        (475, "Finisher", "フィニッシャー", "list",
         [(0, "Printer default", "プリンターの設定"), (1, "Tray 1", "トレイ 1"), (2, "Tray 2", "トレイ 2")], 1),
        (1283, "Reference copies", "確認用の部数", "list", ON_OFF, 2),
        (381, "Output tray", "排紙トレイ", "list",
         [(0, "Printer default", "プリンターの設定"), (1, "Tray 1", "トレイ 1"), (2, "Tray 2", "トレイ 2")], 1),
        (411, "Fold margin", "折りしろ", "list",
         [(1, "None", "なし"), (2, "20 mm", "20 mm"), (3, "25 mm", "25 mm"), (4, "30 mm", "30 mm"),
          (5, "50 mm", "50 mm")], 1),
        (412, "Fold size", "折りサイズ", "list",
         [(1, "Smaller", "小さめ"), (2, "Standard", "標準"), (3, "Bigger", "大きめ")], 2),
        # The planes dialog: how the black and the colour plane are filled.
        (441, "Black plane fill", "黒プレーンの塗り", "list", [(0, "As drawn", "描画のとおり"), (1, "Grey level", "グレーの濃さ")], 1),
        (389, "Colour plane fill", "カラープレーンの塗り", "list",
         [(0, "As drawn", "描画のとおり"), (1, "Grey level", "グレーの濃さ")], 1),
        (274, "Black plane grey level", "黒プレーンのグレーの濃さ", "range", (0, 255), 0),
        (278, "Colour plane grey level", "カラープレーンのグレーの濃さ", "range", (0, 255), 0),
        (1320, "Rotate before folding", "折る前に回転", "list", ON_OFF, 2),
        (1319, "Fold the corner", "角折り", "list", ON_OFF, 2),
        # The binding dialog.
        (267, "Binding", "とじ方", "list",
         [(0, "None", "なし"), (1, "Left edge", "左とじ"), (2, "Right edge", "右とじ"), (3, "Top edge", "上とじ")], 1),
        (268, "Binding margin (mm)", "とじしろ (mm)", "range", (0, 300), 0),
        (269, "Second binding margin (mm)", "第 2 のとじしろ (mm)", "range", (0, 300), 0),
        # The booklet and poster dialog.
        (342, "Print a cover", "表紙を印刷", "list", [(1, "On", "オン"), (0, "Off", "オフ")], 2),
        (343, "Print a back cover", "裏表紙を印刷", "list", [(1, "On", "オン"), (0, "Off", "オフ")], 2),
        (1323, "Overlap the poster tiles", "ポスターののりしろ", "list", ON_OFF, 2),
        (327, "Sheet of the layout", "レイアウトの用紙", "range", (0, 65535), 0),
        (328, "Layout order", "レイアウトの順序", "list", [(1, "Forward", "順方向"), (2, "Backward", "逆方向")], 1),
        (321, "Layout", "レイアウト", "list", [(0, "Plain", "標準"), (1, "Poster", "ポスター"), (2, "Booklet", "冊子")], 1),
        (296, "Poster tiles", "ポスターの分割", "list",
         [(0x0202, "2 x 2", "2 x 2"), (0x0303, "3 x 3", "3 x 3"), (0x0404, "4 x 4", "4 x 4")], 1),
        (13, "Paper feed", "給紙", "list", [(1, "Roll feed", "ロール給紙"), (4, "Manual feed", "手差し給紙")], 1),
        (16, "Two-sided printing", "両面印刷", "list",
         [(1, "One-sided", "片面"), (2, "Two-sided, long edge", "両面 (長辺とじ)"),
          (3, "Two-sided, short edge", "両面 (短辺とじ)")], 1),
        # The secure print dialog.
        (4617, "User ID", "ユーザー ID", "text", 24, ""),
        (4618, "PIN", "暗証番号", "text", 4, ""),
        (435, "Box number", "ボックス番号", "text", 7, ""),
        (461, "Box name", "ボックス名", "text", 24, ""),
        (476, "Passcode", "パスコード", "text", 12, ""),
        (483, "Hold passcode", "保留のパスコード", "text", 40, ""),
        (335, "Job name from", "ジョブ名", "list", [(1, "The document name", "文書名"), (0, "The name below", "次の名前")], 1),
        (347, "Job name", "ジョブ名の指定", "text", 24, ""),
        # The graphics page.
        (14, "Resolution", "解像度", "list",
         [(0x012C012C, "300 x 300 dpi", "300 x 300 dpi"), (0x02580258, "600 x 600 dpi", "600 x 600 dpi")], 1),
        (282, "Density", "濃度", "range", (0, 100), 0),
        # Grey output: the printer prints black on white, colours become
        # greys, and halftoning (1311) applies only with it.
        (270, "Colour mode", "カラーモード", "list",
         [(1, "Greyscale", "グレースケール"), (0, "Judged page by page", "ページごとに判定")], 1),
        (1311, "Halftone greys and colours", "グレーとカラーを網点で表現", "list", ON_OFF, 1),
        (333, "Dithering", "ディザリング", "list",
         [(1, "Error diffusion", "誤差拡散"), (2, "Ordered, fine", "組織的ディザ (細かい)"),
          (3, "Ordered, coarse", "組織的ディザ (粗い)"), (4, "Line screen", "線スクリーン")], 1),
        (356, "Thin lines", "細線の強調", "list",
         [(0, "Off", "オフ"), (1, "Full black", "黒で塗る"), (2, "Half the fill level", "塗りの半分の濃さ")], 1),
        (355, "Thin lines up to (pixels)", "細線の幅の上限 (ピクセル)", "range", (1, 99), 1),
        # The stamp page and its editor.
        (303, "Position", "スタンプの位置", "list",
         [((v << 8) | h, en, ja) for (v, h, en, ja) in [
             (1, 1, "Top left", "左上"), (1, 2, "Top centre", "上中央"), (1, 3, "Top right", "右上"),
             (2, 1, "Middle left", "左中央"), (2, 2, "Centre", "中央"), (2, 3, "Middle right", "右中央"),
             (3, 1, "Bottom left", "左下"), (3, 2, "Bottom centre", "下中央"), (3, 3, "Bottom right", "右下")]], 5),
        (1299, "Label text", "ラベルの文字", "list", ON_OFF, 2),
        (299, "Stamp text", "スタンプの文字", "text", 64, ""),
        (1300, "Date", "日付", "list", ON_OFF, 2),
        (1301, "Time", "時刻", "list", ON_OFF, 2),
        (404, "Label size", "ラベルの大きさ", "list",
         [(n, en, ja) for n, (en, ja) in enumerate([("Smallest", "最小"), ("Smaller", "より小さい"), ("Small", "小"),
                                                    ("Medium", "中"), ("Large", "大"), ("Larger", "より大きい"),
                                                    ("Largest", "最大"), ("Poster", "ポスター用")])], 4),
        (1304, "User name", "ユーザー名", "list", ON_OFF, 2),
        (297, "Stamp name", "スタンプ名", "text", 32, ""),
        (306, "Font size (points)", "文字の大きさ (ポイント)", "range", (7, 600), 72),
        (307, "Bold", "太字", "list", [(700, "Bold", "太字"), (400, "Normal", "標準")], 2),
        (308, "Italic", "斜体", "list", [(1, "Italic", "斜体"), (0, "Upright", "標準")], 2),
        (1288, "Repeat the stamp", "スタンプを繰り返す", "list", ON_OFF, 2),
        (1287, "Palette colour", "パレットの色", "list", ON_OFF, 2),
        (300, "Stamp colour", "スタンプの色", "list",
         [(n, en, ja) for n, (en, ja) in enumerate([("Black", "黒"), ("Red", "赤"), ("Green", "緑"), ("Blue", "青"),
                                                    ("Yellow", "黄"), ("Magenta", "マゼンタ"), ("Cyan", "シアン"),
                                                    ("Grey", "グレー")], 1)], 1),
        (301, "Other colour", "その他の色", "range", (0, 0xFFFFFF), 0),
        (302, "Frame", "枠", "list", [(0, "None", "なし"), (1, "Rectangle", "四角形"), (2, "Ellipse", "楕円")], 1),
        (311, "Angle (degrees)", "角度 (度)", "range", (0, 3600), 0),
        # The header dialog.
        (1296, "User name in the header", "ヘッダーのユーザー名", "list", ON_OFF, 2),
        (1297, "Computer name in the header", "ヘッダーのコンピューター名", "list", ON_OFF, 2),
        (1298, "Document name in the header", "ヘッダーの文書名", "list", ON_OFF, 2),
        (358, "Header font", "ヘッダーのフォント", "list", FACES, 1),
        (305, "Stamp font", "スタンプのフォント", "list", FACES, 1),
        (359, "Header font size (points)", "ヘッダーの文字の大きさ (ポイント)", "range", (5, 24), 10),
        (360, "Header in bold", "ヘッダーを太字", "list", [(700, "Bold", "太字"), (400, "Normal", "標準")], 2),
        (361, "Header in italics", "ヘッダーを斜体", "list", [(1, "Italic", "斜体"), (0, "Upright", "標準")], 2),
        # The printer's own stamps.
        (454, "Stamp", "スタンプ", "list",
         [(99, "As the printer is set", "プリンターの設定"), (0, "Off", "オフ")] +
         [(n, "Stamp %d" % n, "スタンプ %d" % n) for n in range(1, 6)], 1),
        (457, "Number", "番号", "range", (1, 99), 1),
        (455, "Colour", "色", "list",
         [(2, "Black", "黒"), (0, "Grey", "グレー"), (1, "Red", "赤")], 1),
        (1339, "Stamp label", "スタンプのラベル", "list", ON_OFF, 2),
        (456, "Label", "ラベル", "text", 12, ""),
        (460, "Date", "日付", "list",
         [(0, "Printer default", "プリンターの設定"), (1, "No date", "日付なし"), (2, "Year, month, day", "年月日"),
          (3, "Day, month, year", "日月年"), (4, "Month, day, year", "月日年")], 1),
        (481, "Separator", "区切り", "list",
         [(1, "Full stop", "ピリオド"), (2, "Hyphen", "ハイフン"), (3, "Slash", "スラッシュ")], 1),
        (467, "Stamp 2", "スタンプ 2", "list",
         [(0, "Off", "オフ")] + [(n, "Stamp %d" % n, "スタンプ %d" % n) for n in range(1, 6)], 1),
        (468, "Number 2", "番号 2", "range", (1, 99), 1),
        (469, "Colour 2", "色 2", "list",
         [(2, "Black", "黒"), (0, "Grey", "グレー"), (1, "Red", "赤")], 1),
        (1344, "Stamp label 2", "スタンプのラベル 2", "list", ON_OFF, 2),
        (470, "Label 2", "ラベル 2", "text", 12, ""),
        (471, "Date 2", "日付 2", "list",
         [(0, "Printer default", "プリンターの設定"), (1, "No date", "日付なし"), (2, "Year, month, day", "年月日")], 1),
        (482, "Separator 2", "区切り 2", "list",
         [(1, "Full stop", "ピリオド"), (2, "Hyphen", "ハイフン"), (3, "Slash", "スラッシュ")], 1),
        # The advanced page.
        (463, "Text as graphics", "文字をグラフィックで", "list", [(0, "Off", "オフ"), (1, "On", "オン")], 1),
        (1342, "Preview in its own window", "プレビューを別ウィンドウで表示", "list", ON_OFF, 1),
        (1321, "Report jobs to the job monitor", "ジョブモニターに通知", "list", ON_OFF, 2),
        (465, "Mirror", "鏡像", "list", [(0, "Off", "オフ"), (1, "Across", "左右"), (2, "Along", "上下")], 1),
        (1324, "Scale by percentage", "パーセントで拡大縮小", "list", ON_OFF, 1),
        (464, "Line data resolution", "線データの解像度", "list",
         [(0, "As the print", "印刷と同じ"), (1, "400 dpi", "400 dpi"), (2, "600 dpi", "600 dpi")], 1),
        # On: a band is at most the settings file's BAND_HI lines (1000 unless
        # the user sets it), so a job's band memory stays that of 1008 lines
        # instead of growing with the page to 76 MB a plane. The white after
        # a page's last inked band still goes at its foot.
        (1343, "Band height from the settings file", "バンドの高さを設定ファイルから", "list", ON_OFF, 1),
        (1341, "Set the device up at each job", "ジョブごとにデバイスを設定", "list", ON_OFF, 2),
        (1345, "Colour rendering", "カラーで描画", "list", ON_OFF, 1),
        (1346, "Smooth stretched images", "拡大した画像を滑らかに", "list", ON_OFF, 2),
        (405, "When the paper does not match", "用紙が合わないとき", "list",
         [(0, "Printer default", "プリンターの設定"), (9, "Stop", "停止"), (10, "Larger paper", "大きい用紙"),
          (11, "Larger paper, scaled", "大きい用紙に拡大縮小"), (12, "Larger paper, clipped", "大きい用紙に切り取り"),
          (13, "Nearest paper, scaled", "近い用紙に拡大縮小"), (14, "Nearest paper, clipped", "近い用紙に切り取り")], 1),
        (390, "Feed edge", "給紙する辺", "list", [(0, "Short edge", "短辺"), (1, "Long edge", "長辺")], 1),
        (1348, "Driver draws bit blocks", "ドライバーでビットブロックを描画", "list", ON_OFF, 2),
        (1349, "Greys by density table", "濃度テーブルでグレーを表現", "list", ON_OFF, 2),
        (485, "Screen", "スクリーン", "list",
         [(0, "Fine screen", "細かいスクリーン"), (1, "Medium screen", "中間のスクリーン"), (2, "Coarse screen", "粗いスクリーン")], 1),
        (1293, "Bold device text", "デバイス文字を太く", "list", ON_OFF, 2),
        (11, "Scale (%)", "拡大縮小 (%)", "range", (25, 400), 100),
        (484, "Toner density", "トナー濃度", "range", (1, 99), 50),
        # The device sheet.
        (4644, "User identification", "ユーザー認証", "list", ON_OFF, 2),
        (4645, "Identification mode", "認証モード", "list",
         [(0, "User ID", "ユーザー ID"), (1, "User ID and password", "ユーザー ID とパスワード")], 1),
        (4615, "User name from", "ユーザー名の取得元", "list",
         [(0, "The logged-on user", "ログオンユーザー"), (1, "The name below", "次の名前"),
          (2, "Asked at each job", "ジョブごとに入力")], 1),
        (4609, "Name", "名前", "text", 31, ""),
        (4638, "Other name", "別の名前", "text", 31, ""),
        (4628, "Units", "単位", "list", [(0, "Millimetres", "ミリメートル"), (1, "Inches", "インチ")], 1),
        (4620, "Label margin", "ラベルの余白", "list",
         [(0, "None", "なし"), (1, "Leading edge", "先端"), (2, "Trailing edge", "後端")], 1),
        (4616, "PJL job header", "PJL ジョブヘッダー", "list", [(1, "On", "オン")], 1),
        (4641, "Hard disk", "ハードディスク", "list", [(1, "Installed", "あり"), (0, "Not installed", "なし")],
         1 if model == "7905" else 2),
        (4646, "Folding unit", "折り装置", "list",
         [(0, "None", "なし"), (1, "Folder", "フォルダー")] + ([(2, "Folder with finisher", "フィニッシャー付きフォルダー")]
                                                          if model == "7905" else []), 1),
        (4677, "Cutter", "カッター", "list", [(1, "Installed", "あり"), (0, "Not installed", "なし")], 1),
        # Print to file.
        (4623, "When the file exists", "ファイルがあるとき", "list",
         [(0, "Ask", "確認する"), (1, "Overwrite", "上書き"), (2, "Number the name", "番号を付ける")], 1),
        (4624, "Save directly", "直接保存", "list", [(0, "Off", "オフ"), (1, "On", "オン")], 1),
        (4621, "File name from", "ファイル名", "list",
         [(0, "The document name", "文書名"), (1, "The name below", "次の名前")], 1),
        (4635, "Save folder", "保存先フォルダー", "text", 128, ""),
        (5396, "File name", "ファイル名の指定", "text", 32, ""),
        # User ID, password and account.
        (4656, "Ask for the user ID", "ユーザー ID を確認", "list", [(0, "No", "いいえ"), (1, "Yes", "はい")], 1),
        (4657, "Ask for the account", "部門を確認", "list", [(0, "No", "いいえ"), (1, "Yes", "はい")], 1),
        (4647, "Account kind", "部門の種類", "list", [(0, "Department", "部門"), (1, "Project", "プロジェクト")], 1),
        (4648, "Second account kind", "第 2 の部門の種類", "list",
         [(0, "Department", "部門"), (1, "Project", "プロジェクト")], 1),
        (4649, "User ID of the jobs", "ジョブのユーザー ID", "text", 32, ""),
        (4650, "Second user ID", "第 2 のユーザー ID", "text", 32, ""),
        (4636, "Job password", "ジョブのパスワード", "text", 12, ""),
        (4651, "Second job password", "第 2 のジョブのパスワード", "text", 12, ""),
        (4652, "Encoded password", "暗号化したパスワード", "text", 40, ""),
        (4653, "Second encoded password", "第 2 の暗号化したパスワード", "text", 40, ""),
        (4654, "Account", "部門", "text", 32, ""),
        (4655, "Second account", "第 2 の部門", "text", 32, ""),
        (4658, "Remember the user ID", "ユーザー ID を記憶", "list", ON_OFF, 2),
        (4659, "Remember the second user ID", "第 2 のユーザー ID を記憶", "list", ON_OFF, 2),
        (4660, "Remember the password", "パスワードを記憶", "list", ON_OFF, 2),
        (4661, "Remember the second password", "第 2 のパスワードを記憶", "list", ON_OFF, 2),
        (4662, "Remember the account", "部門を記憶", "list", ON_OFF, 2),
        (4663, "Remember the second account", "第 2 の部門を記憶", "list", ON_OFF, 2),
    ]
    # The paper list dialog: which papers the paper lists offer.
    offered = [s[0] for s in SHEETS] + [ROLL_NAMES[w][0] for w, _ in ROLLS]
    offered_ja = [s[0] for s in SHEETS] + [ROLL_NAMES[w][1] for w, _ in ROLLS]
    for k in range(80):
        en = offered[k] if k < len(offered) else "Paper entry %d" % (k + 1)
        ja = offered_ja[k] if k < len(offered) else "用紙の項目 %d" % (k + 1)
        rows.append((5494 + k, "Offer %s" % en, "%sを表示" % ja, "list", ON_OFF, 1 if k < len(offered) else 2))
    return rows


class Builder:
    def __init__(self, model):
        self.model = model
        self.strings = {}
        self.next_string = 1000
        self.recs = {k: [] for k in ("3", "4", "9", "10", "12", "13", "14", "17", "18", "21")}

    def text(self, en, ja):
        sid = self.next_string
        self.next_string += 1
        self.strings[str(sid)] = {"en": en, "ja": ja}
        # The English text inline as well: what a reader shows without the module.
        return {"module": 1, "string": sid, "fallback": en}

    def pair(self, a, b):
        pairs = self.recs["17"]
        pairs.append({"id": len(pairs) + 1, "pair1": list(a), "pair2": list(b)})
        return len(pairs)

    def choice(self, item, en, ja, value, linked=0):
        kind = "13" if 4097 <= item <= 4128 else "14"
        rs = self.recs[kind]
        rs.append({"id": len(rs) + 1, "name": self.text(en, ja), "linkedKind": 10 if linked else 0,
                   "linkedId": linked, "rule": 0, "a": [], "b": [], "value": value, "link": 0})
        return rs[-1]["id"]

    def item(self, item, en, ja, attr, choices, default):
        self.recs["4"].append({"id": item, "name": self.text(en, ja), "attr": attr, "default": default,
                               "rule": 0, "choices": choices, "a": [], "b": [], "link": 0})

    def papers(self):
        """The paper records: the sheets, the rolls and the custom size."""
        margins = self.pair((50, 50), (50, 50))
        out = []
        for name, w, h, pid in SHEETS:
            size = self.pair((w, h), (w, h))
            printable = self.pair((w - 100, h - 100), (0, 0))
            out.append((pid, name, name, size, printable))
        for w, pid in ROLLS:
            size = self.pair((w, ROLL_LENGTH), (w, ROLL_MAX))
            printable = self.pair((w - 100, ROLL_LENGTH - 100), (0, 0))
            out.append((pid, ROLL_NAMES[w][0], ROLL_NAMES[w][1], size, printable))
        # Any size from 100 x 100 mm to the roll's width and greatest length.
        anysize = self.pair((1000, 1000), (9140, ROLL_MAX))
        out.append((256, "Custom size", "ユーザー定義サイズ", anysize, anysize))
        records = self.recs["10"]
        for pid, en, ja, size, printable in out:
            records.append({"id": len(records) + 1, "name": self.text(en, ja), "attr": 0, "A": size,
                            "C": printable, "B": margins, "paperId": pid, "attr2": 1 if 257 <= pid <= 261 else 0,
                            "attr3": 0, "D": 0})
        self.paper_records = records

    def paper_item(self, item, en, ja, default):
        ids, pos = [], 1
        for n, r in enumerate(self.paper_records, 1):
            name = self.strings[str(r["name"]["string"])]
            ids.append(self.choice(item, name["en"], name["ja"], typed(item, r["paperId"]), linked=r["id"]))
            if r["paperId"] == default:
                pos = n
        self.item(item, en, ja, 0, ids, pos)

    def add(self, row):
        item, en, ja, kind, data, default = row
        if kind == "paper":
            return self.paper_item(item, en, ja, default)
        if kind == "list":
            ids = [self.choice(item, cen, cja, typed(item, v)) for v, cen, cja in data]
            return self.item(item, en, ja, 0, ids, default)
        if kind == "range":
            lo, hi = data
            ids = [self.choice(item, "Least", "最小", typed(item, lo)), self.choice(item, "Most", "最大", typed(item, hi)),
                   self.choice(item, "Default", "既定", typed(item, default))]
            return self.item(item, en, ja, 4, ids, 3)
        if kind == "text":
            ids = [self.choice(item, "Least", "最小", {"type": 3, "value": "0000"}),
                   self.choice(item, "Most", "最大", {"type": 3, "value": struct.pack("<H", data).hex()}),
                   self.choice(item, "Default", "既定", {"type": 6, "value": default})]
            return self.item(item, en, ja, 6, ids, 3)
        raise ValueError(kind)


def build(model):
    b = Builder(model)
    b.papers()
    for row in items_of(model):
        b.add(row)
    code = int(model)
    b.item(4625, "Model code", "機種コード", 0, [b.choice(4625, model, model, typed(4625, code))], 1)
    # The printer-data flags: the stand and the roll feeder the picture shows.
    for flag, en, ja, on in ((4097, "Stand", "スタンド", True), (4098, "Second roll feeder", "第 2 ロール給紙装置", model == "7905")):
        ids = [b.choice(flag, "Installed", "あり", {"type": 1, "value": 1}),
               b.choice(flag, "Not installed", "なし", {"type": 1, "value": 0})]
        b.recs["3"].append({"id": flag, "name": b.text(en, ja), "attr": 0, "default": 1 if on else 2, "rule": 0,
                            "choices": ids, "a": [], "b": [], "link": 0})
    pictures(b)
    name = "PEL Wide %s" % model
    caps = (0x80000003 if model == "7905" else 0x30) | 0x400000 | 0x800000
    tables = {
        "1": [20], "2": [0], "3": [10, 20], "4": [999 if model == "7905" else 99], "5": [18], "6": [4194304],
        "7": [2 if model == "7905" else 0], "8": [0], "9": [0], "10": [0], "11": [0], "12": [0], "13": ["PEL"],
        "14": [1, 2, 3], "15": [0], "16": [12], "17": ["pelrender.dll"], "18": ["pelui.dll"], "19": ["pelfax.dll"],
        "20": ["pelstamp.dll"], "21": ["pelmon.dll"], "22": ["pelnet.dll"], "23": [0], "24": [0], "25": [0],
        "26": [caps], "27": [], "28": ["first", "second"], "29": ["manual"], "30": ["manual.html"],
        "31": ["Software\\PEL\\Driver\\"], "32": ["t32"], "33": ["t33"],
        # The maker's per-user key, where the user's settings and the
        # installation tools' settings store meet.
        "34": ["Software\\Corvane\\Print Driver Data\\"],
        "35": [7], "36": ["pelddd.dll"], "37": [2 if model == "7905" else 4],
    }
    main = "PW7905.DDD" if model == "7905" else "pw2817.ddd"
    presets = {"item": 36888, "name": "Favorites", "entries": [
        {"text": "Draft\n300 dpi, one copy", "settings": [[14, typed(14, 0x012C012C)]]},
        {"text": "Poster A0\nA0, landscape", "settings": [[8, typed(8, 300)], [7, typed(7, 2)]]},
        {"text": "Review set\nA3, three copies", "settings": [[8, typed(8, 8)], [12, typed(12, 3)]]},
        {"text": "Spare\nnot offered", "settings": []},
    ]}
    return {
        "file": main,
        "presets": presets,
        "header": {"title": "%s model data" % name, "version": "PELDDD %s:1.2.7" % model,
                   "format": 5632 if model == "7905" else 511, "model": name,
                   "sub": "PW7905.SUB" if model == "7905" else "PW2817.SUB"},
        "tables": tables,
        "modules": {"pelddd.dll": b.strings},
        "records": b.recs,
    }


def pictures(b):
    """The printer's picture: the body on its stand, the roll feeders and the
    stacker, each a part drawn when the model has it (kind 9 and 12)."""
    sys.path.insert(0, os.path.join(HERE, "..", "..", "res", "pictures"))
    import make_pictures as mp
    parts = mp.printer_parts(b.model)
    for rid, conds, x, y, bid, dib in parts:
        l521 = [{"a": item, "b": op, "c": 0, "v": v, "d": conn} for (item, op, v, conn) in conds]
        b.recs["9"].append({"id": rid, "l521": l521, "triple": [x, y, bid]})
        b.recs["12"].append({"id": bid, "format": 1, "a": 0, "b": 0, "skip": "00", "bitmap": dib.hex()})
    b.recs["12"].append({"id": 20, "format": 1, "a": 0, "b": 0, "skip": "00",
                         "bitmap": mp.printer_picture(b.model).hex()})


def main(argv):
    if len(argv) != 3 or argv[1] not in ("7905", "2817"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], "w", encoding="utf-8") as f:
        json.dump(build(argv[1]), f, ensure_ascii=False, indent=0)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
