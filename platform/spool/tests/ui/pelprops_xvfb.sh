#!/bin/bash
# pelprops of a printer on the fake configuration module, in a real window
# under Xvfb driven by xdotool as a person would: Ctrl+Tab while the copies
# field is empty stays, "3" typed lets page 2 show, Apply, then Return. The
# module's trace equals the headless golden one (after pelprops' own size
# query), and the user's device mode holds the 3 copies afterwards. The
# screen (import -window root, cut to the sheet, which lies at the origin
# with no window manager) equals the headless pictures fake_sheet-1.png and
# fake_sheet-2.png beside the golden trace pixel for pixel: the GTK presenter
# copies the layer's pixels unscaled, so nothing may differ.
# Usage: pelprops_xvfb.sh BIN_FOLDER FAKEUI_SO GOLDEN_TRACE. Exit 77 (skipped)
# without Xvfb, xdotool or ImageMagick's import and compare.
set -u
bin=$1 fakeui=$2 golden=$3
data=$(dirname "$golden")
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../../scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare identify
pel_xvfb_work pelprops-xvfb

mkdir -p "$work/root" "$work/src"
cp "$fakeui" "$work/src/fakeui.so" && cp "${fakeui%.so}.res" "$work/src/fakeui.res" || fail "no fake module"
echo "render module" >"$work/src/render.so"
export PEL_ROOT="$work/root" LD_LIBRARY_PATH="$bin" PEL_FAKEUI_TRACE="$work/trace"
unset PEL_FAKEUI_COPIES PEL_FAKE_TIME
"$bin/pelspool" add-driver "Fake Driver" "$work/src" --driver render.so --data render.so --config fakeui.so \
  --depend fakeui.res || fail "add-driver"
"$bin/pelspool" add-printer "Fake Printer" --driver "Fake Driver" --port FILE: || fail "add-printer"
rm -f "$work/trace"

pel_xvfb_start

# The bound only ends a run that lost its input; it is never waited out.
PEL_UI=gtk timeout 30 "$bin/pelprops" "Fake Printer" &
app=$!
pel_xvfb_window --name "Fake Printer" || fail "no sheet window"
xdotool windowfocus --sync "$wid" || fail "cannot focus the sheet"
# Each step waits for the module's line it causes, never for a time.
step() {
  local want=$1
  shift
  xdotool "$@" || fail "xdotool $*"
  pel_xvfb_await "$work/trace" "$want" || fail "no \"$want\" after xdotool $*"
}
# shot NAME: the screen shows the headless picture NAME. GTK draws on its
# own frame clock and the edit's caret blinks, so the screen is looked at
# again until it matches; the bound only ends a run that went wrong.
shot() {
  local size differ=""
  size=$(identify -format %wx%h "$data/$1") || fail "cannot read $1"
  pel_wait 60 "${app:--}" "the screen as $1" pel_xvfb_same "$size+0+0" "$data/$1" && { cp "$work/screen.png" "$work/$1"; return 0; }
  cp "$work/screen.png" "$work/$1" 2>/dev/null
  cp "$work/$1" "${TMPDIR:-/tmp}/pelprops-xvfb-$1" 2>/dev/null
  fail "the screen differs from $1 in $differ pixels (kept in ${TMPDIR:-/tmp}/pelprops-xvfb-$1)"
}
pel_xvfb_await "$work/trace" "page 1 PSN_SETACTIVE"
shot fake_sheet-1.png
step "page 1 PSN_KILLACTIVE -> kept" key ctrl+Tab
xdotool type --delay 50 3 || fail "typing"
step "page 2 PSN_SETACTIVE" key ctrl+Tab
shot fake_sheet-2.png
step "page 2 PSN_APPLY 0" key alt+a
xdotool key Return || fail "Return"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "pelprops ended with $status"
expected=$(printf 'DrvDocumentPropertySheets null fMode=0\n'; cat "$golden")
got=$(cat "$work/trace")
[ "$got" = "$expected" ] || { diff <(echo "$expected") <(echo "$got"); fail "the trace differs"; }
# dmCopies is the 16-bit field at byte 86 of the kept device mode.
dm=$("$bin/pelplat" reg get 'HKCU\Printers\DevModePerUser' "Fake Printer") || fail "no device mode of the user"
[ "$(echo "$dm" | cut -d, -f87,88)" = "03,00" ] || fail "the user's device mode does not hold 3 copies"

echo "PASS"
