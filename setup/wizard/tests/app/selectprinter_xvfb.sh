#!/bin/bash
# The printer selection page of the IP road in a real window under Xvfb
# through the GTK presenter, against the scripted stand-in: after its search
# the page equals its headless golden; xdotool checks the IPv6 box of the
# first row and presses Next. The stand-in is asked exactly what a headless
# run with the same steps asks it, and both runs go on to the default-IP
# page with the IPv6 entry of the printer.
# Usage: selectprinter_xvfb.sh TOP PROBE STANDIN RES XML GOLDEN_FOLDER. Exit
# 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 golden=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare
pel_xvfb_work pelsetup-selectprinter-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

device() {
  echo "<root><device><model>$1</model><mac><string>$2</string></mac><ip><string>$3</string></ip><ipv6><string>$4</string></ipv6></device><other><port_name><string>$3</string></port_name></other></root>"
}
# program NAME: a program folder of its own with the wizard, its files and
# the stand-in answering one printer over both families and another one.
program() {
  local at=$work/$1
  pel_wiz_program "$1"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=2" "SUPPORT_0=Wide 7905" "SUPPORT_1=Wide 2817" \
    "SUPPORT_UTIL_LANG_NUM=1" "UTIL_LANG_0=1033" "MUTEX_NAME=" "VERSION=2" "[Logging]" "LogEnabled=ON" \
    "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" "[Wide 2817]" "PDL=TIFF,PCL" >"$at/pelsetup.ini"
  {
    echo "Get|Model List|result=1"
    echo "EnumTarget|*|result=3"
    echo "GetFirstTarget|*|once;answer=$(device "PEL Wide 7905" 00:1B:AA 10.0.0.5 "")"
    echo "GetNextTarget|*|once;answer=$(device "PEL Wide 7905" 00:1b:aa "" fd00::5)"
    echo "GetNextTarget|*|once;answer=$(device "PEL Wide 2817" 00:1B:BB 10.0.0.7 "")"
    echo "SetTarget|*|result=1"
  } >"$at/standin.script"
}
reached() { grep -qx 28 "$work/$1/codes.txt" 2>/dev/null; }

# The headless run: the same clicks at the same window points.
program headless
PEL_ROOT=$work/headless/root TMPDIR=$work/headless/tmp PEL_WIZ_FIRST=19,10 PEL_WIZ_CODES=$work/headless/codes.txt \
  PEL_WIZ_SCRIPT="wait;ready;wait;down 126 357;up 126 357;wait;down 820 500;up 820 500;wait" \
  timeout 60 "$work/headless/pelsetup" >"$work/headless.out" 2>&1 || fail "headless: $(cat "$work/headless.out")"
reached headless || fail "headless: not on to the default-IP page: $(cat "$work/headless.out" "$work/headless/standin.calls" 2>&1 | cut -c1-200)"

pel_xvfb_start 1280x800
program gtk
PEL_ROOT=$work/gtk/root TMPDIR=$work/gtk/tmp PEL_WIZ_FIRST=19,10 PEL_WIZ_CODES=$work/gtk/codes.txt PEL_UI=gtk \
  timeout 60 "$work/gtk/pelsetup" >"$work/gtk.out" 2>&1 &
app=$!
pel_wiz_window "$work/gtk.out"
pel_wiz_expect "$golden/selectprinter_en.png" "the page"
pel_wiz_press 126 357
pel_wiz_press 820 500
pel_wait 60 "$app" "the default-IP page" reached gtk || fail "gtk: not on to the default-IP page: $(cat "$work/gtk.out")"
pel_xvfb_stop
diff <(pel_wiz_calls headless | grep -v '^Terminate') <(pel_wiz_calls gtk | grep -v '^Terminate') >"$work/calls.diff" ||
  fail "the stand-in was asked otherwise: $(cat "$work/calls.diff")"
grep -q '^SetTarget|.*<ipv6> *<string>fd00::5</string>' "$work/gtk/standin.calls" || fail "not the IPv6 entry: $(grep SetTarget "$work/gtk/standin.calls")"
echo "the page under Xvfb equals the headless one"
