#!/bin/bash
# The gallery's tip page in a real window: Xvfb, the GTK presenter, xdotool
# resting the pointer on the titled tip's button. The screen (the page and
# the shaped tip over it) must equal the headless golden picture within one
# level a channel, and the trace must name the same tool at the same point as
# headless. Then the pointer leaves for the page and the tip is gone.
# Usage: tips_xvfb_check.sh GALLERY GOLDEN.png   (exit 77: no Xvfb, xdotool or ImageMagick)
set -u
gallery=$1 golden=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../../scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare
pel_xvfb_work peltips-xvfb
pel_xvfb_start 1280x800
PEL_UI=gtk "$gallery" --tips >"$work/trace" 2>"$work/gallery.log" &
app=$!
page=1024x600+0+0
# pixel X,Y: the page's colour there, as hex.
pixel() { convert "$work/screen.png" -format "%[hex:p{$1}]" info: 2>/dev/null; }
# The page is up once its buttons show (the page is white, the buttons grey).
buttons_shown() {
  pel_xvfb_screen "$page" "$work/screen.png" || return 1
  local p
  p=$(pixel 45,65)
  [ -n "$p" ] && [ "$p" != FFFFFF ] && [ "$p" != 000000 ]
}
pel_wait 60 "$app" "the tip page's buttons" buttons_shown
# The titled tip's button centre, as the headless test rests there.
xdotool mousemove 400 76
fail=0
if pel_wait 60 "$app" "the tip as headless" pel_xvfb_same "$page" "$golden" 0.4%; then
  echo "the tip shows as headless"
else
  echo "the screen differs from $golden: $differ pixels"
  cp "$work/screen.png" "${TMPDIR:-/tmp}/peltips-xvfb-last.png" 2>/dev/null
  fail=$((fail + 1))
fi
grep -qx "tip 5201 at 400,76" "$work/trace" || { echo "trace: $(cat "$work/trace")"; fail=$((fail + 1)); }
# Off the button onto the page: hidden, the page white again under it.
xdotool mousemove 900 400
tip_gone() { pel_xvfb_screen "$page" "$work/screen.png" && [ "$(pixel 420,130)" = FFFFFF ]; }
pel_wait 60 "$app" "the tip to go" tip_gone || { echo "the tip stays after the pointer left"; fail=$((fail + 1)); }
[ $fail = 0 ] || cat "$work/gallery.log"
echo "$((3 - fail)) passed, $fail failed"
[ $fail = 0 ]
