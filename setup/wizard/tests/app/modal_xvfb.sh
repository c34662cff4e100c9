#!/bin/bash
# Modal windows over wizard pages in a real window under Xvfb through the GTK
# presenter: each names its page to the window system as the window it is
# transient for (xprop's WM_TRANSIENT_FOR, read independently of us), and
# once it is closed the page takes input again. Three kinds of page:
#  - a plain page: the discovery page, with its firewall notice before the
#    search and the not-found box after it; Back then leads to the launcher;
#  - the fax page: a header name with a double quote gives "Incorrect Fax
#    Header Name."; the name mended, Next leads to the confirmation;
#  - a dialog over a page: the community name dialog of the discovery page,
#    opened from the keyboard and cancelled; Back then leads on.
# Usage: modal_xvfb.sh TOP PROBE STANDIN RES XML STANDINDIR. Exit 77 (skipped)
# without Xvfb, xdotool or xprop.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 scripts=$6
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool xprop
pel_xvfb_work pelsetup-modal-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# program NAME FEATURES CONNECTIONS SCRIPT...: a program folder with the
# wizard, a model with those features and connections, and the stand-in
# answering the given script files (and lines on standard input).
program() {
  local at=$work/$1 features=$2 connections=$3
  shift 3
  pel_wiz_program "$(basename "$at")"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=2" "UTIL_LANG_0=1033" "UTIL_LANG_1=1041" "MUTEX_NAME=" "VERSION=2" \
    "[Logging]" "LogEnabled=ON" "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" \
    "SUPPORT_FEATURE=$features" "SUPPORT_CONNECTIONTYPE=$connections" >"$at/pelsetup.ini"
  { echo "Get|Model List|result=1"; for f; do cat "$scripts/$f"; done; cat; } >"$at/standin.script"
}

# run NAME FIRST: the wizard of folder NAME in the GTK window from page
# FIRST (CODE,FLOW); `page` becomes its page window.
run() {
  local at=$work/$1
  PEL_ROOT=$at/root TMPDIR=$at/tmp PEL_UI=gtk PEL_WIZ_FIRST=$2 PEL_WIZ_CODES=$at/codes \
    timeout 120 "$at/pelsetup" >"$at/out.txt" 2>&1 &
  app=$!
  page="" gone=""  # the X server gives ids again
  pel_wait 60 "$app" "the page window of $1" find_page || fail "$1: no page window: $(cat "$at/out.txt")"
}

# find_page [OLD]: `page` becomes the program's visible 1024 x 600 window
# (another than OLD).
find_page() {
  local w
  for w in $(xdotool search --onlyvisible --class pelsetup 2>/dev/null); do
    [ "$w" = "${1:-}" ] && continue
    # A page is transient for nothing; a dialog over it may be as large.
    xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' && continue
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1024x600' && { page=$w; return 0; }
  done
  return 1
}

# next_page WHAT: waits for the page that follows the one shown.
next_page() {
  local old=$page
  pel_wait 60 "$app" "$1" find_page "$old" || fail "$1: no new page window"
  xdotool windowfocus --sync "$page" || fail "$1: cannot focus the page"
}

# Visible windows of the program other than its page (a box, a dialog)
# and the boxes already closed.
gone=""
# Pop-ups (a tooltip, a dropped list) are no such windows.
others() {
  local w
  for w in $(xdotool search --onlyvisible --class pelsetup 2>/dev/null); do
    [ "$w" = "$page" ] && continue
    case " $gone " in *" $w "*) continue ;; esac
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_COMBO && continue
    echo "$w"
  done
  return 0
}
one_other() { [ "$(others | wc -l)" -ge 1 ]; }
box_gone() { ! xdotool search --onlyvisible --class pelsetup 2>/dev/null | grep -qx "$box"; }

# modal WHAT: waits for a window over the page and checks it is transient
# for the page; `box` becomes it.
modal() {
  pel_wait 60 "$app" "$1" one_other || {
    [ -n "${PEL_XVFB_KEEP:-}" ] && pel_xvfb_screen root "$PEL_XVFB_KEEP/$(basename "$work")-screen.png"
    fail "$1: no window over the page: $(cat "$work"/*/out.txt)"
  }
  box=$(others | head -n1)
  local hint
  hint=$(xprop -id "$box" WM_TRANSIENT_FOR 2>&1)
  local want
  want=$(printf '0x%x' "$page")
  case "$hint" in
    *"window id # $want") ;;
    *) fail "$1: the window over the page is not transient for it (page $want): $hint" ;;
  esac
}

# closed WHAT: the window over the page has gone.
closed() {
  pel_wait 60 "$app" "$1 closed" box_gone || {
    [ -n "${PEL_XVFB_KEEP:-}" ] && pel_xvfb_screen root "$PEL_XVFB_KEEP/$(basename "$work")-screen.png"
    fail "$1: the window stays"
  }
  gone="$gone $box"
}

# reached NAME CODE WHAT: the wizard of NAME opened page CODE (the page took
# the input that leads there).
reached() {
  pel_wait 60 "$app" "$3" grep -qx "$2" "$work/$1/codes" ||
    fail "$3: page $2 never came: $(tr '\n' ' ' <"$work/$1/codes"); $(cat "$work/$1/out.txt")"
}

# box_ok [X]: the message box's OK in page points: the box lies on the
# page's band 150 pixels down, its button 80 pixels above its bottom, at the
# right for a box of type 0 (at X for the others).
box_ok() { pel_wiz_press "${1:-795}" 385; }

pel_xvfb_start 1280x800

# A plain page: the discovery page of the network road, first visit.
program plain IP NET <<<"EnumTarget|*|result=0"
run plain 39,0
modal "the firewall notice"
box_ok
closed "the firewall notice"
modal "the not-found box"
box_ok
closed "the not-found box"
pel_wiz_press 78 170   # Back
reached plain 16 "Back on the discovery page after its boxes"
pel_xvfb_stop

# The fax page, over USB: the telephone-line page's Next, then a header name
# the printer cannot take.
program fax IP,Wireless,FAX USB usb_one_device.script fax_lists.script fax_settings_read.script <<<'Set|*|result=1'
run fax 35,11
pel_wiz_press 820 500  # Next on the telephone-line page
reached fax 32 "the fax settings page"
next_page "the fax settings page"
pel_wiz_press 435 413  # into the header name
xdotool key --clearmodifiers End type '"'
pel_wiz_press 820 500  # Next
modal "Incorrect Fax Header Name."
box_ok 655
closed "Incorrect Fax Header Name."
xdotool key --clearmodifiers End BackSpace
pel_wiz_press 820 500  # Next, the name mended
reached fax 33 "Next on the fax page after its box"
pel_xvfb_stop

# A dialog over a page: the community name dialog, from the Install button
# by Tab to its link (Back, the empty list passed over, Refresh, the second
# add-printer link, the community link) and Enter; then Cancel.
program dialog IP NET <<<"EnumTarget|*|result=0"
run dialog 39,8
modal "the not-found box of the dialog's page"
box_ok
closed "the not-found box of the dialog's page"
xdotool windowfocus --sync "$page" || fail "cannot focus the page"
xdotool key --clearmodifiers Tab Tab Tab Tab
xdotool key --clearmodifiers Return
modal "the community name dialog"
xdotool key --clearmodifiers Escape
closed "the community name dialog"
pel_wiz_press 78 170   # Back
reached dialog 16 "Back on the discovery page after the dialog"
pel_xvfb_stop
echo "modal windows under Xvfb are transient for their pages and give them back their input"
