#!/bin/bash
# pelprint --dialog in real windows under Xvfb, driven by xdotool as a person
# would: "Properties..." (Alt+P) opens the printer's sheet (the fixture
# model's driver with the fake configuration module), "3" typed in its copies
# field and Return close it; the keys typed next reach the print dialog with
# no window focused by hand (Return on its focused "Properties..." opens the
# sheet again, Escape closes it, Alt+C and Return press OK). The job must pass pjl_check.py with "@PJL DEFAULT COPIES = 3"
# in its header, and the next job without the dialog "@PJL DEFAULT COPIES = 1":
# the dialog's settings are for its own job only.
# Usage: pelprint_dialog_xvfb.sh TOP BIN_FOLDER. Exit 77 (skipped) without
# Xvfb, xdotool or the driver and fake modules.
set -u
top=$1 bin=$2
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool
for f in pelrender.so fakeui.so pelpresent_gtk.so; do
  [ -e "$bin/$f" ] || { echo "$f is not built: skipped"; exit 77; }
done
pel_xvfb_work pelprint-dialog

export PEL_ROOT="$work/root" TMPDIR="$work/tmp" LD_LIBRARY_PATH="$bin" PEL_FAKEUI_TRACE="$work/trace"
unset PEL_UI PEL_FAKEUI_COPIES PEL_FAKEUI_SIZE PEL_FAKEUI_HAND_BACK PEL_FAKEUI_FAIL_EVENT
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
{
  pel_driver_folder "$top" "$bin" "$work" &&
    cp "$bin/fakeui.so" "$bin/fakeui.res" "$work/driver/" &&
    # Made with the driver's own module for its default device mode, then
    # the fake module takes its place for the sheets.
    pel_driver_printer "$bin" "$work" "PEL Dialog" FILE: &&
    "$bin/pelspool" add-driver "PEL Wide 7905" "$work/driver" --driver pelrender.dll --data PW7905.DDD \
      --config fakeui.so --depend fakeui.res
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the printer could not be set up"; }
printf 'paper 210 297\nstartdoc "dialog"\nstartpage\nrectangle 20 20 100 60\nendpage\nenddoc\n' >"$work/page.pgs"

# copies_in JOB N: JOB passes pjl_check.py and its header asks for N copies.
copies_in() {
  /usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$1" >"$1.json" || fail "$1 fails pjl_check.py"
  grep -qF "\"@PJL DEFAULT COPIES = $2\\n\"" "$1.json" || fail "$1 does not ask for $2 copies: $(cat "$1.json")"
}

pel_xvfb_start

# Waits for a line of the module's trace; the bound only ends a lost run.
await() {
  pel_xvfb_await "$work/trace" "$1" || fail "no \"$1\" in the module's trace"
}
window() { pel_xvfb_window --name "$1" && echo "$wid"; }

PEL_UI=gtk timeout 30 "$bin/pelprint" --dialog --printer "PEL Dialog" --output "$work/out/dialog.prn" \
  "$work/page.pgs" >"$work/pelprint.log" 2>&1 &
app=$!
dialog=$(window '^Print$')
[ -n "$dialog" ] || fail "no print dialog"
xdotool windowfocus --sync "$dialog" || fail "cannot focus the print dialog"
# sheet_of LINE: once the module's trace has LINE, the sheet's window is
# focused by hand, as a person would click it (no window manager runs here).
sheet_of() {
  await "$1"
  local sheet
  sheet=$(window 'Fake Printer')
  [ -n "$sheet" ] || fail "no sheet window"
  xdotool windowfocus --sync "$sheet" || fail "cannot focus the sheet"
}
xdotool key alt+p || fail "Alt+P"
sheet_of "page 1 PSN_SETACTIVE"
xdotool type --delay 50 3 || fail "typing"
xdotool key Return || fail "Return on the sheet"
await "DrvDocumentPropertySheets DESTROY 1"
# No window is focused by hand now: the keys must be the print dialog's
# again, where the button that opened the sheet still has the focus (as on
# Windows), so Return opens the sheet once more.
: >"$work/trace"
xdotool key Return || fail "Return on the print dialog"
sheet_of "page 1 PSN_SETACTIVE"
xdotool key Escape || fail "Escape on the sheet"
await "DrvDocumentPropertySheets DESTROY 0"
# Back in the print dialog: the copies field, then Return for its OK.
xdotool key alt+c Return || fail "Alt+C, Return on the print dialog"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || { cat "$work/pelprint.log"; fail "pelprint --dialog ended with $status (124: the keys never reached the dialog)"; }
copies_in "$work/out/dialog.prn" 3

"$bin/pelprint" --printer "PEL Dialog" --output "$work/out/next.prn" "$work/page.pgs" >/dev/null || fail "the next job"
copies_in "$work/out/next.prn" 1
echo "PASS"
