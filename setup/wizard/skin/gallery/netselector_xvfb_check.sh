#!/bin/bash
# The network destination selector in a real window under Xvfb through the GTK
# presenter, driven by xdotool as SelectorScript.GalleryTraceAndPictures drives
# it headless: a click on the --lists page's button, the pointer off the
# windows, then Tab, Home, Down, Right (the lab server expands), Down (the
# folder share opens), End ("lab-printer"), Tab and Enter (Apply). The selector's window (found by
# xdotool, cropped from an import of the root) shows the headless pictures at
# each stage, and the trace equals the headless one.
# Runs inside the SMB lab: netlab.sh bash smblab.sh --run bash THIS ...
# Usage: netselector_xvfb_check.sh TOP GALLERY DATA_FOLDER. Exit 77 (skipped)
# outside the lab or without Xvfb, xdotool or ImageMagick.
set -u
top=$1 gallery=$2 data=$3
[ -n "${PEL_SMBLAB:-}" ] || { echo "outside the SMB lab: skipped"; exit 77; }
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare
pel_xvfb_work pelskin-netsel-xvfb
unset PEL_UI
pel_xvfb_start 1280x800

# lines N: the trace has reached N lines.
lines() {
  pel_wait 60 "$app" "line $1 of the trace" pel_xvfb_lines "$work/trace" "$1" ||
    fail "the trace stopped before line $1: $(cat "$work/trace")"
}
# shot PNG: the selector's window shows the picture. The workers and GTK's
# frame clock take their time, so the screen is looked at again until it
# matches; the bound only ends a run that went wrong.
selector_shows() {
  local geometry WIDTH HEIGHT X Y
  geometry=$(xdotool getwindowgeometry --shell "$sel") || fail "the selector's window is gone"
  eval "$geometry"
  pel_xvfb_same "${WIDTH}x${HEIGHT}+${X}+${Y}" "$1"
}
shot() {
  differ=""
  pel_wait 60 "$app" "the selector as $(basename "$1")" selector_shows "$1" && return 0
  # PEL_XVFB_KEEP=DIR keeps the last screen for a look.
  [ -n "${PEL_XVFB_KEEP:-}" ] && cp "$work/screen.png" "$PEL_XVFB_KEEP/screen-$(basename "$1")"
  fail "the selector differs from $(basename "$1") in $differ pixels"
}

: >"$work/trace"
PEL_UI=gtk timeout 90 "$gallery" --lists --trace "$work/trace" >"$work/gallery.log" 2>&1 &
app=$!
pel_xvfb_window --onlyvisible --class pelskin_gallery || fail "no gallery window"
xdotool windowfocus --sync "$wid" || fail "cannot focus the gallery"
xdotool mousemove --sync 570 420 click 1 || fail "click the selector's button"
lines 1
xdotool mousemove --sync 1270 790 || fail "move the pointer off"
sel=""
selector() { sel=$(xdotool search --onlyvisible --class pelskin_gallery | grep -vx "$wid" | head -n1); [ -n "$sel" ]; }
pel_wait 60 "$app" "the selector's window" selector || fail "no selector window"
xdotool windowfocus --sync "$sel" 2>/dev/null
shot "$data/netselector-server.png"
xdotool key Tab Home Down Right || fail "keys to expand the server"
shot "$data/netselector-shares.png"
xdotool key Down || fail "key to the folder share"
shot "$data/netselector-files.png"
xdotool key End || fail "key to the printer share"
shot "$data/netselector-chosen.png"
xdotool key Tab Return || fail "keys to apply"
lines 2
cmp -s "$work/trace" "$data/netselector.trace" || fail "the trace differs: $(cat "$work/trace")"
pel_xvfb_stop
echo "1 passed, 0 failed"
