#!/usr/bin/env python3
"""Draws the wizard skin's bitmaps from flat fills, circles, crosses and bars
in the skin palette and writes them as BMP files beside this script, and the
link's pointing-hand cursor as a .cur file.

Run again, it writes the same bytes. Usage: make_art.py [OUTDIR]
"""
import os
import struct
import sys

# Colours as (r, g, b).
WHITE = (0xFF, 0xFF, 0xFF)
TEXT = (0x0A, 0x0A, 0x0A)
GREY = (0x8C, 0x8C, 0x8C)
LIGHT = (0xB6, 0xB6, 0xB6)
TEAL = (0x00, 0x83, 0x8D)
TEAL_HOT = (0x00, 0x73, 0x73)
TEAL_PRESSED = (0x00, 0x5E, 0x5E)
# The caption buttons' key colour: COLORREF 0xD59628.
CAPTION_KEY = (0x28, 0x96, 0xD5)


class Picture:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        # Pixel centres inside the circle of radius r around (cx, cy).
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if dx * dx + dy * dy <= r * r:
                    self.set(x, y, c)

    def cross(self, cx, cy, half, thick, c):
        # Two diagonals through (cx, cy), `thick` pixels across.
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if abs(dx) <= half and abs(dy) <= half and (abs(dx - dy) <= thick / 1.414 or abs(dx + dy) <= thick / 1.414):
                    self.set(x, y, c)

    def bmp32(self):
        rows = b"".join(
            b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in self.px[y]) for y in range(self.h - 1, -1, -1)
        )
        header = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 32, 0, len(rows), 3780, 3780, 0, 0)
        file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(rows), 0, 0, 14 + len(header))
        return file_header + header + rows


def caption_close(glyph):
    p = Picture(22, 20, CAPTION_KEY)
    p.cross(11, 10, 5, 1.6, glyph)
    return p


def caption_minimize(glyph):
    p = Picture(22, 20, CAPTION_KEY)
    p.rect(6, 10, 16, 12, glyph)
    return p


def clear_button(ring, glyph):
    p = Picture(28, 28, WHITE)
    p.disc(14, 14, 9, ring)
    p.cross(14, 14, 4, 1.6, glyph)
    return p


def ring(p, cx, cy, r_out, r_in, c):
    for y in range(p.h):
        for x in range(p.w):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            if r_in * r_in < dx * dx + dy * dy <= r_out * r_out:
                p.set(x, y, c)


def check_mark(p, c):
    # A chevron: down from (5, 11) to (9, 15), then up to (17, 6), two pixels thick.
    for t in range(0, 41):
        f = t / 40.0
        for (x0, y0, x1, y1) in ((5, 11, 9, 15), (9, 15, 17, 6)):
            x, y = x0 + (x1 - x0) * f, y0 + (y1 - y0) * f
            for ox, oy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                p.set(int(x) + ox, int(y) + oy - 1, c)


# The mark states: checked, with the ring's and the dot's colours.
MARK_STATES = {
    "checked": (True, TEAL, TEAL),
    "checked_hot": (True, TEAL_HOT, TEAL_HOT),
    "checked_disabled": (True, LIGHT, LIGHT),
    "unchecked_disabled": (False, LIGHT, None),
    "checked_focused": (True, TEAL_PRESSED, TEAL),
    "unchecked_focused": (False, TEAL, None),
    "unchecked_hot": (False, TEAL_HOT, None),
    "unchecked": (False, GREY, None),
    "pressed_checked": (True, TEAL_PRESSED, TEAL_PRESSED),
    "pressed_unchecked": (False, TEAL_PRESSED, None),
}


def radio_mark(state, white):
    checked, edge, dot = MARK_STATES[state]
    p = Picture(22, 22, WHITE)
    if white:
        # White marks on a dark disc for dark pages.
        p.disc(11, 11, 10, TEAL_PRESSED if edge != LIGHT else GREY)
        ring(p, 11, 11, 9, 7, WHITE if edge != LIGHT else LIGHT)
        if checked:
            p.disc(11, 11, 4.5, WHITE if edge != LIGHT else LIGHT)
        return p
    ring(p, 11, 11, 10, 8, edge)
    if checked:
        p.disc(11, 11, 5, dot)
    return p


def check_box(state, white):
    checked, edge, fill = MARK_STATES[state]
    p = Picture(22, 22, WHITE)
    if white:
        p.rect(1, 1, 21, 21, TEAL_PRESSED if edge != LIGHT else GREY)
        p.rect(3, 3, 19, 19, TEAL_PRESSED if edge != LIGHT else GREY)
        for i in range(3, 19):
            for j in (3, 18):
                p.set(i, j, WHITE)
                p.set(j, i, WHITE)
        if checked:
            check_mark(p, WHITE)
        return p
    p.rect(2, 2, 20, 20, edge)
    p.rect(4, 4, 18, 18, fill if checked else (0xFE, 0xFE, 0xFE))
    if checked:
        check_mark(p, WHITE)
    return p


ORDER = ["checked", "checked_hot", "checked_disabled", "unchecked_disabled", "checked_focused",
         "unchecked_focused", "unchecked_hot", "unchecked"]
RADIO_DARK = [2001, 2003, 2005, 2007, 2009, 2011, 2013, 2015]
RADIO_WHITE = [2073, 2074, 2075, 2076, 2077, 2078, 2079, 2080]
CHECK_DARK = [2047, 2044, 2028, 2029, 2042, 2043, 2045, 2048]
CHECK_WHITE = [2087, 2085, 2081, 2082, 2083, 2084, 2086, 2088]

ART = {
    # Close caption button: hot, normal.
    2049: caption_close(TEAL_HOT),
    2050: caption_close(TEXT),
    # Minimize caption button: hot, normal.
    2051: caption_minimize(TEAL_HOT),
    2052: caption_minimize(TEXT),
    # The edit box's clear button: normal, hot, pressed.
    2020: clear_button(LIGHT, WHITE),
    2022: clear_button(GREY, WHITE),
    2024: clear_button(TEAL_PRESSED, WHITE),
    # Pressed marks, shared by both variants.
    2093: radio_mark("pressed_checked", False),
    2094: radio_mark("pressed_unchecked", False),
    2095: check_box("pressed_checked", False),
    2096: check_box("pressed_unchecked", False),
}
def panel(fill, edge):
    # The gallery's picture-button face: a flat panel with a border and a chevron.
    p = Picture(240, 140, fill)
    for x in range(240):
        for y in (0, 1, 138, 139):
            p.set(x, y, edge)
    for y in range(140):
        for x in (0, 1, 238, 239):
            p.set(x, y, edge)
    for i in range(14):
        for t in range(3):
            p.set(200 + i // 2 + t, 56 + i, WHITE)
            p.set(200 + i // 2 + t, 83 - i, WHITE)
    return p


# The gallery's picture button: normal, hover, pressed.
ART[3101] = panel(TEAL, TEAL)
ART[3102] = panel(TEAL_HOT, TEAL_PRESSED)
ART[3103] = panel(TEAL_PRESSED, TEAL_PRESSED)

for ids, make, white in ((RADIO_DARK, radio_mark, False), (RADIO_WHITE, radio_mark, True),
                         (CHECK_DARK, check_box, False), (CHECK_WHITE, check_box, True)):
    for ident, state in zip(ids, ORDER):
        ART[ident] = make(state, white)


def scroll_skin():
    """The skinned scroll bars' cells, 17 pixels square, 9 across: vertical up
    and down arrows, thumb and track, the same four horizontal, the corner;
    rows normal, hot and pressed."""
    s = 17
    p = Picture(9 * s, 3 * s, WHITE)
    faces = [(0xF0, 0xF0, 0xF0), (0xDA, 0xDA, 0xDA), (0xC4, 0xC4, 0xC4)]
    thumbs = [(0xB6, 0xB6, 0xB6), TEAL_HOT, TEAL_PRESSED]
    for row in range(3):
        y0 = row * s
        for col in range(9):
            x0 = col * s
            if col in (3, 7):
                p.rect(x0, y0, x0 + s, y0 + s, (0xF4, 0xF4, 0xF4))
            elif col in (2, 6):
                p.rect(x0, y0, x0 + s, y0 + s, (0xF4, 0xF4, 0xF4))
                if col == 2:
                    p.rect(x0 + 4, y0, x0 + s - 4, y0 + s, thumbs[row])
                else:
                    p.rect(x0, y0 + 4, x0 + s, y0 + s - 4, thumbs[row])
            elif col == 8:
                p.rect(x0, y0, x0 + s, y0 + s, (0xF4, 0xF4, 0xF4) if row == 0 else (0xE6, 0xE6, 0xE6))
            else:
                p.rect(x0, y0, x0 + s, y0 + s, faces[row])
                glyph = TEXT if row < 2 else WHITE
                for i in range(4):
                    for t in range(-i, i + 1):
                        # The chevron points up, down, left or right.
                        if col == 0:
                            p.set(x0 + 8 + t, y0 + 6 + i, glyph)
                        elif col == 1:
                            p.set(x0 + 8 + t, y0 + 10 - i, glyph)
                        elif col == 4:
                            p.set(x0 + 6 + i, y0 + 8 + t, glyph)
                        elif col == 5:
                            p.set(x0 + 10 - i, y0 + 8 + t, glyph)
    return p


# The skinned scroll bars (153 x 51).
ART[2089] = scroll_skin()


def third_look():
    # The list's third check look: a teal square in the box.
    p = Picture(22, 22, WHITE)
    p.rect(2, 2, 20, 20, GREY)
    p.rect(4, 4, 18, 18, (0xFE, 0xFE, 0xFE))
    p.rect(7, 7, 15, 15, TEAL)
    return p


ART[2046] = third_look()


KEY = (0xFF, 0x00, 0xFF)
FOLDER = (0xE8, 0xB8, 0x4A)
FOLDER_DARK = (0xB8, 0x88, 0x2A)


def tree_icons():
    """The folder and network trees' small icons, 16 x 16 each in one strip
    keyed on magenta: folder, open folder, home, disk, network, server,
    share, printer share."""
    p = Picture(8 * 16, 16, KEY)

    def folder(x0, open_):
        p.rect(x0 + 1, 3, x0 + 7, 5, FOLDER_DARK)
        p.rect(x0 + 1, 5, x0 + 15, 14, FOLDER)
        if open_:
            p.rect(x0 + 3, 8, x0 + 16, 14, FOLDER_DARK)
            p.rect(x0 + 4, 9, x0 + 15, 13, FOLDER)
    folder(0, False)
    folder(16, True)
    # Home: a house.
    for i in range(7):
        p.rect(32 + 8 - i, 1 + i, 32 + 9 + i, 2 + i, TEAL)
    p.rect(32 + 3, 8, 32 + 14, 15, TEAL)
    p.rect(32 + 7, 10, 32 + 10, 15, WHITE)
    # Disk: a flat box with a light.
    p.rect(48 + 1, 5, 48 + 15, 12, GREY)
    p.rect(48 + 2, 6, 48 + 14, 11, LIGHT)
    p.rect(48 + 11, 9, 48 + 13, 10, TEAL)
    # Network: three linked screens.
    for x0 in (64 + 1, 64 + 9):
        p.rect(x0, 9, x0 + 6, 14, GREY)
    p.rect(64 + 5, 1, 64 + 11, 6, TEAL)
    p.rect(64 + 7, 6, 64 + 9, 9, TEXT)
    p.rect(64 + 3, 8, 64 + 13, 9, TEXT)
    # Server: a tower.
    p.rect(80 + 4, 1, 80 + 12, 15, GREY)
    for y in (3, 6, 9):
        p.rect(80 + 6, y, 80 + 10, y + 1, WHITE)
    # Share: a folder under a cable.
    folder(96, False)
    p.rect(96 + 7, 13, 96 + 9, 16, TEXT)
    p.rect(96 + 3, 15, 96 + 13, 16, TEXT)
    # Printer share: a printer under a cable.
    p.rect(112 + 4, 1, 112 + 12, 5, WHITE)
    p.rect(112 + 1, 5, 112 + 15, 11, GREY)
    p.rect(112 + 4, 9, 112 + 12, 13, WHITE)
    p.rect(112 + 3, 15, 112 + 13, 16, TEXT)
    return p


ART[2110] = tree_icons()


def round_button(fill, glyph, focus):
    """A page's 47 x 47 round image button: a disc, a focus ring when focused."""
    p = Picture(47, 47, WHITE)
    if focus:
        ring(p, 23.5, 23.5, 23.5, 21.5, TEAL_PRESSED)
    p.disc(23.5, 23.5, 20, fill)
    glyph(p)
    return p


def back_arrow(p):
    # A left arrow: a shaft and two strokes meeting at the tip.
    p.rect(14, 22, 33, 25, WHITE)
    for t in range(9):
        p.rect(14 + t, 23 - t - 1, 16 + t, 23 - t + 1, WHITE)
        p.rect(14 + t, 24 + t - 1, 16 + t, 24 + t + 1, WHITE)


def refresh_arrow(p):
    # Three quarters of a ring, open at the top right, with an arrow head.
    for y in range(p.h):
        for x in range(p.w):
            dx, dy = x + 0.5 - 23.5, y + 0.5 - 23.5
            if 64 < dx * dx + dy * dy <= 121 and not (dx > 0 and dy < 0):
                p.set(x, y, WHITE)
    for t in range(6):
        p.rect(23 + t, 10 + t, 24 + t, 18 - t, WHITE)


def info_button():
    """The driver page's information button (23 x 23): an "i" on a teal disc."""
    p = Picture(23, 23, WHITE)
    p.disc(11.5, 11.5, 11, TEAL)
    p.rect(10, 5, 13, 8, WHITE)
    p.rect(10, 9, 13, 18, WHITE)
    return p


# The pages' Back button: normal and selected, hover, focus, disabled.
ART[2030] = round_button(TEAL, back_arrow, False)
ART[2031] = round_button(TEAL_HOT, back_arrow, False)
ART[2032] = round_button(TEAL, back_arrow, True)
ART[2033] = round_button(LIGHT, back_arrow, False)
# The discovery page's Refresh button: normal and disabled, selected, focus, hover.
ART[312] = round_button(TEAL, refresh_arrow, False)
ART[309] = round_button(TEAL_PRESSED, refresh_arrow, False)
ART[310] = round_button(TEAL, refresh_arrow, True)
ART[342] = round_button(TEAL_HOT, refresh_arrow, False)
ART[2039] = info_button()


PALE = (0xE6, 0xF3, 0xF4)
PALE_HOT = (0xCC, 0xE8, 0xEA)


def menu_tile(w, h, state, glyph):
    """A main-menu button: a pale card with a teal edge; hover darkens the
    card, selected thickens the edge, focus adds an inner ring."""
    p = Picture(w, h, WHITE)
    edge = 6 if state == "selected" else 2
    p.rect(0, 0, w, h, TEAL_PRESSED if state == "selected" else TEAL)
    p.rect(edge, edge, w - edge, h - edge, PALE_HOT if state in ("hover", "selected") else PALE)
    if state == "focus":
        p.rect(6, 6, w - 6, 8, TEAL_HOT)
        p.rect(6, h - 8, w - 6, h - 6, TEAL_HOT)
        p.rect(6, 6, 8, h - 6, TEAL_HOT)
        p.rect(w - 8, 6, w - 6, h - 6, TEAL_HOT)
    glyph(p)
    return p


def quick_glyph(p):
    # A lightning bolt between the captions and the contents list.
    cx, top = p.w // 2, 130
    for t in range(40):
        p.rect(cx + 10 - t // 2, top + t, cx + 24 - t // 2, top + t + 1, TEAL)
    for t in range(40):
        p.rect(cx - 10 + 10 - t // 2, top + 40 + t, cx + 4 + 10 - t // 2, top + 41 + t, TEAL)


def driver_glyph(p):
    # A printer: paper, body, tray.
    cx = p.w // 2
    p.rect(cx - 30, 50, cx + 30, 75, WHITE)
    p.rect(cx - 30, 50, cx + 30, 52, TEAL)
    p.rect(cx - 50, 75, cx + 50, 125, TEAL)
    p.rect(cx - 30, 125, cx + 30, 145, TEAL_HOT)
    p.rect(cx - 36, 88, cx + 36, 92, WHITE)


def software_glyph(p):
    # A disc with its hole.
    cx = p.w / 2
    p.disc(cx, 100, 50, TEAL)
    p.disc(cx, 100, 12, PALE)


for ids, size, glyph in (((337, 338, 339, 1767), (450, 420), quick_glyph),
                         ((333, 334, 335, 1766), (220, 260), driver_glyph),
                         ((314, 315, 316, 1765), (220, 260), software_glyph)):
    for ident, state in zip(ids, ("normal", "hover", "selected", "focus")):
        ART[ident] = menu_tile(size[0], size[1], state, glyph)


def page_band():
    """The wizard pages' background (1024 x 110): a teal band that holds the
    white title, a darker rule under it."""
    p = Picture(1024, 110, TEAL)
    p.rect(0, 104, 1024, 110, TEAL_PRESSED)
    # A printer's outline at the right, in the hot teal: paper, body, tray.
    p.rect(930, 18, 978, 34, TEAL_HOT)
    p.rect(916, 34, 992, 70, TEAL_HOT)
    p.rect(930, 70, 978, 86, TEAL_HOT)
    p.rect(934, 40, 974, 44, WHITE)
    return p


def splash():
    """The splash (604 x 355): teal, a white printer in the middle, a light bar
    along the foot."""
    p = Picture(604, 355, TEAL)
    p.rect(252, 92, 352, 130, WHITE)
    p.rect(212, 130, 392, 222, WHITE)
    p.rect(252, 222, 352, 262, WHITE)
    p.rect(232, 150, 372, 158, TEAL)
    p.disc(360, 196, 7, TEAL_HOT)
    p.rect(0, 323, 604, 355, TEAL_PRESSED)
    return p


def app_icon():
    """The program's icon (32 x 32): a white printer on teal."""
    p = Picture(32, 32, TEAL)
    p.rect(10, 5, 22, 11, WHITE)
    p.rect(5, 11, 27, 22, WHITE)
    p.rect(10, 22, 22, 27, WHITE)
    p.rect(8, 14, 24, 15, TEAL)
    return p


ART[1741] = page_band()
ART[311] = splash()
ART[101] = app_icon()


def thick_line(p, x0, y0, x1, y1, half, c):
    """Pixel centres within `half` of the segment (x0, y0)-(x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = float(dx * dx + dy * dy)
    for y in range(p.h):
        for x in range(p.w):
            px, py = x + 0.5 - x0, y + 0.5 - y0
            t = max(0.0, min(1.0, (px * dx + py * dy) / length2))
            ex, ey = px - t * dx, py - t * dy
            if ex * ex + ey * ey <= half * half:
                p.set(x, y, c)


def end_printer(p, ox, oy, body, paper):
    """A printer 100 x 80 at (ox, oy): paper out of the top, the body, the
    output tray."""
    p.rect(ox + 22, oy, ox + 78, oy + 24, paper)
    p.rect(ox + 22, oy, ox + 78, oy + 2, LIGHT)
    p.rect(ox, oy + 24, ox + 100, oy + 62, body)
    p.rect(ox + 10, oy + 34, ox + 90, oy + 38, TEAL_PRESSED if body == TEAL else GREY)
    p.rect(ox + 18, oy + 62, ox + 82, oy + 80, body)
    p.rect(ox + 24, oy + 66, ox + 76, oy + 72, WHITE)


def finish_picture():
    """The finish page's picture (140 x 140): a teal printer on white and a
    white tick on a teal disc at its lower right."""
    p = Picture(140, 140, WHITE)
    end_printer(p, 12, 20, TEAL, PALE)
    p.disc(104, 104, 26, WHITE)
    p.disc(104, 104, 23, TEAL_HOT)
    thick_line(p, 92, 104, 101, 114, 3.2, WHITE)
    thick_line(p, 101, 114, 118, 93, 3.2, WHITE)
    return p


def interrupted_picture():
    """The interrupted page's picture (165 x 115): a grey printer on white and
    a pause sign on a teal disc."""
    p = Picture(165, 115, WHITE)
    end_printer(p, 14, 16, LIGHT, WHITE)
    p.disc(122, 78, 26, WHITE)
    p.disc(122, 78, 23, TEAL)
    p.rect(112, 66, 118, 91, WHITE)
    p.rect(126, 66, 132, 91, WHITE)
    return p


ART[336] = finish_picture()
ART[399] = interrupted_picture()


def pointing_hand():
    """The link cursor's outline: a hand, the index finger up. Returns the
    set of its pixels on a 32 x 32 grid."""
    inside = set()

    def rect(x0, y0, x1, y1):
        for y in range(y0, y1):
            for x in range(x0, x1):
                inside.add((x, y))

    def disc(cx, cy, r):
        for y in range(32):
            for x in range(32):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if dx * dx + dy * dy <= r * r:
                    inside.add((x, y))

    # The index finger, rounded at its tip.
    disc(12, 4, 3)
    rect(9, 4, 15, 18)
    # Three folded fingers, each a knuckle lower than the one before.
    for i, top in enumerate((10, 11, 12)):
        x0 = 15 + 4 * i
        disc(x0 + 2, top + 1.5, 2)
        rect(x0, top + 1, x0 + 4, 20)
    # The palm and the wrist.
    rect(9, 17, 27, 26)
    disc(18, 24, 8.5)
    rect(11, 26, 25, 31)
    # The thumb, bent in from the left.
    for t in range(0, 11):
        disc(5.5 + t * 0.45, 17.5 + t * 0.6, 2.2)
    return {(x, y) for (x, y) in inside if 0 <= x < 32 and 0 <= y < 32 and y <= 30}



def usb_glyph(p):
    # A USB plug on its cable, above the caption band.
    cx = p.w // 2
    p.rect(cx - 4, 30, cx + 4, 80, TEAL)
    p.rect(cx - 22, 80, cx + 22, 140, TEAL)
    p.rect(cx - 14, 140, cx + 14, 168, GREY)
    p.rect(cx - 9, 148, cx - 3, 156, WHITE)
    p.rect(cx + 3, 148, cx + 9, 156, WHITE)


def wps_glyph(p):
    # Two arcs over a dot: a wireless signal, above the caption band.
    cx, cy = p.w / 2, 150
    for r_out, r_in in ((70, 58), (46, 34)):
        for y in range(p.h):
            for x in range(p.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                d = dx * dx + dy * dy
                if r_in * r_in <= d <= r_out * r_out and dy < 0 and abs(dx) < -dy:
                    p.set(x, y, TEAL)
    p.disc(cx, cy - 6, 10, TEAL)


for ids, glyph in (((323, 325, 324), usb_glyph), ((1507, 1509, 1508), wps_glyph)):
    for ident, state in zip(ids, ("normal", "selected", "focus")):
        ART[ident] = menu_tile(240, 220, state, glyph)


def led(p, cx, cy, on):
    # The printer's Wi-Fi LED: a lit teal disc with rays, or a grey one.
    p.disc(cx, cy, 9, TEAL_HOT if on else LIGHT)
    if on:
        for dx, dy in ((0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)):
            thick_line(p, cx + dx * 13, cy + dy * 13, cx + dx * 19, cy + dy * 19, 1.5, TEAL)


def wps_printer():
    """Step 1 (123 x 115): the printer with its Wi-Fi | WPS button pressed by
    a finger from above."""
    p = Picture(123, 115, WHITE)
    end_printer(p, 4, 30, LIGHT, WHITE)
    p.rect(84, 60, 98, 66, TEAL_PRESSED)
    thick_line(p, 91, 8, 91, 54, 5, TEXT)
    p.disc(91, 54, 5, TEXT)
    return p


def wps_led():
    """Between the steps (118 x 64): the Wi-Fi LED flashing, then an arrow on
    to the router."""
    p = Picture(118, 64, WHITE)
    led(p, 28, 32, True)
    thick_line(p, 58, 32, 104, 32, 2.5, TEAL)
    thick_line(p, 92, 20, 104, 32, 2.5, TEAL)
    thick_line(p, 92, 44, 104, 32, 2.5, TEAL)
    return p


def wps_router():
    """Step 2 (123 x 115): the router with two antennas and its WPS button
    pressed by a finger from above."""
    p = Picture(123, 115, WHITE)
    p.rect(8, 62, 115, 100, LIGHT)
    p.rect(8, 100, 115, 104, GREY)
    thick_line(p, 22, 62, 14, 28, 2.5, GREY)
    thick_line(p, 101, 62, 109, 28, 2.5, GREY)
    for x in (24, 38, 52):
        p.disc(x, 80, 3, TEAL)
    p.rect(78, 74, 96, 84, TEAL_PRESSED)
    thick_line(p, 87, 10, 87, 66, 5, TEXT)
    p.disc(87, 66, 5, TEXT)
    return p


ART[329] = wps_printer()
ART[330] = wps_led()
ART[331] = wps_router()


def separator():
    """The support tools' separator (1 x 250): a grey line fading out at
    both ends."""
    p = Picture(1, 250, WHITE)
    for y in range(250):
        edge = min(y, 249 - y)
        p.set(0, y, GREY if edge >= 24 else LIGHT if edge >= 8 else WHITE)
    return p


ART[1208] = separator()


def signal_bars(level):
    """The access-point list's signal column (24 x 24): three rising bars,
    the first `level` of them filled in teal, the others light."""
    p = Picture(24, 24, WHITE)
    for i in range(3):
        x0 = 3 + i * 7
        top = 16 - i * 6
        p.rect(x0, top, x0 + 5, 21, TEAL if i < level else LIGHT)
    return p


# Weak, middle and strong, in the image list's order 1544, 1543, 1545.
ART[1544] = signal_bars(1)
ART[1543] = signal_bars(2)
ART[1545] = signal_bars(3)


def telephone_line():
    """The telephone-line page's picture (360 x 248): the printer on the
    left, the line from its LINE port, dipping, to the wall socket on the
    right, and a handset over the socket."""
    p = Picture(360, 248, WHITE)
    # The printer: paper out of the top, the body, its panel and tray.
    p.rect(58, 52, 158, 92, WHITE)
    p.rect(58, 52, 158, 56, LIGHT)
    p.rect(20, 92, 196, 176, LIGHT)
    p.rect(36, 108, 120, 116, GREY)
    p.rect(136, 104, 180, 124, TEAL_PRESSED)
    p.rect(40, 176, 176, 200, LIGHT)
    p.rect(52, 182, 164, 190, WHITE)
    # The LINE port and the plug in it.
    p.rect(182, 140, 196, 156, TEXT)
    p.rect(196, 142, 206, 154, TEAL)
    # The line: down from the plug, along the floor, up into the socket.
    thick_line(p, 206, 148, 236, 210, 2.5, TEAL)
    thick_line(p, 236, 210, 282, 210, 2.5, TEAL)
    thick_line(p, 282, 210, 300, 160, 2.5, TEAL)
    # The wall and its socket with the plug.
    p.rect(318, 0, 324, 248, GREY)
    p.rect(288, 120, 318, 176, LIGHT)
    p.rect(296, 140, 310, 156, TEXT)
    p.rect(296, 142, 306, 154, TEAL)
    # A handset over the socket: two ear pieces on a bar.
    thick_line(p, 252, 76, 296, 54, 5, TEAL_HOT)
    p.disc(252, 82, 10, TEAL_HOT)
    p.disc(298, 50, 10, TEAL_HOT)
    return p


ART[322] = telephone_line()


def wifi_status():
    """The Wi-Fi status page's picture (220 x 170): the printer's panel with
    its Wi-Fi LED lit, a signal of three arcs above it."""
    p = Picture(220, 170, WHITE)
    end_printer(p, 60, 70, LIGHT, WHITE)
    p.rect(60, 132, 160, 146, GREY)
    led(p, 140, 120, True)
    cx, cy = 110, 52
    for r_out, r_in in ((44, 36), (28, 20)):
        for y in range(p.h):
            for x in range(p.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                d = dx * dx + dy * dy
                if r_in * r_in <= d <= r_out * r_out and dy < 0 and abs(dx) < -dy:
                    p.set(x, y, TEAL)
    p.disc(cx, cy - 4, 6, TEAL)
    return p


ART[313] = wifi_status()




def usb_computer(p, ox, oy):
    """A computer 96 x 90 at (ox, oy): the screen on its stand, a USB
    socket on the right of the stand's foot."""
    p.rect(ox, oy, ox + 96, oy + 64, GREY)
    p.rect(ox + 6, oy + 6, ox + 90, oy + 58, PALE)
    p.rect(ox + 40, oy + 64, ox + 56, oy + 78, GREY)
    p.rect(ox + 20, oy + 78, ox + 76, oy + 86, GREY)


def usb_plug(p, x, y, c):
    """A plug whose tip points right, its middle at (x, y)."""
    p.rect(x - 16, y - 7, x, y + 7, c)
    p.rect(x, y - 5, x + 10, y + 5, LIGHT)


def usb_scene(kind):
    """The USB pages' pictures (360 x 248): a computer and a printer joined
    by a teal cable ("connect"); two printers on one computer, the second
    struck out ("one"); the cable pulled out of the printer ("pull")."""
    p = Picture(360, 248, WHITE)
    usb_computer(p, 16, 80)
    # The cable leaves the computer at the stand's foot.
    x0, y0 = 92, 162
    if kind == "one":
        end_printer(p, 240, 20, TEAL, PALE)
        end_printer(p, 240, 140, LIGHT, WHITE)
        thick_line(p, x0, y0, 170, y0, 2.5, TEAL)
        thick_line(p, 170, y0, 170, 80, 2.5, TEAL)
        thick_line(p, 170, 80, 226, 80, 2.5, TEAL)
        usb_plug(p, 230, 80, TEAL_PRESSED)
        p.cross(300, 196, 22, 6, WHITE)
        p.cross(300, 196, 20, 3.5, TEAL_HOT)
        return p
    end_printer(p, 240, 100, TEAL if kind == "connect" else LIGHT, PALE if kind == "connect" else WHITE)
    if kind == "connect":
        thick_line(p, x0, y0, 226, y0, 2.5, TEAL)
        usb_plug(p, 230, y0, TEAL_PRESSED)
        return p
    thick_line(p, x0, y0, 150, y0, 2.5, TEAL)
    usb_plug(p, 166, y0, TEAL_PRESSED)
    # The arrow: away from the printer's socket, back towards the computer.
    thick_line(p, 150, 120, 214, 120, 2.5, TEAL_HOT)
    thick_line(p, 150, 120, 164, 106, 2.5, TEAL_HOT)
    thick_line(p, 150, 120, 164, 134, 2.5, TEAL_HOT)
    return p


ART[317] = usb_scene("connect")
ART[332] = usb_scene("one")
ART[340] = usb_scene("pull")

class Cursor:
    """A 32 x 32 colour cursor: a dark outline, a white hand, the rest clear."""

    def __init__(self):
        shape = pointing_hand()
        self.px = [[None] * 32 for _ in range(32)]
        for (x, y) in shape:
            edge = any((x + dx, y + dy) not in shape for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            self.px[y][x] = TEXT if edge else WHITE
        # The gaps between the folded fingers, drawn down to the palm.
        for x, top in ((15, 11), (19, 12), (23, 13)):
            for y in range(top, 18):
                if self.px[y][x] is not None:
                    self.px[y][x] = TEXT
        # The hot spot: the finger tip, the middle of the topmost row.
        top = min(y for (_, y) in shape)
        row = sorted(x for (x, y) in shape if y == top)
        self.hot = (row[len(row) // 2], top)

    def cur(self):
        # The image: 32-bit rows with alpha, bottom-up, then the AND mask (1 is clear).
        rows = b"".join(
            b"".join(struct.pack("<BBBB", 0, 0, 0, 0) if c is None else struct.pack("<BBBB", c[2], c[1], c[0], 0xFF)
                     for c in self.px[y]) for y in range(31, -1, -1))
        mask = b""
        for y in range(31, -1, -1):
            bits = 0
            for x in range(32):
                bits = bits << 1 | (self.px[y][x] is None)
            mask += struct.pack(">I", bits)
        header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
        image = header + rows + mask
        directory = struct.pack("<HHH", 0, 2, 1)
        entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, self.hot[0], self.hot[1], len(image), 6 + 16)
        return directory + entry + image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for ident, pic in sorted(ART.items()):
        with open(os.path.join(out, "skin%d.bmp" % ident), "wb") as f:
            f.write(pic.bmp32())
    # The link's cursor.
    with open(os.path.join(out, "skin2027.cur"), "wb") as f:
        f.write(Cursor().cur())


if __name__ == "__main__":
    main()
