#!/bin/bash
# A conflict question in a real window: the box that cnstmsg_box shows under
# Xvfb (PEL_UI=gtk) is, pixel for pixel, the box it draws headless as PNG
# frames; Return answers OK (exit 0) and Escape Cancel (exit 1).
# Usage: cnstmsg_box_xvfb.sh BOX_PROGRAM. Exit 77 (skipped) without Xvfb,
# xdotool, ImageMagick's import and compare.
set -u
box=$1
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../../scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare
pel_xvfb_work cnstmsg-box
fail() { echo "cnstmsg_box_xvfb: $*" >&2; exit 1; }
export TMPDIR=$work

# The headless box: its last frame is what the screen must show.
mkdir "$work/frames"
PEL_UI="png:$work/frames" "$box" --cancel > "$work/png.out"
[ $? -eq 1 ] || fail "the headless box did not answer Cancel: $(cat "$work/png.out")"
reference=$(ls "$work/frames"/frame-*.png 2>/dev/null | tail -n 1)
[ -n "$reference" ] || fail "the headless box wrote no frame"

pel_xvfb_start

caption="Printer Settings"
# box_shown: the window's part of the screen is the headless box.
box_shown() {
  local geometry WIDTH HEIGHT X Y
  geometry=$(xdotool getwindowgeometry --shell "$wid") || return 1
  eval "$geometry"
  pel_xvfb_same "${WIDTH}x${HEIGHT}+${X}+${Y}" "$reference"
}
answer() {  # KEY EXPECTED-EXIT
  PEL_UI=gtk "$box" > "$work/gtk.out" 2> "$work/gtk.err" &
  app=$!
  pel_xvfb_window --name "^$caption\$" || fail "no window \"$caption\""
  # The box is painted on GTK's frame clock and drawn by the X server after
  # that: look until the screen shows it.
  if ! pel_wait 60 "$app" "the box on the screen" box_shown; then
    cp "$work/screen.png" "${PEL_XVFB_KEEP:-$work}/cnstmsg-screen.png" 2>/dev/null
    fail "the screen differs from the headless box ($(compare -metric AE "$work/screen.png" "$reference" null: 2>&1) pixels)"
  fi
  xdotool windowfocus --sync "$wid" key "$1"
  wait "$app"
  local status=$?
  app=""
  [ "$status" -eq "$2" ] || fail "$1 ended the box with $status, not $2: $(cat "$work/gtk.out" "$work/gtk.err")"
}
answer Return 0
answer Escape 1
echo "the box on the screen is the headless one; Return answers 0, Escape 1"
