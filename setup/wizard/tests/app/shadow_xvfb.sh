#!/bin/bash
# The page's shadow on a real screen: under Xvfb without a compositing
# manager the wizard's first page shows without one (the screen beside the
# page keeps the root's colour); with xcompmgr running, the five pixels
# beside the page are the root's colour darkened by black at alpha
# trunc((1 - d / 6) * 75) for the distance d, as X Render's Over blends
# them, and the sixth is untouched.
# Usage: shadow_xvfb.sh TOP MEDIUM_SETUP_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool, xcompmgr or ImageMagick.
set -u
top=$1 program=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool xcompmgr import convert
pel_xvfb_work pelsetup-shadow
comp=""
trap '[ -n "$comp" ] && kill "$comp" 2>/dev/null; pel_xvfb_cleanup' EXIT
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
mkdir -p "$work/root" "$work/tmp"
export PEL_ROOT="$work/root" TMPDIR="$work/tmp"
export LD_LIBRARY_PATH="$program/../../bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# The page centred on the 1280 x 800 screen: 128, 100 to 1152, 700.
# grey X,Y: the red channel of the screen's pixel there, 0 to 255.
grey() { convert "$work/screen.png" -format "%[fx:int(255*p{$1}.r+0.5)]" info:; }
start_page() {
  PEL_UI=gtk timeout 60 "$program/pelsetup" >"$work/gtk.out" 2>&1 &
  app=$!
  pel_xvfb_window --onlyvisible --class pelsetup || fail "no page window: $(cat "$work/gtk.out")"
}
stop_page() {
  pel_xvfb_stop
}
# check: the pixels left of the page (row 400) and above it (column 640) at
# distances 1 to 6 against the root's colour darkened as the shadow says;
# without a shadow (argument "none") all equal the root's colour. GTK and
# the compositor draw on their own clocks: the screen is looked at again
# until it matches.
beside() {
  local bg d a want got
  pel_xvfb_screen root "$work/screen.png" || fail "import"
  bg=$(grey 20,400)
  bad=""
  for d in 1 2 3 4 5 6 7; do
    a=0
    [ "$1" = shadow ] && a=$(python3 -c "import math; print(max(0, int((1 - $d / 6) * 75)) if $d <= 5 else 0)")
    want=$(( (bg * (255 - a) + 127) / 255 ))
    for at in "$((128 - d)),400" "640,$((100 - d))"; do
      got=$(grey "$at")
      [ $((got - want)) -le 1 ] && [ $((want - got)) -le 1 ] || bad="$bad $at=$got(want $want)"
    done
  done
  [ -z "$bad" ]
}
check() {
  bad=""
  pel_wait 60 "$app" "the screen beside the page ($1)" beside "$1" || fail "$1: beside the page:$bad"
}

pel_xvfb_start 1280x800
start_page
check none
stop_page

xcompmgr >/dev/null 2>&1 &
comp=$!
# It names a window of its own as it takes the compositing selection.
pel_wait 60 "$comp" "the compositing manager" pel_xvfb_find --name '^xcompmgr$' >/dev/null || fail "xcompmgr did not start"
start_page
check shadow
stop_page
echo "shadow on the composited screen as computed"
