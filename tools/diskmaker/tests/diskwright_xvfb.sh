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
# A window of the title, focused.
window() {
  local wid
  wid=$(timeout 15 xdotool search --sync --name "^$1\$" | head -n1)
  [ -n "$wid" ] || fail "no window \"$1\" ($(cat "$work/log"))"
  xdotool windowfocus --sync "$wid" 2> /dev/null || true
  sleep 0.3
}
keys() { xdotool key --delay 120 "$@" || fail "xdotool key $*"; }
window "Creating Setup Disk"
keys alt+s Down alt+c
window "Setup Disk Settings"
keys alt+t Down Down alt+s
window "Setup Disk Folder"
keys alt+d
xdotool type --delay 20 "$work/disk" || fail "typing"
keys Return
window "PEL Setup Disk Creator"
keys Return
# The runner's data file is the writing's last step; then its closing box,
# answered until it has gone (a key that came before the box had the focus
# is lost, never waited for).
for _ in $(seq 150); do [ -f "$work/disk/setup.dat" ] && break; sleep 0.2; done
window "PEL Setup Disk Creator"
for _ in $(seq 20); do
  wid=$(xdotool search --onlyvisible --name "^PEL Setup Disk Creator\$" 2> /dev/null | head -n1)
  [ -n "$wid" ] || break
  xdotool windowfocus --sync "$wid" 2> /dev/null || true
  keys Return
  sleep 0.3
done
# The settings dialog ends with the writer; the main dialog's Exit.
for _ in $(seq 100); do xdotool search --name "^Setup Disk Settings\$" > /dev/null 2>&1 || break; sleep 0.1; done
window "Creating Setup Disk"
keys alt+e
for _ in $(seq 50); do kill -0 "$app" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$app" 2> /dev/null; then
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
