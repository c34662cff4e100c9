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
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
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
pel_wiz_window "$work/gtk.out"
# same GOLDEN: the centred page on the screen equals the headless picture.
same() { pel_wiz_expect "$golden/$1" "the page"; }
left_wps() { ! pel_xvfb_same "1024x600+$page_x+$page_y" "$golden/wps_en.png"; }
ended() { ! kill -0 "$app" 2>/dev/null; }
same selectwireless_en.png
pel_wiz_press 519 329
same wps_en.png
pel_wiz_press 820 500
pel_wait 60 "$app" "the page after the WPS page" left_wps || fail "Next did not leave the WPS page"
pel_wiz_press 78 170
same wps_en.png
# The link: "Manual settings" at the end of the sentence.
pel_wiz_press 560 460
pel_wait 60 - "the wizard to end" ended || fail "the link did not end the wizard"
wait "$app"
status=$?
app=""
[ "$status" = 0 ] || fail "the wizard ended with $status: $(cat "$work/gtk.out")"
grep -q "not built" "$at/log/pelsetupx.log" && fail "a page not built was reached: $(grep 'not built' "$at/log/pelsetupx.log")"
echo "the wireless pages under Xvfb equal the headless ones; the link ends the wizard"
