#!/bin/bash
# The wireless road of the configuration pages in a real window under Xvfb
# through the GTK presenter, in English and in Japanese: xdotool picks the
# third access point of the stand-in's scan and presses Next, types the pass
# phrase and presses Next, which leads to the connection check; the
# stand-in refuses the test, so the road ends on the failure page. A
# headless run with the same input at the same window points is the
# reference: the screen then equals its last picture, the stand-in is asked
# the same, the log is the same up to where the real window's run is ended,
# and the pass phrase is in no log and in no request but the printer's
# connection test.
# Usage: wirelessroad_xvfb.sh TOP PROBE STANDIN RES XML SCRIPTS. Exit 77 (skipped) without
# Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 scripts=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare identify
pel_xvfb_work pelsetup-wirelessroad-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# program NAME: a program folder of its own with the wizard, its files and
# the stand-in as the plug-in; the model offers every change on both roads.
program() {
  local at=$work/$1
  pel_wiz_program "$1"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=2" "UTIL_LANG_0=1033" "UTIL_LANG_1=1041" "MUTEX_NAME=" "VERSION=2" \
    "[Logging]" "LogEnabled=ON" "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" \
    "SUPPORT_FEATURE=IP,Wireless,FAX" "SUPPORT_CONNECTIONTYPE=USB,NET" >"$at/pelsetup.ini"
  { echo "Get|Model List|result=1"
    cat "$scripts/access_point_list.script" "$scripts/wireless_protocol_list.script" \
      "$scripts/wlan_check_function.script" "$scripts/option_lists.script"; } >"$at/standin.script"
}

phrase=Secret-phrase-42
# Window points: the third row, Next; the key field (typed into), Next.
pel_xvfb_start 1280x800
for locale in en_US.UTF-8 ja_JP.UTF-8; do
  name=${locale%%_*}
  steps="wait;down 300 303;up 300 303;wait;down 820 500;up 820 500;wait;wait;down 555 333;up 555 333;wait"
  steps="$steps;text $phrase;wait;down 820 500;up 820 500;wait;wait"
  program "$name-headless"
  h=$work/$name-headless
  PEL_ROOT=$h/root TMPDIR=$h/tmp LC_ALL=$locale PEL_UI="png:$h/png" PEL_WIZ_SEEN=$h/seen PEL_WIZ_SCRIPT="$steps" \
    PEL_WIZ_FIRST=24 timeout 60 "$h/pelsetup" >"$h/out.txt" 2>&1 || fail "$name headless: $(cat "$h/out.txt")"
  grep -q "Start Wireless Network Connection Test" "$h/standin.calls" ||
    fail "$name headless: the connection check did not follow: $(cat "$h/seen")"
  grep -q "not built" "$h/log/pelsetupx.log" && fail "$name headless: a page is not built: $(grep 'not built' "$h/log/pelsetupx.log")"
  grep -q "WLAN check function" "$h/standin.calls" || fail "$name headless: the check was not asked"
  shot=$(pel_wiz_last_frame "$h/png")
  [ -n "$shot" ] || fail "$name headless: no page drawn"

  program "$name-gtk"
  g=$work/$name-gtk
  PEL_ROOT=$g/root TMPDIR=$g/tmp LC_ALL=$locale PEL_UI=gtk PEL_WIZ_FIRST=24 timeout 60 "$g/pelsetup" >"$g/out.txt" 2>&1 &
  app=$!
  pel_wiz_window "$g/out.txt" "$name"
  pel_wiz_press 300 303
  pel_wiz_press 820 500
  pel_wiz_press 555 333
  xdotool type --delay 50 "$phrase" || fail "$name: typing"
  pel_xvfb_taken "the pass phrase"
  pel_wiz_press 820 500
  pel_wiz_expect "$shot" "$name: the last page"
  pel_xvfb_stop
  diff <(pel_wiz_calls "$name-headless") <(pel_wiz_calls "$name-gtk") >"$work/calls.diff" ||
    fail "$name: the stand-in was asked otherwise: $(cat "$work/calls.diff")"
  pel_wiz_same_log "$h/log/pelsetupx.log" "$g/log/pelsetupx.log" || fail "$name: the log differs: $(cat "$work/log.diff")"
  for d in "$h" "$g"; do
    grep -rqF "$phrase" "$d/log" "$d/out.txt" "$d/root" 2>/dev/null && fail "$name: the pass phrase is in a log"
    grep -F "$phrase" "$d/standin.calls" | grep -qv "<title>Start Wireless Network Connection Test</title>" &&
      fail "$name: the pass phrase is in another request"
  done
done
echo "the wireless road under Xvfb equals the headless one in English and Japanese, the pass phrase in no log"
