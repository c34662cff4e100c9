# shellcheck shell=bash
# Sourced by the tests that drive a program in a real window under Xvfb:
# the tools they need, their work folder with its clean-up, and the server.

# shellcheck source=wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# pel_xvfb_tools TOOL...: exits 77 (skipped) when one of them is missing.
# With xdotool comes xprop, which pel_xvfb_taken needs.
pel_xvfb_tools() {
  local tool
  for tool in "$@" $(printf '%s\n' "$@" | grep -qx xdotool && echo xprop); do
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
  pel_wait_file 60 "$xvfb" "$work/display" || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}

# Driving and pictures. Each wait below goes by the clock and ends at once
# when the program under test (`app`, when set) has ended.

# pel_xvfb_window [SECONDS] XDOTOOL-SEARCH-ARGS...: `wid` becomes the first
# window xdotool finds with those arguments (e.g. --onlyvisible --class
# pelsetup).
pel_xvfb_window() {
  local seconds=60
  case "$1" in [0-9]*) seconds=$1; shift ;; esac
  wid=""
  pel_wait "$seconds" "${app:--}" "a window ($*)" pel_xvfb_find "$@" || return 1
  wid=$(pel_xvfb_find "$@")
}
pel_xvfb_find() {
  local found
  found=$(xdotool search "$@" 2>/dev/null | head -n1)
  [ -n "$found" ] && echo "$found"
}

# pel_xvfb_screen GEOMETRY FILE: the screen's part WIDTHxHEIGHT+X+Y (or
# "root" for all of it) as a PNG.
pel_xvfb_screen() {
  if [ "$1" = root ]; then
    import -window root "png24:$2" 2>/dev/null
  else
    import -window root -crop "$1" +repage "png24:$2" 2>/dev/null
  fi
}

# pel_xvfb_same GEOMETRY GOLDEN [FUZZ]: the screen's part now equals
# GOLDEN (within FUZZ, ImageMagick's -fuzz); `differ` holds the count of
# pixels that differ, the picture is in $work/screen.png.
pel_xvfb_same() {
  pel_xvfb_screen "$1" "$work/screen.png" || { differ="no picture"; return 1; }
  differ=$(compare -metric AE ${3:+-fuzz "$3"} "$2" "$work/screen.png" null: 2>&1)
  [ "$differ" = 0 ]
}

# pel_xvfb_expect GEOMETRY GOLDEN WHAT [FUZZ]: waits until the screen shows
# GOLDEN there (the program and X draw on their own clocks); otherwise fails,
# keeping the last picture in PEL_XVFB_KEEP when that is set.
pel_xvfb_expect() {
  differ=""
  pel_wait 60 "${app:--}" "$3" pel_xvfb_same "$1" "$2" "${4:-}" && return 0
  [ -n "${PEL_XVFB_KEEP:-}" ] && cp "$work/screen.png" "$PEL_XVFB_KEEP/$(basename "$work")-screen.png"
  fail "$3: the screen differs from $(basename "$2") in $differ pixels"
}

# pel_xvfb_program: the pid of the program under test: `app` itself or,
# below the timeout, unshare or shell that started it, the first process
# that is none of those.
pel_xvfb_program() {
  local p=$app
  while [ -n "$p" ]; do
    case $(cat "/proc/$p/comm" 2>/dev/null) in
      timeout | unshare | sh | bash | env) p=$(pgrep -P "$p" | head -n1) ;;
      "") return 1 ;;
      *) echo "$p"; return 0 ;;
    esac
  done
  return 1
}

# pel_xvfb_idle: the program under test has taken all it was sent: its main
# thread sleeps in poll, GLib's wait for the X connection, which the window
# layer enters only with no message and no X event left. One that has ended
# has taken it too (the caller looks at how it ended).
pel_xvfb_idle() {
  local p
  p=$(pel_xvfb_program) || return 0
  case $(cat "/proc/$p/wchan" 2>/dev/null) in *poll*) return 0 ;; esac
  ! kill -0 "$p" 2>/dev/null
}

# pel_xvfb_taken WHAT: waits until the program has taken what WHAT sent it.
# xdotool only flushes its presses; a round trip of a client of its own (on
# the root window, which no program destroys) has the X server handle them
# first, so the events are then on the program's connection and it no
# longer sleeps in poll until it has taken them.
pel_xvfb_taken() {
  xprop -root WM_NAME >/dev/null 2>&1 || fail "no X server to take $1"
  pel_wait 60 - "the program to take $1" pel_xvfb_idle || fail "the program did not take $1"
}

# pel_xvfb_click X Y [WHAT COMMAND [ARGS...]]: a click at the screen point,
# taken by the program; with COMMAND, then waits until it succeeds (what the
# click brings about, named WHAT in the failure).
pel_xvfb_click() {
  local x=$1 y=$2
  shift 2
  xdotool mousemove --sync "$x" "$y" click 1 || fail "click $x,$y"
  pel_xvfb_taken "the click at $x,$y"
  [ $# -eq 0 ] || pel_wait 60 "${app:--}" "$1" "${@:2}" >/dev/null || fail "the click at $x,$y: no $1"
}

# pel_xvfb_key ARG...: xdotool key with ARGs (keys, --delay), taken by the
# program.
pel_xvfb_key() {
  xdotool key "$@" || fail "xdotool key $*"
  pel_xvfb_taken "the keys $*"
}

# pel_xvfb_log FILE TEXT: waits until FILE has a line with TEXT in it.
pel_xvfb_log() {
  pel_wait 60 "${app:--}" "\"$2\" in $(basename "$1")" grep -sqF -- "$2" "$1"
}

# pel_xvfb_await FILE LINE: waits until FILE (a program's trace) has LINE
# as a whole line.
pel_xvfb_await() {
  pel_wait 60 "${app:--}" "\"$2\" in $(basename "$1")" grep -sqxF -- "$2" "$1"
}

# pel_xvfb_stop: the program under test ended and waited for.
pel_xvfb_stop() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$app" ] && wait "$app" 2>/dev/null
  app=""
}

# pel_xvfb_lines FILE N: FILE (a program's trace) has N lines or more.
pel_xvfb_lines() {
  [ "$(wc -l <"$1")" -ge "$2" ]
}

# pel_xvfb_gone [SECONDS] XDOTOOL-SEARCH-ARGS...: waits until xdotool finds
# no such window (a dialog closed).
pel_xvfb_gone() {
  local seconds=60
  case "$1" in [0-9]*) seconds=$1; shift ;; esac
  pel_wait "$seconds" "${app:--}" "no window ($*)" pel_xvfb_none "$@"
}
pel_xvfb_none() { ! xdotool search "$@" >/dev/null 2>&1; }
