#!/bin/bash
# The wireless road's pages in a real window under Xvfb through the GTK
# presenter: the USB-or-WPS choice and the WPS steps each equal their
# headless golden; xdotool presses Using WPS, Next (the Wi-Fi LED page),
# Back, and the click-here sentence's link, which ends the wizard by
# itself with status 0.
# Usage: wireless_xvfb.sh TOP PROBE STANDIN RES XML GOLDEN_FOLDER. Exit 77
# (skipped) without Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 golden=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare
pel_xvfb_work pelsetup-wireless-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

at=$work/gtk
mkdir -p "$at/root" "$at/tmp"
cp "$probe" "$at/pelsetup"
cp "$res" "$at/pelsetup.res"
cp "$xml" "$at/pelsetup.xml"
cp "$standin" "$at/pelhub.so"
printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
  "SUPPORT_UTIL_LANG_NUM=1" "UTIL_LANG_0=1033" "MUTEX_NAME=" "VERSION=2" "[Logging]" "LogEnabled=ON" \
  "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" >"$at/pelsetup.ini"
echo "Get|Model List|result=1" >"$at/standin.script"

pel_xvfb_start 1280x800
PEL_ROOT=$at/root TMPDIR=$at/tmp PEL_WIZ_FIRST=49,1 PEL_UI=gtk timeout 60 "$at/pelsetup" >"$work/gtk.out" 2>&1 &
app=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --class pelsetup | head -n1)
[ -n "$wid" ] || fail "no page window: $(cat "$work/gtk.out")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the page"
# same GOLDEN: the centred page on the screen equals the headless picture.
same() {
  local differ=""
  for _ in $(seq 40); do
    import -window root -crop "1024x600+128+100" "png24:$work/screen.png" || fail "import"
    differ=$(compare -metric AE "$golden/$1" "$work/screen.png" null: 2>&1) && break
    sleep 0.25
  done
  [ "$differ" = 0 ] || { [ -n "${PEL_XVFB_KEEP:-}" ] && cp "$work/screen.png" "$PEL_XVFB_KEEP/wireless-$1"; fail "the page differs from $1 in $differ pixels"; }
}
click() { xdotool mousemove --sync $((128 + $1)) $((100 + $2)) click 1 || fail "click $1,$2"; sleep 0.4; }
same selectwireless_en.png
click 519 329
same wps_en.png
click 820 500
for _ in $(seq 40); do
  import -window root -crop "1024x600+128+100" "png24:$work/screen.png"
  differ=$(compare -metric AE "$golden/wps_en.png" "$work/screen.png" null: 2>&1) || break
  sleep 0.25
done
[ "$differ" != 0 ] || fail "Next did not leave the WPS page"
click 78 170
same wps_en.png
# The link: "Manual settings" at the end of the sentence.
click 560 460
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the link did not end the wizard"
wait "$app"
status=$?
app=""
[ "$status" = 0 ] || fail "the wizard ended with $status: $(cat "$work/gtk.out")"
grep -q "not built" "$at/log/pelsetupx.log" && fail "a page not built was reached: $(grep 'not built' "$at/log/pelsetupx.log")"
echo "the wireless pages under Xvfb equal the headless ones; the link ends the wizard"
