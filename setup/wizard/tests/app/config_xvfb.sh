#!/bin/bash
# The IP road of the configuration pages in a real window under Xvfb through
# the GTK presenter, in English and in Japanese: xdotool presses the support
# tools' IP address setting, then Yes and Next on the connection question,
# which leads to the network printer selection and its search (the stand-in
# answers two printers). A headless run with the same
# presses at the same window points is the reference: the screen then equals
# its last picture, the stand-in is asked the same, and the log is the same
# up to where the real window's run is ended.
# Usage: config_xvfb.sh TOP PROBE STANDIN RES XML. Exit 77 (skipped) without
# Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare identify
pel_xvfb_work pelsetup-config-xvfb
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
  {
    echo "Get|Model List|result=1"
    echo "EnumTarget|*|result=2"
    echo "GetFirstTarget|*|once;answer=$(device "PEL Wide 7905" 00:1B:AA 10.0.0.5)"
    echo "GetNextTarget|*|once;answer=$(device "PEL Wide 7905" 00:1B:BB 10.0.0.7)"
  } >"$at/standin.script"
}
device() {
  echo "<root><device><model>$1</model><mac><string>$2</string></mac><ip><string>$3</string></ip><ipv6><string></string></ipv6></device><other><port_name><string>$3</string></port_name></other></root>"
}

# Window points of the presses: the IP address setting (the first of the
# tools' stack, no driver creation tool being shipped), then Yes and Next.
points="280 270|150 277|820 500"
pel_xvfb_start 1280x800
for locale in en_US.UTF-8 ja_JP.UTF-8; do
  name=${locale%%_*}
  steps="wait"
  IFS='|' read -ra at <<<"$points"
  for p in "${at[@]}"; do steps="$steps;down $p;up $p;wait;wait"; done
  program "$name-headless"
  h=$work/$name-headless
  PEL_ROOT=$h/root TMPDIR=$h/tmp LC_ALL=$locale PEL_UI="png:$h/png" PEL_WIZ_SEEN=$h/seen PEL_WIZ_SCRIPT="$steps" \
    PEL_WIZ_CODES=$h/codes \
    PEL_WIZ_FIRST=10 timeout 60 "$h/pelsetup" >"$h/out.txt" 2>&1 || fail "$name headless: $(cat "$h/out.txt")"
  # The support tools, the question and the printer selection, which searched the network
  # (its wait box is seen or not, as the search is slow or quick).
  [ "$(wc -l <"$h/codes")" = 3 ] || fail "$name headless: pages opened: $(cat "$h/codes"); seen: $(cat "$h/seen")"
  grep -q "not built" "$h/log/pelsetupx.log" && fail "$name headless: a page is not built: $(grep 'not built' "$h/log/pelsetupx.log")"
  grep -q "^GetNextTarget" "$h/standin.calls" || fail "$name headless: the printer selection did not search"
  grep -q "^EnumTarget|.*USB Connection" "$h/standin.calls" && fail "$name headless: a USB printer was looked for"
  shot=$(pel_wiz_last_frame "$h/png")
  [ -n "$shot" ] || fail "$name headless: no page drawn"

  program "$name-gtk"
  g=$work/$name-gtk
  PEL_ROOT=$g/root TMPDIR=$g/tmp LC_ALL=$locale PEL_UI=gtk PEL_WIZ_FIRST=10 timeout 60 "$g/pelsetup" >"$g/out.txt" 2>&1 &
  app=$!
  pel_wiz_window "$g/out.txt" "$name"
  for p in "${at[@]}"; do pel_wiz_press $p; done
  pel_wiz_expect "$shot" "$name: the last page"
  pel_xvfb_stop
  diff <(pel_wiz_calls "$name-headless") <(pel_wiz_calls "$name-gtk") >"$work/calls.diff" ||
    fail "$name: the stand-in was asked otherwise: $(cat "$work/calls.diff")"
  pel_wiz_same_log "$h/log/pelsetupx.log" "$g/log/pelsetupx.log" folders || fail "$name: the log differs: $(cat "$work/log.diff")"
done
echo "the configuration pages' IP road under Xvfb equals the headless one in English and Japanese"
