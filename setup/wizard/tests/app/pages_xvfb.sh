#!/bin/bash
# The discovery page in a real window under Xvfb through the GTK presenter,
# against the scripted stand-in: after its search the page equals its
# headless golden; xdotool types a community name in the community dialog
# (a second search), unchecks the first row, unchecks the second and checks
# the first again, and installs the first printer alone. The stand-in is asked exactly what a
# headless run with the same steps asks it, and both runs go on to the
# printer-names page (its name edit logs its first text).
# Usage: pages_xvfb.sh TOP PROBE STANDIN RES XML GOLDEN_FOLDER. Exit 77
# (skipped) without Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 golden=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare
pel_xvfb_work pelsetup-pages-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

device() {
  echo "<root><device><model>$1</model><mac><string>$2</string></mac><ip><string>$3</string></ip><ipv6><string>$4</string></ipv6></device><other><port_name><string>$3</string></port_name></other></root>"
}
# program NAME: a program folder of its own with the wizard, its files and
# the stand-in answering two printers to every search.
program() {
  local at=$work/$1
  pel_wiz_program "$1"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=2" "SUPPORT_0=Wide 7905" "SUPPORT_1=Wide 2817" \
    "SUPPORT_UTIL_LANG_NUM=1" "UTIL_LANG_0=1033" "MUTEX_NAME=" "VERSION=2" "[Logging]" "LogEnabled=ON" \
    "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" "[Wide 2817]" "PDL=TIFF,PCL" >"$at/pelsetup.ini"
  {
    echo "Get|Model List|result=1"
    echo "EnumTarget|*|result=2"
    echo "GetFirstTarget|*|once;answer=$(device "PEL Wide 7905" aa 10.0.0.5 "")"
    echo "GetNextTarget|*|once;answer=$(device "PEL Wide 2817" bb "" fd00::7)"
  } >"$at/standin.script"
}

# The headless run: the same clicks at the same window points.
program headless
row1="down 131 231;up 131 231;wait" row2="down 131 251;up 131 251;wait"
PEL_ROOT=$work/headless/root TMPDIR=$work/headless/tmp PEL_WIZ_FIRST=39,8 \
  PEL_WIZ_SCRIPT="wait;ready;wait;down 600 467;up 600 467;wait;text s3cr;key 13;wait;ready;wait;$row1;$row2;$row1;click 1023" \
  timeout 60 "$work/headless/pelsetup" >"$work/headless.out" 2>&1 || fail "headless: $(cat "$work/headless.out")"
grep -q "Start OnEnChangeEditPrintername()" "$work/headless/log/pelsetupx.log" || fail "headless: not on to the printer names: $(cat "$work/headless.out" "$work/headless/log/pelsetupx.log" "$work/headless/standin.calls" 2>&1 | cut -c1-200)"

pel_xvfb_start 1280x800
program gtk
PEL_ROOT=$work/gtk/root TMPDIR=$work/gtk/tmp PEL_WIZ_FIRST=39,8 PEL_UI=gtk \
  timeout 60 "$work/gtk/pelsetup" >"$work/gtk.out" 2>&1 &
app=$!
pel_wiz_window "$work/gtk.out"
# The page, centred, after its search: as headless.
pel_wiz_expect "$golden/discovery_en.png" "the page"
# The page, its search's wait box gone.
pel_wiz_window "$work/gtk.out"
pel_wiz_press 600 467 "the community dialog" pel_wiz_other "$wid"
xdotool type --delay 50 s3cr || fail "type"
pel_xvfb_key Return
# The search's wait box ends once the printers are listed.
searched() { [ "$(grep -c "WaitingBox finish" "$work/gtk/log/pelsetupx.log")" -ge 2 ]; }
pel_wait 60 "$app" "the second search" searched || fail "gtk: no second search: $(cat "$work/gtk.out")"
pel_xvfb_taken "the second search"
pel_wiz_press 131 231
pel_wiz_press 131 251
pel_wiz_press 131 231
pel_wiz_press 820 500
pel_xvfb_log "$work/gtk/log/pelsetupx.log" "Start OnEnChangeEditPrintername()" || fail "gtk: not on to the printer names: $(cat "$work/gtk.out")"
pel_xvfb_stop
# Terminate comes only when a wizard ends by itself.
diff <(pel_wiz_calls headless | grep -v '^Terminate') <(pel_wiz_calls gtk | grep -v '^Terminate') >"$work/calls.diff" ||
  fail "the stand-in was asked otherwise: $(cat "$work/calls.diff")"
grep -q 'ro_community_name">&quot;s3cr&quot;' "$work/gtk/standin.calls" || fail "no community search"
echo "the page under Xvfb equals the headless one"
