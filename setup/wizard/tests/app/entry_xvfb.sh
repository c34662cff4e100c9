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
pel_xvfb_tools Xvfb xdotool import compare identify
pel_xvfb_work pelsetup-entry-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# program NAME: a program folder of its own with the wizard, its files, the
# shipped licence texts and the stand-in as the plug-in.
program() {
  local at=$work/$1
  mkdir -p "$at/root" "$at/tmp" "$at/png" "$at/license"
  cp "$probe" "$at/pelsetup"
  cp "$res" "$at/pelsetup.res"
  cp "$xml" "$at/pelsetup.xml"
  cp "$standin" "$at/pelhub.so"
  cp "$medium/license/license_en.rtf" "$medium/license/license_ja.rtf" "$at/license/"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=2" "UTIL_LANG_0=1033" "UTIL_LANG_1=1041" "MUTEX_NAME=" "VERSION=2" \
    "LicensePath=license\\license_en.rtf" "LicensePath.1041=license\\license_ja.rtf" \
    "[Logging]" "LogEnabled=ON" "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" "SupportUSB=ON" >"$at/pelsetup.ini"
  echo "Get|Model List|result=1" >"$at/standin.script"
}
calls() { grep -v ' end=' "$work/$1/standin.calls" | grep -v '^Terminate'; }
unstamped() { sed -E 's|[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}|STAMP|' "$1"; }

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
  shot=""
  for f in $(ls -r "$h/png"/frame-*.png); do
    [ "$(identify -format %wx%h "$f")" = 1024x600 ] && { shot=$f; break; }
  done
  [ -n "$shot" ] || fail "$name headless: no page drawn"

  program "$name-gtk"
  g=$work/$name-gtk
  PEL_ROOT=$g/root TMPDIR=$g/tmp LC_ALL=$locale PEL_UI=gtk timeout 60 "$g/pelsetup" >"$g/out.txt" 2>&1 &
  app=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --class pelsetup | head -n1)
  [ -n "$wid" ] || fail "$name: no page window: $(cat "$g/out.txt")"
  xdotool windowfocus --sync "$wid" || fail "$name: cannot focus the page"
  sleep 1
  for p in "${at[@]}"; do
    set -- $p
    xdotool mousemove --sync $((128 + $1)) $((100 + $2)) click 1 || fail "$name: click $p"
    sleep 1
  done
  differ=""
  for _ in $(seq 40); do
    import -window root -crop "1024x600+128+100" "png24:$work/screen.png" || fail "import"
    differ=$(compare -metric AE "$shot" "$work/screen.png" null: 2>&1) && break
    sleep 0.25
  done
  [ "$differ" = 0 ] || {
    [ -n "${PEL_XVFB_KEEP:-}" ] && cp "$work/screen.png" "$shot" "$PEL_XVFB_KEEP/"
    fail "$name: the connection page differs from the headless one in $differ pixels"
  }
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=""
  diff <(calls "$name-headless") <(calls "$name-gtk") >"$work/calls.diff" ||
    fail "$name: the stand-in was asked otherwise: $(cat "$work/calls.diff")"
  unstamped "$g/log/pelsetupx.log" >"$work/gtk.log"
  unstamped "$h/log/pelsetupx.log" | head -n "$(wc -l <"$work/gtk.log")" >"$work/headless.log"
  diff "$work/headless.log" "$work/gtk.log" >"$work/log.diff" || fail "$name: the log differs: $(cat "$work/log.diff")"
done
echo "the entry road under Xvfb equals the headless one in English and Japanese"
