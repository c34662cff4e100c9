# shellcheck shell=bash
# Sourced by the tests that drive a program in a real window under Xvfb:
# the tools they need, their work folder with its clean-up, and the server.

# pel_xvfb_tools TOOL...: exits 77 (skipped) when one of them is missing.
pel_xvfb_tools() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
  done
}

# pel_xvfb_work NAME: `work` becomes a new folder TMPDIR/NAME-XXXXXX. On exit
# the program whose pid `app` holds and the X server are ended and the
# folder goes.
pel_xvfb_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX") || exit 1
  xvfb=""
  app=""
  trap pel_xvfb_cleanup EXIT
}
pel_xvfb_cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
fail() { echo "FAIL: $*"; exit 1; }

# pel_xvfb_start [WIDTHxHEIGHT]: an X server on a free display (it says
# which on the descriptor given), 800x600 unless asked, and DISPLAY
# pointing at it.
pel_xvfb_start() {
  Xvfb -displayfd 5 -screen 0 "${1:-800x600}x24" -nolisten tcp -noreset 5>"$work/display" 2>/dev/null &
  xvfb=$!
  # By the clock while the server lives: on a loaded machine tries are slow.
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ] && kill -0 "$xvfb" 2>/dev/null; do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}
