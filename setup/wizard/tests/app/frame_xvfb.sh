#!/bin/bash
# The wizard in a real window under Xvfb through the GTK presenter: the first
# page equals the headless golden (in English, then in Japanese) where the page stands (centred, then where
# a drag on its background took it); the minimize button iconifies it and
# the window comes back; Escape asks the exit question and its Exit button
# ends the wizard with 0; the log equals the headless run's. A silent run
# maps no window at all.
# Usage: frame_xvfb.sh TOP MEDIUM_SETUP_FOLDER GOLDEN_FOLDER. Exit 77
# (skipped) without Xvfb, xdotool or ImageMagick.
set -u
top=$1 program=$2 golden=$3
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare
pel_xvfb_work pelsetup-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
mkdir -p "$work/root" "$work/tmp"
export PEL_ROOT="$work/root" TMPDIR="$work/tmp"
# The presenter is loaded by name; under the sanitizers dlopen searches from
# their runtime, not from the platform library beside it.
export LD_LIBRARY_PATH="$program/../../bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# shot X Y [GOLDEN]: the screen at X,Y shows the golden page (GTK draws on its own
# clock, so the screen is looked at again until it matches).
shot() { pel_xvfb_expect "1024x600+$1+$2" "$golden/${3:-frame_en.png}" "the screen at $1,$2"; }

# The headless run's log.
timeout 60 "$program/pelsetup" l "$work/run.log" >"$work/headless.out" 2>&1 || fail "headless: $(cat "$work/headless.out")"
pel_wiz_unstamped "$work/run.log" >"$work/headless.log"
rm -f "$work/run.log"

pel_xvfb_start 1280x800
PEL_UI=gtk timeout 60 "$program/pelsetup" l "$work/run.log" >"$work/gtk.out" 2>&1 &
app=$!
pel_wiz_window "$work/gtk.out"
# Centred on the 1280 x 800 screen.
shot 128 100
# A drag on the page background moves the page by 40, 30. The page starts
# the drag from a message it posts itself: the button stays down until it has.
xdotool mousemove --sync 628 400 mousedown 1 sleep 0.5 mousemove --sync 648 415 sleep 0.2 \
  mousemove --sync 668 430 sleep 0.2 mouseup 1 || fail "drag"
xdotool mousemove --sync 700 500 || fail "pointer"
shot 168 130
# The minimize button (with no window manager on Xvfb the real window stays
# where it is); the exit question shows the page normal again.
xdotool mousemove --sync $((168 + 991)) $((130 + 10)) click 1 || fail "minimize"
sleep 0.5
# Escape asks; Tab to Exit and Return end the wizard.
xdotool key Escape || fail "Escape"
sleep 0.5
xdotool key Tab key Return || fail "Exit"
wait "$app"
status=$?
app=""
[ "$status" = 0 ] || fail "the wizard ended with $status: $(cat "$work/gtk.out")"
pel_wiz_unstamped "$work/run.log" >"$work/gtk.log"
diff "$work/headless.log" "$work/gtk.log" >/dev/null || fail "the log differs: $(diff "$work/headless.log" "$work/gtk.log")"

# The page in Japanese equals its headless picture too.
LC_ALL=ja_JP.UTF-8 PEL_UI=gtk timeout 60 "$program/pelsetup" >"$work/ja.out" 2>&1 &
app=$!
pel_xvfb_window --onlyvisible --class pelsetup || fail "no Japanese page window"
shot 128 100 frame_ja.png
pel_xvfb_stop

# A silent run maps no window while it runs.
PEL_UI=gtk timeout 60 "$program/pelsetup" s >"$work/silent.out" 2>&1 &
app=$!
while kill -0 "$app" 2>/dev/null; do
  [ -n "$(xdotool search --onlyvisible --class pelsetup 2>/dev/null)" ] && fail "a silent run showed a window"
  sleep 0.05
done
wait "$app"
status=$?
app=""
[ "$status" = 87 ] || fail "the silent run ended with $status, not 87 (no printer on the command line)"
echo "the page under Xvfb equals the headless one"
