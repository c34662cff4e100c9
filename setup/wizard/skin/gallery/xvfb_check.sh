#!/bin/bash
# The gallery in a real window: Xvfb, the GTK presenter, a screenshot of the
# root cropped to the page, which must equal the headless golden picture.
# Usage: xvfb_check.sh GALLERY GOLDEN.png   (exit 77: no Xvfb or ImageMagick)
set -u
gallery=$1 golden=$2
command -v Xvfb >/dev/null && command -v import >/dev/null && command -v compare >/dev/null || exit 77
work=$(mktemp -d "${TMPDIR:-/tmp}/pelskin-xvfb-XXXXXX")
trap 'kill $gal $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
PEL_UI=gtk "$gallery" >"$work/gallery.log" 2>&1 &
gal=$!
# The page is up once the root shows its bottom line.
for _ in $(seq 100); do
  import -window root "$work/root.png" 2>/dev/null &&
    convert "$work/root.png" -crop 1024x600+0+0 +repage "$work/page.png" 2>/dev/null &&
    [ "$(compare -metric AE "$work/page.png" "$golden" /dev/null 2>&1)" = "0" ] && { echo "1 passed, 0 failed"; exit 0; }
  sleep 0.2
done
echo "the window differs from $golden: $(compare -metric AE "$work/page.png" "$golden" /dev/null 2>&1) pixels"
cat "$work/gallery.log"
exit 1
