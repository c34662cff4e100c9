#!/bin/bash
# A conflict question in a real window: the box that cnstmsg_box shows under
# Xvfb (PEL_UI=gtk) is, pixel for pixel, the box it draws headless as PNG
# frames; Return answers OK (exit 0) and Escape Cancel (exit 1).
# Usage: cnstmsg_box_xvfb.sh BOX_PROGRAM. Exit 77 (skipped) without Xvfb,
# xdotool, ImageMagick's import and compare.
set -u
box=$1
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "cnstmsg_box_xvfb: $*" >&2; exit 1; }
export TMPDIR=$work

# The headless box: its last frame is what the screen must show.
mkdir "$work/frames"
PEL_UI="png:$work/frames" "$box" --cancel > "$work/png.out"
[ $? -eq 1 ] || fail "the headless box did not answer Cancel: $(cat "$work/png.out")"
reference=$(ls "$work/frames"/frame-*.png 2>/dev/null | tail -n 1)
[ -n "$reference" ] || fail "the headless box wrote no frame"

# Xvfb picks a free display and says which on the descriptor given.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 2>/dev/null &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

caption="Printer Settings"
answer() {  # KEY EXPECTED-EXIT
  PEL_UI=gtk "$box" > "$work/gtk.out" 2> "$work/gtk.err" &
  local pid=$! wid geometry same=
  wid=$(timeout 60 xdotool search --sync --name "^$caption\$" | head -n 1)
  [ -n "$wid" ] || fail "no window \"$caption\""
  # The box is painted on GTK's frame clock and drawn by the X server after
  # that: look until the screen shows it, a minute at most.
  for _ in $(seq 240); do
    geometry=$(xdotool getwindowgeometry --shell "$wid") || break
    eval "$geometry"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "png24:$work/screen.png" 2>/dev/null
    if [ "$(compare -metric AE "$work/screen.png" "$reference" null: 2>&1)" = 0 ]; then same=1; break; fi
    sleep 0.25
  done
  if [ -z "$same" ]; then
    cp "$work/screen.png" "${PEL_XVFB_KEEP:-$work}/cnstmsg-screen.png" 2>/dev/null
    fail "the screen differs from the headless box ($(compare -metric AE "$work/screen.png" "$reference" null: 2>&1) pixels)"
  fi
  xdotool windowfocus --sync "$wid" key "$1"
  wait "$pid"
  local status=$?
  [ "$status" -eq "$2" ] || fail "$1 ended the box with $status, not $2: $(cat "$work/gtk.out" "$work/gtk.err")"
}
answer Return 0
answer Escape 1
echo "the box on the screen is the headless one; Return answers 0, Escape 1"
