#!/bin/bash
# The gallery's tip page in a real window: Xvfb, the GTK presenter, xdotool
# resting the pointer on the titled tip's button. The screen (the page and
# the shaped tip over it) must equal the headless golden picture within one
# level a channel, and the trace must name the same tool at the same point as
# headless. Then the pointer leaves for the page and the tip is gone.
# Usage: tips_xvfb_check.sh GALLERY GOLDEN.png   (exit 77: no Xvfb, xdotool or ImageMagick)
set -u
gallery=$1 golden=$2
for tool in Xvfb xdotool import compare; do command -v $tool >/dev/null || exit 77; done
work=$(mktemp -d "${TMPDIR:-/tmp}/peltips-xvfb-XXXXXX")
trap 'kill $gal $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
PEL_UI=gtk "$gallery" --tips >"$work/trace" 2>"$work/gallery.log" &
gal=$!
shot() {
  import -window root "$work/root.png" 2>/dev/null &&
    convert "$work/root.png" -crop 1024x600+0+0 +repage "$work/page.png" 2>/dev/null
}
# The page is up once its buttons show (the page is white, the buttons grey).
for _ in $(seq 100); do
  shot && [ "$(convert "$work/page.png" -format '%[hex:p{45,65}]' info: 2>/dev/null)" != FFFFFF ] &&
    [ "$(convert "$work/page.png" -format '%[hex:p{45,65}]' info: 2>/dev/null)" != 000000 ] && break
  sleep 0.2
done
# The titled tip's button centre, as the headless test rests there.
xdotool mousemove 400 76
ok=0
for _ in $(seq 100); do
  shot && [ "$(compare -metric AE -fuzz 0.4% "$work/page.png" "$golden" null: 2>&1)" = 0 ] && { ok=1; break; }
  sleep 0.2
done
fail=0
if [ $ok = 1 ]; then echo "the tip shows as headless"; else
  echo "the screen differs from $golden: $(compare -metric AE -fuzz 0.4% "$work/page.png" "$golden" null: 2>&1) pixels"
  cp "$work/page.png" "${TMPDIR:-/tmp}/peltips-xvfb-last.png" 2>/dev/null
  fail=$((fail + 1))
fi
grep -qx "tip 5201 at 400,76" "$work/trace" || { echo "trace: $(cat "$work/trace")"; fail=$((fail + 1)); }
# Off the button onto the page: hidden, the page white again under it.
xdotool mousemove 900 400
gone=0
for _ in $(seq 50); do
  shot && [ "$(convert "$work/page.png" -format '%[hex:p{420,130}]' info: 2>/dev/null)" = FFFFFF ] && { gone=1; break; }
  sleep 0.2
done
[ $gone = 1 ] || { echo "the tip stays after the pointer left"; fail=$((fail + 1)); }
[ $fail = 0 ] || cat "$work/gallery.log"
echo "$((3 - fail)) passed, $fail failed"
[ $fail = 0 ]
