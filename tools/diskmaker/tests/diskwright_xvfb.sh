#!/bin/bash
# diskwright from the built medium in real windows under Xvfb, driven by
# xdotool as a new user would, with the keyboard: the printer picked,
# Create, a port chosen, Start, the destination typed, OK, Yes to making the
# folder, the closing message, Exit. The disk is then there with its runner
# and setup.ini.
# Usage: diskwright_xvfb.sh BUILD_FOLDER. Exit 77 (skipped) without Xvfb,
# xdotool or the GTK presenter.
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
# shellcheck source=../../../scripts/xvfb_setup.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool
[ -e "$bin/pelpresent_gtk.so" ] || { echo "no GTK presenter: skipped"; exit 77; }
[ -e "$build/medium/diskwright" ] || { echo "the medium with diskwright is not built: skipped"; exit 77; }
pel_xvfb_work diskwright-xvfb
export TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin PEL_ROOT=$work/root
mkdir -p "$TMPDIR" "$PEL_ROOT/config"
printf '[System]\nVersion=10.0\n' > "$PEL_ROOT/config/platform.ini"
cp -al "$build/medium" "$work/medium"
"$bin/pellu" install "$work/medium" "PEL Wide 7905" > /dev/null || fail "install"
"$bin/pellu" create-printer Demo FILE: "the demo" "$work/medium" "PEL Wide 7905" > /dev/null || fail "printer"
for i in 1 2 3 4 5 6 7 8 9 10; do "$bin/pelspool" add-form "Custom Size$i" $((100 + i)) $((200 + i)); done
pel_xvfb_start 1024x768
PEL_UI=gtk timeout 60 "$work/medium/diskwright" > "$work/log" 2>&1 &
app=$!
# A window of the title, focused, with diskwright done showing it.
window() {
  local wid
  pel_xvfb_window --name "^$1\$" || fail "no window \"$1\" ($(cat "$work/log"))"
  xdotool windowfocus --sync "$wid" 2> /dev/null || true
  pel_xvfb_taken "the window \"$1\""
}
keys() { pel_xvfb_key --delay 120 "$@"; }
window "Creating Setup Disk"
keys alt+s Down alt+c
window "Setup Disk Settings"
keys alt+t Down Down alt+s
window "Setup Disk Folder"
keys alt+d
xdotool type --delay 20 "$work/disk" || fail "typing"
pel_xvfb_taken "the typing"
keys Return
window "PEL Setup Disk Creator"
keys Return
# The runner's data file is the writing's last step; then its closing box,
# answered until it has gone (a key that came before the box had the focus
# is lost, never waited for).
pel_wait 60 "$app" "the runner's data file" test -f "$work/disk/setup.dat"
window "PEL Setup Disk Creator"
# closed: the box is gone, or given Return once more.
closed() {
  wid=$(xdotool search --onlyvisible --name "^PEL Setup Disk Creator\$" 2> /dev/null | head -n1)
  [ -n "$wid" ] || return 0
  xdotool windowfocus --sync "$wid" 2> /dev/null || true
  keys Return
  return 1
}
pel_wait 60 "$app" "the closing box to go" closed
# The settings dialog ends with the writer; the main dialog's Exit.
pel_xvfb_gone --name "^Setup Disk Settings\$"
window "Creating Setup Disk"
keys alt+e
ended() { ! kill -0 "$app" 2> /dev/null; }
if ! pel_wait 60 - "diskwright to end" ended; then
  names=$(for w in $(xdotool search --onlyvisible --name . 2> /dev/null); do xdotool getwindowname "$w"; done | paste -sd'|')
  fail "diskwright still runs after Exit; windows: $names; disk: $(ls "$work/disk" 2> /dev/null | paste -sd' ')"
fi
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "diskwright ended with $status ($(cat "$work/log"))"
[ -f "$work/disk/LuInst/setup.ini" ] || fail "no setup.ini on the disk"
[ -x "$work/disk/setup" ] && [ -f "$work/disk/setup.dat" ] || fail "no runner on the disk"
echo "PASS"
