#!/bin/bash
# The gallery in a real window under Xvfb through the GTK presenter, driven
# by xdotool as Gallery.ScriptTraceAndPictures drives it headless: a hover,
# a press that opens a message box answered with Escape, Alt, Tab and Enter
# that opens another. The trace equals the headless one and the screen
# (import of the root, cropped to the page) the headless pictures. Then the
# page in Japanese (UI language 1041) equals the headless run's picture, and
# the pointer over a link is the skin's own cursor.
# Usage: xvfb_check.sh TOP GALLERY DATA_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool or ImageMagick.
set -u
top=$1 gallery=$2 data=$3
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import convert compare
pel_xvfb_work pelskin-xvfb
unset PEL_UI
pel_xvfb_start 1280x800

# shot PNG: the screen shows the picture. GTK draws on its own frame clock,
# so the screen is looked at again until it matches; the bound only ends a
# run that went wrong.
shot() { pel_xvfb_expect 1024x600+0+0 "$1" "the page"; }
# lines N: the trace has reached N lines.
lines() {
  pel_wait 60 "$app" "line $1 of the trace" pel_xvfb_lines "$work/trace" "$1" ||
    fail "the trace stopped before line $1: $(cat "$work/trace")"
}
# start ARGS: the gallery in a window, found and focused.
start() {
  : >"$work/trace"
  PEL_UI=gtk timeout 60 "$gallery" --trace "$work/trace" "$@" >"$work/gallery.log" 2>&1 &
  app=$!
  pel_xvfb_window --onlyvisible --class pelskin_gallery || fail "no gallery window"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the gallery"
}
stop() { pel_xvfb_stop; }

# The gallery reads input only where it waits for it, so a key sent once
# the trace shows a box's button pressed reaches that box.
# The screen while a box is up: the veiled page with the box over it.
convert "$data/gallery-box-page.png" "$data/gallery-box-box.png" -geometry +0+150 -composite \
  "png24:$work/box-up.png" || fail "composite"

start
shot "$data/gallery.png"
xdotool mousemove --sync 1000 20 mousemove --sync 390 563 || fail "hover"
lines 1
shot "$data/gallery-script-hover.png"
xdotool click 1 || fail "click"
lines 4
shot "$work/box-up.png"
xdotool key Escape || fail "Escape"
lines 5
xdotool mousemove --sync 1000 20 key alt || fail "Alt"
lines 6
shot "$data/gallery-script-alt.png"
xdotool key Tab || fail "Tab"
lines 7
xdotool key Return || fail "Return"
lines 8
xdotool key Escape || fail "Escape"
lines 9
cmp -s "$work/trace" "$data/gallery.trace" || fail "the trace differs: $(cat "$work/trace")"
stop

# Over a link the pointer is the skin's cursor 2027: 32 x 32, the hot spot on
# the finger tip, as many opaque pixels as skin2027.cur has.
want=$(python3 - "$top/setup/wizard/art/skin2027.cur" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
w, h, _, _, hx, hy, _, at = struct.unpack_from("<BBBBHHII", d, 6)
print(w, h, hx, hy, sum(1 for i in range(w * h) if d[at + 40 + 4 * i + 3]))
PY
)
start
xdotool mousemove --sync 1000 20 mousemove --sync 610 188 || fail "hover the link"
seen=""
cursor_is() { seen=$(python3 "$top/setup/wizard/skin/gallery/xcursor.py") || fail "cannot read the cursor"; [ "$seen" = "$want" ]; }
pel_wait 60 "$app" "the link's cursor" cursor_is
[ "$seen" = "$want" ] || fail "the cursor over the link is \"$seen\", not \"$want\""
stop

# Japanese: the page as the headless presenter writes it, then in the window.
mkdir "$work/ja"
PEL_UI="png:$work/ja" timeout 60 "$gallery" --lang 1041 >/dev/null 2>&1
[ -s "$work/ja/frame-0000.png" ] || fail "no headless Japanese picture"
compare -metric AE "$work/ja/frame-0000.png" "$data/gallery.png" null: >/dev/null 2>&1 &&
  fail "the Japanese page looks like the English one"
start --lang 1041
shot "$work/ja/frame-0000.png"
stop
echo "1 passed, 0 failed"
