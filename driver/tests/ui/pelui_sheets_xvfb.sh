#!/bin/bash
# pelprops on the real driver in a real window under Xvfb, driven by
# xdotool: the fixture model's four pages, each reached with Ctrl+Tab, equal
# the headless pictures pelui_sheet-N.png pixel for pixel (ImageMagick's
# import and compare look at the screen); Cancel leaves the user's hive as
# it was, byte for byte; OK keeps a device mode as the user's own (level 9).
# Usage: pelui_sheets_xvfb.sh TOP BIN_FOLDER DATA_FOLDER. Exit 77 (skipped)
# without Xvfb, xdotool or ImageMagick's import and compare.
set -u
top=$1 bin=$2 data=$3
# shellcheck source=../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare identify convert
pel_xvfb_work pelui-xvfb

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin"
unset PEL_UI
mkdir -p "$PEL_ROOT" "$TMPDIR"
# shellcheck source=../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
pel_driver_folder "$top" "$bin" "$work" || fail "driver folder"
pel_driver_printer "$bin" "$work" "PEL Sheets" FILE: >/dev/null 2>&1 || fail "printer"

pel_xvfb_start

# shot NAME: the screen shows the headless picture NAME. GTK draws on its
# own frame clock, so the screen is looked at again until it matches; the
# bound only ends a run that went wrong.
shot() {
  local size differ=""
  size=$(identify -format %wx%h "$data/$1") || fail "cannot read $1"
  pel_wait 60 "${app:--}" "the screen as $1" pel_xvfb_same "$size+0+0" "$data/$1" && { cp "$work/screen.png" "$work/$1"; return 0; }
  cp "$work/screen.png" "$work/$1" 2>/dev/null
  cp "$work/$1" "${TMPDIR%/tmp}/../pelui-xvfb-$1" 2>/dev/null
  fail "the screen differs from $1 in $differ pixels"
}
# sheet: pelprops started on the printer; its window found and focused.
sheet() {
  PEL_UI=gtk timeout 60 "$bin/pelprops" "PEL Sheets" &
  app=$!
  pel_xvfb_window --name "PEL Sheets"
  [ -n "$wid" ] || fail "no sheet window"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
}
finish() {
  wait "$app"
  local status=$?
  app=""
  [ "$status" -eq 0 ] || fail "pelprops ended with $status"
}

hive="$PEL_ROOT/registry/HKCU/$(id -u).reg"
before=$(sha256sum "$hive" 2>/dev/null)
sheet
shot pelui_sheet-1.png
for n in 2 3 4; do
  xdotool key ctrl+Tab || fail "ctrl+Tab"
  shot "pelui_sheet-$n.png"
done
# dark GEOMETRY: the count of dark pixels of the Graphics page's picture there.
dark() { convert "$work/pelui_sheet-3.png" -crop "$1" +repage -colorspace gray -threshold 50% \
  -format "%[fx:int(w*h*(1-mean))]" info:; }
# The Graphics page's up-down sits at the right end of its edit box (its
# arrows beside the box), not apart from it two rows below.
[ "$(dark 14x16+424+94)" -gt 10 ] || fail "no up-down arrows beside the Graphics page's edit box"
[ "$(dark 14x16+424+143)" -eq 0 ] || fail "an up-down apart from the Graphics page's edit box"
# The Tray page's Finishing group frames its button and lists: its frame's
# bottom line (the shadow's run across the group from its left line, the
# only such run of the left column) lies below all that the column draws
# inside the group's lines.
lines() { /usr/bin/python3 "$top/driver/tests/ui/data/lines.py" "$work/pelui_sheet-2.png" "$@"; }
bottom=$(lines runs h a0a0a0 180 | awk '$3 < 40 && $4 - $3 <= 300')
[ "$(echo "$bottom" | grep -c .)" -eq 1 ] || fail "no single bottom line of the Finishing group: $bottom"
read -r _ gy gx0 gx1 <<<"$bottom"
gtop=$(lines runs v a0a0a0 2 | awk -v x="$gx0" -v y="$gy" '$2 == x && $4 == y { print $3 }')
[ -n "$gtop" ] || fail "no left line of the Finishing group ending at $gy"
read -r _ _ _ iy1 <<<"$(lines ink $((gx0 + 2)) $((gtop + 1)) $((gx1 - 2)) 410 f0f0f0 a0a0a0 ffffff)"
[ -n "$iy1" ] && [ "$iy1" -lt "$gy" ] ||
  fail "the Finishing group, rows $gtop to $gy, does not hold its controls (their ink down to row $iy1)"
xdotool key ctrl+Tab || fail "ctrl+Tab"
shot pelui_sheet-1.png
xdotool key Escape || fail "Escape"
finish
[ "$(sha256sum "$hive" 2>/dev/null)" = "$before" ] || fail "Cancel changed the user's hive"

sheet
shot pelui_sheet-1.png
xdotool key Return || fail "Return"
finish
"$bin/pelplat" reg get 'HKCU\Printers\DevModePerUser' "PEL Sheets" >/dev/null || fail "OK kept no device mode of the user"
echo "PASS"
