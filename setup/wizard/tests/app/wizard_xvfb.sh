# shellcheck shell=bash
# Sourced by the wizard's Xvfb scripts after scripts/xvfb_setup.sh: the
# program folders, the page window, the presses and the pictures they all
# take the same way. Each script keeps its own model file, stand-in script,
# steps and checks. Points are the page's own: the page stands centred on a
# 1280 x 800 screen, at 128, 100.
page_x=128 page_y=100

# pel_wiz_program NAME: $work/NAME with the wizard (the caller's probe, res
# and xml), the stand-in ($standin) as the plug-in, and its root, tmp and
# png folders. The caller adds pelsetup.ini and standin.script.
pel_wiz_program() {
  local at=$work/$1
  mkdir -p "$at/root" "$at/tmp" "$at/png"
  cp "$probe" "$at/pelsetup"
  cp "$res" "$at/pelsetup.res"
  cp "$xml" "$at/pelsetup.xml"
  cp "$standin" "$at/pelhub.so"
}

# pel_wiz_window OUT [NAME]: waits for the page window of the wizard in
# `app` and focuses it; `wid` is the window. OUT is the wizard's output,
# shown when it does not come; NAME heads the failure.
pel_wiz_window() {
  wid=""
  pel_wait 60 "$app" "the page window" pel_wiz_focus_page || fail "${2:+$2: }no page window to focus: $(cat "$1")"
}
# pel_wiz_focus_page: `wid` becomes the largest visible window of the wizard
# (a search's wait box may stand over the page and go), focused.
pel_wiz_focus_page() {
  local w best=0 WINDOW X Y WIDTH HEIGHT SCREEN
  wid=""
  for w in $(xdotool search --onlyvisible --class pelsetup 2>/dev/null); do
    WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    [ $((WIDTH * HEIGHT)) -gt "$best" ] && best=$((WIDTH * HEIGHT)) wid=$w
  done
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
}

# pel_wiz_press X Y [WHAT COMMAND [ARGS...]]: a click at the page's point
# X,Y, taken by the wizard; with COMMAND, then waits for what it brings
# about (pel_xvfb_click).
pel_wiz_press() {
  local x=$1 y=$2
  shift 2
  pel_xvfb_click $((page_x + x)) $((page_y + y)) "$@"
}

# pel_wiz_other WINDOW: a visible window of the wizard besides WINDOW (a
# box or a dialog over the page); prints the first.
pel_wiz_other() {
  xdotool search --onlyvisible --class pelsetup 2>/dev/null | grep -vxm1 -- "$1"
}

# pel_wiz_expect PICTURE WHAT: waits until the page on the screen equals
# PICTURE; otherwise fails with WHAT.
pel_wiz_expect() {
  pel_xvfb_expect "1024x600+$page_x+$page_y" "$1" "$2"
}

# pel_wiz_last_frame FOLDER [SIZE]: the last frame of SIZE (a whole page,
# 1024x600, unless given) that a headless run drew into FOLDER.
pel_wiz_last_frame() {
  local f
  for f in $(ls -r "$1"/frame-*.png); do
    [ "$(identify -format %wx%h "$f")" = "${2:-1024x600}" ] && { echo "$f"; return; }
  done
}

# pel_wiz_calls NAME: what the stand-in of program NAME was asked, without
# the ends of calls and the Terminate that comes only when a wizard ends by
# itself.
pel_wiz_calls() { grep -v ' end=' "$work/$1/standin.calls" | grep -v '^Terminate'; }

# pel_wiz_unstamped LOG [folders]: the log without its time stamps; with
# "folders" also with the runs' own program folders as PROGRAM.
pel_wiz_unstamped() {
  if [ "${2:-}" = folders ]; then
    sed -E -e 's|[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}|STAMP|' -e "s|$work/[a-z]+-(headless\|gtk)/|PROGRAM/|g" "$1"
  else
    sed -E 's|[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}|STAMP|' "$1"
  fi
}

# pel_wiz_same_log HEADLESS GTK [folders]: the gtk run's log is the
# headless run's as far as it goes.
pel_wiz_same_log() {
  pel_wiz_unstamped "$2" "${3:-}" >"$work/gtk.log"
  pel_wiz_unstamped "$1" "${3:-}" | head -n "$(wc -l <"$work/gtk.log")" >"$work/headless.log"
  diff "$work/headless.log" "$work/gtk.log" >"$work/log.diff"
}
