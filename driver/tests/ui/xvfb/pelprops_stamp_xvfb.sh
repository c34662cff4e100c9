#!/bin/bash
# pelprops on the real driver in a real window under Xvfb, tried as a new
# user would with a stamp and labels: on the stamp page, "New Stamp..."
# opens the editor, where the text CONFIDENTIAL is typed, the centre
# position, the ellipse frame and the third colour are clicked and 45 is
# typed as the angle; "Header..." opens the header dialog, where the user
# name and the date are both ticked at the top left. The next pelprint job
# has the stamp's ink inside the box stamp_box.py computes from the kept
# settings (within 2 pixels) and none outside it, the labels' texts, and
# the job header's stamp and label lines. The stamp then tiled over the sheet
# ("Tile over the page" in the editor of the job's stamp) prints as many
# copies as stamp_box.py counts.
# Usage: pelprops_stamp_xvfb.sh TOP BIN_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool or the GTK presenter.
set -u
top=$1 bin=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool convert
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work pelprops-stamp

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin" HOME="$work/home"
# The font lists are the pinned fonts only.
export FONTCONFIG_FILE="$top/platform/gdi/tests/fonts.conf"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR" "$HOME" "$work/out"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    # The fixture model given the stamp page (flag 0x800000), the stamp's
    # items and the header's elements, positions, colours and font.
    /usr/bin/python3 - "$work/model.json" <<'PY' &&
import json, sys
d = json.load(open(sys.argv[1]))
choices, items = d["records"]["14"], d["records"]["4"]
def choice(name, kind, value):
    choices.append({"id": len(choices) + 1, "name": name, "linkedKind": 0, "linkedId": 0, "rule": 0,
                    "a": [], "b": [], "value": {"type": kind, "value": value}, "link": 0})
    return len(choices)
def item(i, attr, default, cs):
    ids = [choice(*c) for c in cs]
    items[:] = [x for x in items if x["id"] != i]
    items.append({"id": i, "name": "Item %d" % i, "attr": attr, "default": default, "rule": 0, "choices": ids,
                  "a": [], "b": [], "link": 0})
item(297, 6, 3, [("Least", 3, "0000"), ("Most", 3, "2000"), ("Text", 6, "")])
item(299, 6, 3, [("Least", 3, "0000"), ("Most", 3, "4000"), ("Text", 6, "")])
item(306, 4, 3, [("Least", 10, 7), ("Most", 10, 600)])
item(311, 4, 3, [("Least", 10, 0), ("Most", 10, 3600)])
item(301, 4, 3, [("Least", 5, "00000000"), ("Most", 5, "ffffff00")])
item(300, 0, 7, [("Colour %d" % n, 8, "%02x" % n) for n in range(1, 9)])
item(302, 0, 1, [("None", 8, "00"), ("Rectangle", 8, "01"), ("Ellipse", 8, "02")])
# The nine positions row by row from the top left; a code keeps the
# horizontal place in its high byte and the vertical one in its low byte.
item(303, 0, 5, [("At", 3, "%02x%02x" % (v, h)) for v in range(1, 4) for h in range(1, 4)])
item(307, 0, 1, [("Normal", 10, 400), ("Bold", 10, 700)])
item(308, 0, 2, [("Italic", 8, "01"), ("Upright", 8, "00")])
item(404, 0, 1, [("One", 8, "00")])
for i in (1287, 1288, 1299, 1304):
    item(i, 0, 2, [("On", 1, 1), ("Off", 1, 0)])
item(463, 0, 1, [("Open", 8, "00"), ("Locked", 8, "01")])
for i in range(1296, 1302):
    item(i, 0, 2, [("On", 1, 1), ("Off", 1, 0)])
for i in range(351, 357):
    item(i, 0, 4, [("Top left", 5, "01010000"), ("Top centre", 5, "01020000"), ("Top right", 5, "01030000"),
                   ("Bottom left", 5, "03010000"), ("Bottom centre", 5, "03020000"), ("Bottom right", 5, "03030000")])
item(373, 0, 7, [("Red", 5, "ff330000"), ("Orange", 5, "ff990000"), ("Yellow", 5, "ffcc0000"),
                 ("Green", 5, "63896500"), ("Blue", 5, "3366cc00"), ("Purple", 5, "8d519300"),
                 ("Black", 5, "00000000")])
item(358, 0, 1, [("DejaVu Sans", 6, "DejaVu Sans"), ("Liberation Serif", 6, "Liberation Serif")])
item(359, 0, 2, [("8", 10, 8), ("10", 10, 10)])
item(360, 0, 2, [("Bold", 10, 700), ("Normal", 10, 400)])
item(361, 0, 2, [("Italic", 8, "01"), ("Upright", 8, "00")])
d["tables"]["26"] = [d["tables"]["26"][0] | 0x800000]
json.dump(d, open(sys.argv[1], "w"))
PY
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    # The escape recorder in front of the rendering module notes the texts
    # drawn and the stamp copies placed.
    cp "$bin/pelescrec.so" "$work/driver/" && : >"$work/driver/pelescrec.dll" &&
    "$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelescrec.dll --data PW7905.DDD \
      --config pelui.dll &&
    pel_printer "$bin" "$work" "PEL Stamp" FILE:
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }

# window TITLE: the id of the first mapped window of that title, waited for.
window() { pel_xvfb_window --onlyvisible --name "$1" && echo "$wid"; }
gone() { pel_xvfb_gone --onlyvisible --name "$1" || fail "$2 stayed open"; }

pel_xvfb_start
PEL_UI=gtk timeout 90 "$bin/pelprops" "PEL Stamp" >"$work/props.log" 2>&1 &
app=$!
wid=$(window "PEL Stamp")
[ -n "$wid" ] || fail "no sheet window: $(cat "$work/props.log")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
xdotool key ctrl+Tab ctrl+Tab ctrl+Tab || fail "ctrl+Tab to the stamp page"
pel_xvfb_taken "ctrl+Tab to the stamp page"
# The stamp preview frames its miniature page in a narrow black border
# (the page 106 x 151 pixels in 190 x 165, with the page's texts some
# 17,000 black pixels): a large black box around it is 60,000 and more.
eval "$(xdotool getwindowgeometry --shell "$wid")" || fail "no geometry of the sheet"
pel_xvfb_screen "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/stamp_page.png" || fail "no picture of the stamp page"
black=$(convert "$work/stamp_page.png" -fill white +opaque black -fill black -opaque black -format "%[fx:int(w*h*(1-mean))]" info:)
[ "$black" -gt 2000 ] && [ "$black" -lt 20000 ] || fail "the stamp preview shows $black black pixels (a narrow border is 2,000 to 20,000)"
xdotool mousemove --window "$wid" 88 183 click 1 || fail "the click on New Stamp"
pel_xvfb_taken "the click on New Stamp"
ed=$(window "^New Stamp$")
[ -n "$ed" ] || fail "no stamp editor: $(cat "$work/props.log")"
xdotool windowfocus --sync "$ed" || fail "cannot focus the editor"
# The editor's looks, checked on its screenshot (the frames' shadow
# #a0a0a0, the preview page's edge #5a5a5a): the right column's two groups,
# Position and Preview, found by their left lines, each closed by a bottom
# line unbroken across the group; nothing the Position group holds (its
# "Left" and "Right" labels lowest) reaches that line; the preview's page
# is whole inside its group, its left edge ending in its bottom edge.
eval "$(xdotool getwindowgeometry --shell "$ed")" || fail "no geometry of the editor"
editor_looks() {
  looks=""
  pel_xvfb_screen "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/editor.png" || { looks="no picture"; return 1; }
  L() { /usr/bin/python3 "$top/driver/tests/ui/data/lines.py" "$work/editor.png" "$@"; }
  local groups x y0 y1 row width="" ink page ex ey0 ey1
  groups=$(L runs v a0a0a0 40 | awk -v w="$WIDTH" '$2 > w / 2 { print $2, $3, $4 }' | sort -k1n -k2n |
    awk 'NR == 1 { x = $1 } $1 == x')
  [ "$(echo "$groups" | grep -c .)" -eq 2 ] || { looks="not two groups on the right: $(echo $groups)"; return 1; }
  while read -r x y0 y1; do
    row=$(L runs h a0a0a0 2 | awk -v x="$x" -v y="$y1" '$2 == y && $3 == x { print $4 - $3 + 1 }')
    [ "${row:-0}" -ge 250 ] || { looks="the group at $x,$y0 has no whole bottom line at $y1 (${row:-0} pixels)"; return 1; }
    width=${width:-$row}
  done <<<"$groups"
  read -r x y0 y1 <<<"$(echo "$groups" | head -n1)"
  ink=$(L ink $((x + 2)) $((y0 + 8)) $((x + width - 3)) $((y1 + 1)) f0f0f0 a0a0a0 ffffff)
  [ "$ink" != none ] && [ "$(echo "$ink" | cut -d' ' -f4)" -lt "$y1" ] ||
    { looks="the Position group's ink $ink reaches its bottom line at $y1"; return 1; }
  read -r x y0 y1 <<<"$(echo "$groups" | tail -n1)"
  page=$(L runs v 5a5a5a 100 | awk -v x="$x" -v y0="$y0" -v y1="$y1" '$2 > x && $3 > y0 && $4 < y1' | head -n1)
  [ -n "$page" ] || { looks="no left edge of the preview page inside the Preview group ($y0 to $y1)"; return 1; }
  read -r _ ex ey0 ey1 <<<"$page"
  L runs h 5a5a5a 100 | awk -v x="$ex" -v y="$ey1" '$2 == y && $3 == x' | grep -q . ||
    { looks="the preview page's left edge ($ex, $ey0 to $ey1) ends in no bottom edge: the page is cut off"; return 1; }
}
pel_wait 60 "$app" "the stamp editor's looks" editor_looks ||
  { cp "$work/editor.png" "${PEL_XVFB_KEEP:-$work}/" 2>/dev/null; fail "the stamp editor: $looks"; }
# The text box has the focus; the name follows the text.
xdotool type --delay 30 CONFIDENTIAL || fail "typing the text"
pel_xvfb_taken "typing the text"
# The font: the list's first face.
xdotool mousemove --window "$ed" 183 78 click 1 || fail "the font"
pel_xvfb_taken "the font"
xdotool key Down Return || fail "the font"
pel_xvfb_taken "the font"
xdotool mousemove --window "$ed" 443 64 click 1 || fail "the centre position"
pel_xvfb_taken "the centre position"
xdotool mousemove --window "$ed" 199 267 click 1 || fail "the ellipse"
pel_xvfb_taken "the ellipse"
xdotool mousemove --window "$ed" 101 169 click 1 || fail "the third colour"
pel_xvfb_taken "the third colour"
xdotool mousemove --window "$ed" 210 322 click 1 || fail "the angle cleared"
pel_xvfb_taken "the angle cleared"
xdotool key End BackSpace BackSpace BackSpace || fail "the angle cleared"
pel_xvfb_taken "the angle cleared"
xdotool type 45 || fail "typing the angle"
pel_xvfb_taken "typing the angle"
xdotool mousemove --window "$ed" 426 404 click 1 || fail "OK of the editor"
pel_xvfb_taken "OK of the editor"
gone "^New Stamp$" "the editor"
xdotool windowfocus --sync "$wid" mousemove --window "$wid" 370 183 click 1 || fail "the click on Header"
pel_xvfb_taken "the click on Header"
hd=$(window "^Header$")
[ -n "$hd" ] || fail "no header dialog: $(cat "$work/props.log")"
xdotool windowfocus --sync "$hd" || fail "cannot focus the header dialog"
# The date (the list's fifth row) and the user name (its first), each
# ticked and put at the top left. The radios may still show the last
# row's choice, which a click would not change: the top centre first.
for row in 98 38; do
  xdotool mousemove --window "$hd" 44 "$row" click 1 mousemove --window "$hd" 19 157 click 1 \
    mousemove --window "$hd" 339 76 click 1 mousemove --window "$hd" 339 57 click 1 || fail "the row at $row"
done
xdotool mousemove --window "$hd" 339 318 click 1 || fail "OK of the header dialog"
pel_xvfb_taken "OK of the header dialog"
gone "^Header$" "the header dialog"
xdotool windowfocus --sync "$wid" mousemove --window "$wid" 480 447 click 1 || fail "OK of the sheet"
pel_xvfb_taken "OK of the sheet"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status: $(cat "$work/props.log")"
"$bin/pelplat" reg get 'HKCU\Printers\DevModePerUser' "PEL Stamp" >"$work/devmode.txt" ||
  fail "no device mode of the user"

printf 'paper 210 297\nstartdoc "stamp"\nstartpage\nendpage\nenddoc\n' >"$work/blank.pgs"
PEL_ESCREC_TRACE="$work/trace.txt" "$bin/pelprint" --printer "PEL Stamp" --output "$work/job.prn" "$work/blank.pgs" \
  >"$work/print.log" 2>&1 || fail "the next job: $(cat "$work/print.log")"

# The stamp's ink: inside the box worked out from the kept settings (its
# edges within 2 pixels), none elsewhere but the labels' at the top.
/usr/bin/python3 "$top/driver/tests/ui/data/stamp_box.py" "$work/devmode.txt" "$work/job.prn" >"$work/box.txt" ||
  fail "no box from the settings: $(cat "$work/box.txt")"
read -r bx0 by0 bx1 by1 <"$work/box.txt"
[ "$(sed -n 3p "$work/box.txt")" = "CONFIDENTIAL 450 3 0x00ccff" ] ||
  fail "the editor kept another stamp: $(sed -n 3p "$work/box.txt")"
/usr/bin/python3 "$top/driver/tests/ui/data/page_ink.py" "$work/job.prn" 0 $((by0 - 3)) $((by0 - 2)) $((by1 + 2)) \
  $((by1 + 3)) 100000 >"$work/ink.txt" || fail "the page cannot be read"
{ read -r _ _ _ ly1; read -r x0 y0 x1 y1; read -r below; } <"$work/ink.txt"
[ "$ly1" -lt 300 ] || fail "ink above the stamp below the labels' line: $(cat "$work/ink.txt")"
[ "$below" = none ] || fail "ink below the stamp: $(cat "$work/ink.txt")"
near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }
near "$x0" "$bx0" && near "$y0" "$by0" && near "$x1" "$bx1" && near "$y1" "$by1" ||
  fail "the stamp's ink $x0 $y0 $x1 $y1 is not the box $bx0 $by0 $bx1 $by1"
grep -qxF "text CONFIDENTIAL" "$work/trace.txt" || fail "no stamp text: $(grep '^text' "$work/trace.txt")"
# The labels: the user's login name and the date at one place, one text.
user=$(id -un) day=$(date +%Y/%-m/%-d)
grep -qxF "text $user : $day" "$work/trace.txt" || fail "no label \"name : date\": $(grep '^text' "$work/trace.txt")"
# The job header: well formed, with the stamp line and the label lines
# carrying the date.
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py: $(cat "$work/job.json")"
for line in '@PJL DEFAULT STAMPID = ' "@PJL DEFAULT LABELSTRING = \\\"($(date +%y/%m/%d))\\\"" \
  '@PJL DEFAULT LABELCORNER = ' '@PJL DEFAULT LABELFONTHEIGHT = '; do
  grep -qF "\"$line" "$work/job.json" || fail "no line $line: $(cat "$work/job.json")"
done

# The job's stamp tiled: "Tile over the page" ticked in its editor.
PEL_UI=gtk timeout 90 "$bin/pelprops" "PEL Stamp" >"$work/props2.log" 2>&1 &
app=$!
wid=$(window "PEL Stamp")
[ -n "$wid" ] || fail "no sheet window the second time: $(cat "$work/props2.log")"
xdotool windowfocus --sync "$wid" key ctrl+Tab ctrl+Tab ctrl+Tab || fail "ctrl+Tab to the stamp page"
pel_xvfb_taken "ctrl+Tab to the stamp page"
xdotool mousemove --window "$wid" 228 183 click 1 || fail "the click on Edit Stamp"
pel_xvfb_taken "the click on Edit Stamp"
ed=$(window "^Edit Stamp$")
[ -n "$ed" ] || fail "no editor of the job's stamp: $(cat "$work/props2.log")"
xdotool windowfocus --sync "$ed" mousemove --window "$ed" 305 147 click 1 || fail "the tile box"
pel_xvfb_taken "the tile box"
xdotool mousemove --window "$ed" 426 404 click 1 || fail "OK of the editor"
pel_xvfb_taken "OK of the editor"
gone "^Edit Stamp$" "the editor"
xdotool windowfocus --sync "$wid" mousemove --window "$wid" 480 447 click 1 || fail "OK of the sheet"
pel_xvfb_taken "OK of the sheet"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status: $(cat "$work/props2.log")"
"$bin/pelplat" reg get 'HKCU\Printers\DevModePerUser' "PEL Stamp" >"$work/devmode2.txt" ||
  fail "no device mode of the user"
PEL_ESCREC_TRACE="$work/tiled.txt" "$bin/pelprint" --printer "PEL Stamp" --output "$work/tiled.prn" \
  "$work/blank.pgs" >"$work/print2.log" 2>&1 || fail "the tiled job: $(cat "$work/print2.log")"
# Each copy is placed by its own offset escape while the stamp is drawn.
copies=$(awk '/^esc 0x5003 in=/ { on = /^esc 0x5003 in=01/ } on && /^esc 0x5004/ { n++ } END { print n + 0 }' \
  "$work/tiled.txt")
expected=$(/usr/bin/python3 "$top/driver/tests/ui/data/stamp_box.py" "$work/devmode2.txt" "$work/tiled.prn" | sed -n 2p)
[ "$copies" -eq "$expected" ] || fail "$copies stamp copies, not $expected"
echo "PASS"
