#!/bin/bash
# The test page of the edit, stepped and list families in a real window
# under Xvfb, driven by xdotool: the page as first shown equals the headless
# picture control_page.png (ImageMagick's import and compare); 12.34 typed
# into the one-decimal edit and Tab bring the range box, which Return
# closes; 12.3 and Tab are taken; clicks on the spin box's arrows step the
# copies; a double click on the source's row of the summary list moves it
# to its next choice; a click on the second row of the resolution's open
# drop-down picks it; Return on the sheet is OK, and the next pelprint
# job's PJL header asks for the copies the arrows left.
# Usage: control_page_xvfb.sh TOP BIN_FOLDER PAGE_PROGRAM DATA_FOLDER. Exit 77
# (skipped) without Xvfb, xdotool, ImageMagick or the GTK presenter.
set -u
top=$1 bin=$2 program=$3 data=$4
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare identify
[ -e "$bin/pelpresent_gtk.so" ] || { echo "pelpresent_gtk.so is not built: skipped"; exit 77; }
pel_xvfb_work control-page

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    /usr/bin/python3 "$top/driver/tests/ui/xvfb/page_model.py" "$work/model.json" \
      "$top/driver/tests/ddd/control_page.json" &&
    /usr/bin/python3 "$top/driver/tools/ddd/dddgen.py" "$work/model.json" "$work/driver" &&
    cp "$bin/pelres.res" "$work/driver/" &&
    pel_driver_printer "$bin" "$work" "PEL Controls" FILE:
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }
trace="$work/trace"
: >"$trace"

# Waits for a line of the page's trace; the bound only ends a lost run.
await() {
  pel_xvfb_await "$trace" "$1" || fail "no \"$1\" in the page's trace: $(cat "$trace")"
}
window() { pel_xvfb_window --name "$1" && echo "$wid"; }
# at ID FX FY: the point at fractions FX, FY of control ID in the sheet's window.
at() {
  awk -v id="$1" -v fx="$2" -v fy="$3" '$1 == "at" && $2 == id { printf "%d %d\n", $3 + $5 * fx, $4 + $6 * fy }' "$trace"
}
click() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$sheet" $(at "$1" "$2" "$3") click --repeat "${4:-1}" --delay 80 1 ||
    fail "click on $1"
}
retype() {
  xdotool key --delay 20 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace &&
    xdotool type --delay 40 "$1" || fail "typing $1"
}
# shot NAME: the screen shows the headless picture NAME (GTK draws on its
# own frame clock, so the screen is looked at again until it matches).
shot() {
  local size differ=""
  size=$(identify -format %wx%h "$data/$1") || fail "cannot read $1"
  pel_wait 60 "${app:--}" "the screen as $1" pel_xvfb_same "$size+0+0" "$data/$1" && { cp "$work/screen.png" "$work/$1"; return 0; }
  cp "$work/screen.png" "$work/$1" 2>/dev/null
  fail "the screen differs from $1 in $differ pixels"
}

pel_xvfb_start
PEL_UI=gtk timeout 120 "$program" "PEL Controls" "$work/driver" "$trace" >"$work/page.log" 2>&1 &
app=$!
sheet=$(window 'PEL Controls')
[ -n "$sheet" ] || fail "no sheet window"
xdotool windowfocus --sync "$sheet" || fail "cannot focus the sheet"
await "PSN_SETACTIVE: copies 1 density 0 source 1 resolution 300 x 600"
shot control_page.png

# 12.34 in one decimal: the range box, closed with Return.
click 3006 0.5 0.5
retype 12.34
xdotool key Tab || fail "Tab"
box=$(window '^Printer Settings$')
[ -n "$box" ] || fail "no range box: $(cat "$trace")"
xdotool windowfocus --sync "$box" key Return || fail "Return on the box"
await "3006 EN_KILLFOCUS, focus on 3012 -> 0"
grep -q "^2524 355" "$trace" && fail "12.34 was taken: $(cat "$trace")"

# 12.3 is taken.
xdotool windowfocus --sync "$sheet" || fail "cannot focus the sheet"
click 3006 0.5 0.5
retype 12.3
xdotool key Tab || fail "Tab"
await "2524 355: copies 1 density 123 source 1 resolution 300 x 600"

# The spin box's arrows: up twice, down once.
click 3004 0.5 0.25
await "2524 12: copies 2 density 123 source 1 resolution 300 x 600"
click 3004 0.5 0.25
await "2524 12: copies 3 density 123 source 1 resolution 300 x 600"
click 3004 0.5 0.75
await "2524 12: copies 2 density 123 source 1 resolution 300 x 600"

# A double click on the source's row: its next choice.
row=$(awk '$1 == "row" { print $3 }' "$trace")
list=$(awk '$1 == "at" && $2 == 3008 { print $6 }' "$trace")
click 3008 0.3 "$(awk -v r="$row" -v h="$list" 'BEGIN { print 1.5 * r / h }')" 2
await "3008 LBN_DBLCLK -> 0"
await "2524 13: copies 2 density 123 source 4 resolution 300 x 600"

# The resolution's drop-down: a click opens it, a click on its second row
# picks that row.
click 3010 0.5 0.5
await "3010 CBN_DROPDOWN -> 0"
rowHeight=$(awk '$1 == "combo" { print $4 }' "$trace")
combo=$(awk '$1 == "at" && $2 == 3010 { print $6 }' "$trace")
click 3010 0.5 "$(awk -v r="$rowHeight" -v h="$combo" 'BEGIN { print (h + 1 + 1.5 * r) / h }')"
await "2524 14: copies 2 density 123 source 4 resolution 300 x 300"

# Return on the sheet is OK.
xdotool key Return || fail "Return on the sheet"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "the sheet ended with $status: $(cat "$trace" "$work/page.log")"
grep -qxF "PSN_APPLY: copies 2 density 123 source 4 resolution 300 x 300" "$trace" || fail "not applied: $(cat "$trace")"

"$bin/pelprint" --printer "PEL Controls" --output "$work/job.prn" "$top/examples/demo.pgs" >"$work/print.log" 2>&1 ||
  fail "the next job: $(cat "$work/print.log")"
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$work/job.prn" >"$work/job.json" ||
  fail "the job fails pjl_check.py"
grep -qF '"@PJL DEFAULT COPIES = 2\n"' "$work/job.json" ||
  fail "the job does not ask for two copies: $(cat "$work/job.json")"
echo "PASS"
