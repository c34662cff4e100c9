#!/bin/bash
# The entry road in a real window under Xvfb through the GTK presenter, in
# English and in Japanese: xdotool presses Driver on the main menu, ticks the
# licence box, presses Next and chooses the network on the connection method
# page. A headless run with the same presses at the same window points is
# the reference: the screen then equals its last picture of the page, the
# stand-in is asked the same, and the log is the same up to where the real
# window's run is ended.
# Usage: entry_xvfb.sh TOP PROBE STANDIN RES XML MEDIUM_SOURCE. Exit 77
# (skipped) without Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 medium=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare identify
pel_xvfb_work pelsetup-entry-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# program NAME: a program folder of its own with the wizard, its files, the
# shipped licence texts and the stand-in as the plug-in.
program() {
  local at=$work/$1
  pel_wiz_program "$1"
  mkdir -p "$at/license"
  cp "$medium/license/license_en.rtf" "$medium/license/license_ja.rtf" "$at/license/"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=2" "UTIL_LANG_0=1033" "UTIL_LANG_1=1041" "MUTEX_NAME=" "VERSION=2" \
    "LicensePath=license\\license_en.rtf" "LicensePath.1041=license\\license_ja.rtf" \
    "[Logging]" "LogEnabled=ON" "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" "SupportUSB=ON" >"$at/pelsetup.ini"
  echo "Get|Model List|result=1" >"$at/standin.script"
}

# Window points of the presses: Driver, the licence box, Next, the network choice.
points="630 370|135 499|820 500|130 337"
pel_xvfb_start 1280x800
for locale in en_US.UTF-8 ja_JP.UTF-8; do
  name=${locale%%_*}
  steps="wait"
  IFS='|' read -ra at <<<"$points"
  for p in "${at[@]}"; do steps="$steps;down $p;up $p;wait;wait"; done
  program "$name-headless"
  h=$work/$name-headless
  PEL_ROOT=$h/root TMPDIR=$h/tmp LC_ALL=$locale PEL_UI="png:$h/png" PEL_WIZ_SEEN=$h/seen PEL_WIZ_SCRIPT="$steps" \
    timeout 60 "$h/pelsetup" >"$h/out.txt" 2>&1 || fail "$name headless: $(cat "$h/out.txt")"
  # Menu, licence and connection method, and not past the last.
  [ "$(grep -c '^page ' "$h/seen")" = 3 ] || fail "$name headless: pages seen: $(cat "$h/seen")"
  grep -q "On License Agreement page" "$h/log/pelsetupx.log" || fail "$name headless: no licence page"
  grep -q "ProcessSelectMethod" "$h/log/pelsetupx.log" && fail "$name headless: went past the connection page"
  # The last whole page the headless run drew.
  shot=$(pel_wiz_last_frame "$h/png")
  [ -n "$shot" ] || fail "$name headless: no page drawn"

  program "$name-gtk"
  g=$work/$name-gtk
  PEL_ROOT=$g/root TMPDIR=$g/tmp LC_ALL=$locale PEL_UI=gtk timeout 60 "$g/pelsetup" >"$g/out.txt" 2>&1 &
  app=$!
  pel_wiz_window "$g/out.txt" "$name"
  for p in "${at[@]}"; do pel_wiz_press $p; done
  pel_wiz_expect "$shot" "$name: the connection page"
  pel_xvfb_stop
  diff <(pel_wiz_calls "$name-headless") <(pel_wiz_calls "$name-gtk") >"$work/calls.diff" ||
    fail "$name: the stand-in was asked otherwise: $(cat "$work/calls.diff")"
  pel_wiz_same_log "$h/log/pelsetupx.log" "$g/log/pelsetupx.log" || fail "$name: the log differs: $(cat "$work/log.diff")"
done
echo "the entry road under Xvfb equals the headless one in English and Japanese"
