#!/bin/bash
# The fax road in a real window under Xvfb through the GTK presenter, in
# English and in Japanese: a model configured over USB only, xdotool
# presses Next on the telephone-line page (the stand-in answers one USB
# printer, its fax lists and current settings), Next on the fax settings
# page, then Apply on the confirmation, which stages and sends the settings
# and leads to the complete page. A headless run with the
# same presses at the same window points is the reference: the screen then
# equals its last picture, the stand-in is asked the same, and the log is
# the same up to where the real window's run is ended.
# Usage: fax_xvfb.sh TOP PROBE STANDIN RES XML STANDINDIR. Exit 77 (skipped) without
# Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 scripts=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare identify
pel_xvfb_work pelsetup-fax-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# program NAME: a program folder of its own with the wizard, its files and
# the stand-in as the plug-in; the model offers every change over USB only.
program() {
  local at=$work/$1
  pel_wiz_program "$1"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=2" "UTIL_LANG_0=1033" "UTIL_LANG_1=1041" "MUTEX_NAME=" "VERSION=2" \
    "[Logging]" "LogEnabled=ON" "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" \
    "SUPPORT_FEATURE=IP,Wireless,FAX" "SUPPORT_CONNECTIONTYPE=USB" >"$at/pelsetup.ini"
  {
    echo "Get|Model List|result=1"
    cat "$scripts/usb_one_device.script" "$scripts/fax_lists.script" "$scripts/fax_settings_read.script"
    echo "Set|*|result=1"
    echo "Action|<title>Send Settings</title>|result=1"
  } >"$at/standin.script"
}

# Window points of the presses: Next on the telephone-line page, Next on
# the fax settings page, Apply on the confirmation.
points="820 500|820 500|820 500"
pel_xvfb_start 1280x800
for locale in en_US.UTF-8 ja_JP.UTF-8; do
  name=${locale%%_*}
  steps="wait"
  IFS='|' read -ra at <<<"$points"
  for p in "${at[@]}"; do steps="$steps;down $p;up $p;wait;wait"; done
  program "$name-headless"
  h=$work/$name-headless
  PEL_ROOT=$h/root TMPDIR=$h/tmp LC_ALL=$locale PEL_UI="png:$h/png" PEL_WIZ_SEEN=$h/seen PEL_WIZ_SCRIPT="$steps" \
    PEL_WIZ_CODES=$h/codes PEL_WIZ_FIRST=35,11 timeout 60 "$h/pelsetup" >"$h/out.txt" 2>&1 ||
    fail "$name headless: $(cat "$h/out.txt")"
  # The telephone line, the fax settings, the confirmation and, once the
  # settings went, the complete page.
  [ "$(tr '\n' ' ' <"$h/codes")" = "35 32 33 34 " ] || fail "$name headless: pages opened: $(cat "$h/codes")"
  for request in "USB Connection" "Fax Country List" "Fax Line Type List" "Fax Tone Pulse List" "Current Fax Settings" \
    "Set Fax Settings" "Send Settings"; do
    grep -q "^[A-Za-z]*|.*<title>$request</title>" "$h/standin.calls" || fail "$name headless: no \"$request\" asked"
  done
  shot=$(pel_wiz_last_frame "$h/png")
  [ -n "$shot" ] || fail "$name headless: no page drawn"

  program "$name-gtk"
  g=$work/$name-gtk
  PEL_ROOT=$g/root TMPDIR=$g/tmp LC_ALL=$locale PEL_UI=gtk PEL_WIZ_FIRST=35,11 timeout 60 "$g/pelsetup" >"$g/out.txt" 2>&1 &
  app=$!
  pel_wiz_window "$g/out.txt" "$name"
  for p in "${at[@]}"; do pel_wiz_press $p; done
  pel_wiz_expect "$shot" "$name: the last page"
  pel_xvfb_stop
  diff <(pel_wiz_calls "$name-headless") <(pel_wiz_calls "$name-gtk") >"$work/calls.diff" ||
    fail "$name: the stand-in was asked otherwise: $(cat "$work/calls.diff")"
  pel_wiz_same_log "$h/log/pelsetupx.log" "$g/log/pelsetupx.log" folders || fail "$name: the log differs: $(cat "$work/log.diff")"
done
echo "the fax road under Xvfb equals the headless one in English and Japanese"
