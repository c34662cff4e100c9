#!/bin/bash
# The quick setup in a real window under Xvfb through the GTK presenter:
# xdotool presses Setup on the main menu, ticks the licence box and presses
# Next; the search finds no wireless profile, nothing on the network and a
# printer on USB, and the printer found page comes. A headless run with the
# same presses is the reference: the screen equals its picture of that page,
# the stand-in is asked the same and the log is the same. Install Now then
# opens the progress page, whose install thread starts the USB installation.
# Last, Escape during a search that is inside the plug-in and Exit in the
# question end the wizard with 0 once the plug-in's call has returned.
# Usage: quicksetup_xvfb.sh TOP PROBE STANDIN RES XML MEDIUM_SOURCE. Exit 77
# (skipped) without Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 medium=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare identify
pel_xvfb_work pelsetup-quicksetup-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

device='<root><device><model>PEL Wide 7905</model><mac><string></string></mac><ip><string></string></ip><ipv6><string></string></ipv6><unc_name><string></string></unc_name><exist_port_name><string></string></exist_port_name></device><other><port_name><string>USB001</string></port_name></other></root>'
usb='EnumTarget|<title>USB Connection</title>|result=1'

# program NAME [USB-RULE]: a program folder of its own with the wizard, its
# files, the licence texts and the stand-in as the plug-in.
program() {
  local at=$work/$1
  pel_wiz_program "$1"
  mkdir -p "$at/license"
  cp "$medium/license/license_en.rtf" "$medium/license/license_ja.rtf" "$at/license/"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=1" "UTIL_LANG_0=1033" "MUTEX_NAME=" "VERSION=2" "SearchTimeOut=30" \
    "LicensePath=license\\license_en.rtf" "[Logging]" "LogEnabled=ON" "LogFile=log\\pelsetupx.log" \
    "[Wide 7905]" "PDL=TIFF" "QS_PDL=1" "SupportUSB=ON" "SupportWireless=ON" "SupportEthernet=ON" \
    "CHECK_NET_FRAMEWORK_7=OFF" "CHECK_NET_FRAMEWORK_VISTA_SERVER=OFF" >"$at/pelsetup.ini"
  printf '%s\n' "Get|Model List|result=1" "${2:-$usb}" "GetFirstTarget|*|answer=$device" >"$at/standin.script"
}

# Window points of the presses: Setup, the licence box, Next.
points="265 330|135 499|820 500"
IFS='|' read -ra at <<<"$points"
steps="wait"
for p in "${at[@]}"; do steps="$steps;down $p;up $p;wait;wait"; done
# The search moves on by itself; the run ends on the printer found page.
steps="$steps;until 1238;wait;wait"
program headless
h=$work/headless
PEL_ROOT=$h/root TMPDIR=$h/tmp PEL_UI="png:$h/png" PEL_WIZ_SEEN=$h/seen PEL_WIZ_SCRIPT="$steps" \
  timeout 60 "$h/pelsetup" >"$h/out.txt" 2>&1 || fail "headless: $(cat "$h/out.txt")"
grep -q "On Printer Found page" "$h/log/pelsetupx.log" || fail "headless: no printer found page: $(cat "$h/seen")"
# No profile: no WPS search; nothing on the network; the printer on USB.
searches=$(grep -o '^EnumTarget|.*<title>[^<]*' "$h/standin.calls" | sed 's/.*<title>//' | paste -sd,)
[ "$searches" = "Network Connection Include WSD,USB Connection" ] || fail "headless searches: $searches"
shot=$(pel_wiz_last_frame "$h/png")
[ -n "$shot" ] || fail "headless: no page drawn"

pel_xvfb_start 1280x800
program gtk
g=$work/gtk
PEL_ROOT=$g/root TMPDIR=$g/tmp PEL_UI=gtk timeout 90 "$g/pelsetup" >"$g/out.txt" 2>&1 &
app=$!
pel_wiz_window "$g/out.txt"
for p in "${at[@]}"; do pel_wiz_press $p; done
pel_wiz_expect "$shot" "the printer found page"
diff <(pel_wiz_calls headless) <(pel_wiz_calls gtk) >"$work/calls.diff" || fail "the stand-in was asked otherwise: $(cat "$work/calls.diff")"
# The headless run ended there: its last lines are the plug-in's Terminate.
pel_wiz_unstamped "$h/log/pelsetupx.log" | grep -v '^STAMP    Terminate ' >"$work/headless.log"
pel_wiz_unstamped "$g/log/pelsetupx.log" | head -n "$(wc -l <"$work/headless.log")" >"$work/gtk.log"
diff "$work/headless.log" "$work/gtk.log" >"$work/log.diff" || fail "the log differs: $(cat "$work/log.diff")"
# Install Now: the progress page's install thread runs the USB installation.
pel_wiz_press 820 430
pel_xvfb_log "$g/log/pelsetupx.log" "m_flowInstall is:  INSTALL_USB" || fail "no USB installation: $(tail -n 5 "$g/log/pelsetupx.log")"
pel_xvfb_stop

# Escape while the network search is inside the plug-in, then Exit.
program leave "EnumTarget|<title>Network Connection|result=0;sleep=3000"
l=$work/leave
PEL_ROOT=$l/root TMPDIR=$l/tmp PEL_UI=gtk timeout 60 "$l/pelsetup" >"$l/out.txt" 2>&1 &
app=$!
pel_wiz_window "$l/out.txt" "leave"
for p in "${at[@]}"; do pel_wiz_press $p; done
pel_wait 60 "$app" "the network search" grep -q "^EnumTarget|.*Network Connection" "$l/standin.calls" || fail "leave: the search did not start: $(cat "$l/standin.calls")"
pel_xvfb_key Escape
# Exit, the question's second button, in the band the box takes over the page.
pel_wiz_press 795 385
wait "$app"
status=$?
app=""
[ "$status" = 0 ] || fail "leave: exit status $status: $(cat "$l/out.txt")"
order=$(grep -E '^(EnumTarget end|Terminate\|)' "$l/standin.calls" | cut -c1-14 | paste -sd,)
[ "$order" = "EnumTarget end,Terminate|-|cb" ] || fail "leave: calls $order"
grep -q "USB Connection" "$l/standin.calls" && fail "leave: the search went on after the question"
echo "the quick setup under Xvfb equals the headless one up to the printer found page, and leaving ends with 0"
