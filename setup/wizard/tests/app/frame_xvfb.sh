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
# the drag from a message it posts itself, from where the pointer is then:
# the button stays down, the pointer going to and fro between 628 and 629,
# until the page follows it. Where it stands tells where the drag began
# (one to the right of 128 when at 628, one to the left when at 629).
page_x_now() { xdotool getwindowgeometry --shell "$wid" 2>/dev/null | sed -n 's/^X=//p'; }
nudge=0
dragging() {
  nudge=$((1 - nudge))
  xdotool mousemove --sync $((628 + nudge)) 400 || return 1
  moved=$(page_x_now)
  [ -n "$moved" ] && [ "$moved" != 128 ]
}
xdotool mousemove --sync 628 400 mousedown 1 || fail "press"
pel_wait 60 "$app" "the page to follow the pointer" dragging || fail "the page did not start its drag"
case $moved in
  129) from=628 ;;
  127) from=629 ;;
  *) fail "the page stands at x $moved in its drag" ;;
esac
xdotool mousemove --sync $((from + 20)) 415 mousemove --sync $((from + 40)) 430 mouseup 1 || fail "drag"
# The pointer off the page: a tile under it would show it hovering.
xdotool mousemove --sync 60 40 || fail "pointer"
shot 168 130
# The minimize button (with no window manager on Xvfb the real window stays
# where it is); the exit question shows the page normal again.
pel_xvfb_click $((168 + 991)) $((130 + 10))
# Escape asks (a window of its own); Tab to Exit and Return end the wizard.
pel_xvfb_key Escape
pel_wait 60 "$app" "the exit question" pel_wiz_other "$wid" >/dev/null || fail "Escape did not ask"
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
# silent_done: the run has ended; fails the test as soon as it shows a window.
silent_done() {
  [ -n "$(xdotool search --onlyvisible --class pelsetup 2>/dev/null)" ] && fail "a silent run showed a window"
  pel_ended "$app"
}
pel_wait 60 - "the silent run to end" silent_done || fail "the silent run did not end"
wait "$app"
status=$?
app=""
[ "$status" = 87 ] || fail "the silent run ended with $status, not 87 (no printer on the command line)"
echo "the page under Xvfb equals the headless one"
