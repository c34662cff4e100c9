#!/bin/bash
# The destination-folder page in a real window under Xvfb through the GTK
# presenter: xdotool expands two levels of the folder tree, selects a folder
# and presses Apply, and the software page then shows that folder. A headless
# run with the same presses at the same window points is the reference: the
# screen equals its pictures of the page after the selection and of the
# software page, the same pages are seen and the log is the same.
# Each run has its own mount namespace with a fresh tmpfs on /opt (the page's
# first folder), so the tree it shows there is the test's own.
# Usage: destination_xvfb.sh TOP PROBE STANDIN RES XML. Exit 77 (skipped)
# without Xvfb, xdotool, ImageMagick, the GTK presenter or a mount namespace.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import compare identify unshare
[ -e "$(dirname "$probe")/pelpresent_gtk.so" ] || { echo "the GTK presenter is not built: skipped"; exit 77; }
unshare -rm true 2>/dev/null || { echo "no mount namespace for this user: skipped"; exit 77; }
pel_xvfb_work pelsetup-destination-xvfb
unset PEL_UI
export PEL_FAKE_TIME=1700000000 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# program NAME: a program folder of its own with the wizard, its files and
# the stand-in as the plug-in.
program() {
  local at=$work/$1
  pel_wiz_program "$1"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=1" "UTIL_LANG_0=1033" "MUTEX_NAME=" "VERSION=2" "[Logging]" "LogEnabled=ON" \
    "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" >"$at/pelsetup.ini"
  echo "Get|Model List|result=1" >"$at/standin.script"
}
# opened NAME (in a subshell, which it becomes): the wizard of program NAME
# on the destination-folder page, in a namespace whose /opt holds two
# folders, one with two levels below it.
opened() {
  local at=$work/$1
  PEL_ROOT=$at/root TMPDIR=$at/tmp PEL_WIZ_FIRST=23,0 exec timeout 60 unshare -rm sh -c \
    'mount -t tmpfs -o mode=0755 pelopt /opt && mkdir -p /opt/Documents /opt/Software/Printer/Drivers /opt/Software/Viewer &&
     exec "$@"' sh "$at/pelsetup"
}

# Window points: the button of Software, the button of Printer below it,
# the label of Drivers below that; then Apply.
tree="87 257|106 274|175 291"
apply="460 440"
steps="wait"
IFS='|' read -ra at <<<"$tree"
for p in "${at[@]}"; do steps="$steps;down $p;up $p;wait;wait"; done

# Headless: once as the page shows, once up to the selection and once on
# through Apply.
program shown
(PEL_UI="png:$work/shown/png" PEL_WIZ_SCRIPT="wait" opened shown) >"$work/shown/out.txt" 2>&1 ||
  fail "headless: $(cat "$work/shown/out.txt")"
first=$(pel_wiz_last_frame "$work/shown/png" 634x475)
[ -n "$first" ] || fail "headless: the page was not drawn"
program selected
(PEL_UI="png:$work/selected/png" PEL_WIZ_SCRIPT="$steps" opened selected) >"$work/selected/out.txt" 2>&1 ||
  fail "headless: $(cat "$work/selected/out.txt")"
picked=$(pel_wiz_last_frame "$work/selected/png" 634x475)
[ -n "$picked" ] || fail "headless: the page was not drawn"
program headless
h=$work/headless
(PEL_UI="png:$h/png" PEL_WIZ_SEEN=$h/seen PEL_WIZ_SCRIPT="$steps;down $apply;up $apply;wait;wait" opened headless) \
  >"$h/out.txt" 2>&1 || fail "headless: $(cat "$h/out.txt")"
software=$(pel_wiz_last_frame "$h/png" 1024x600)
[ -n "$software" ] || fail "headless: Apply did not lead to the software page: $(cat "$h/seen")"
# The chosen folder reached the software page.
[ "$(grep -c '^page ' "$h/seen")" = 2 ] || fail "headless: pages seen: $(cat "$h/seen")"
grep -q "refused the folder" "$h/log/pelsetupx.log" && fail "headless: the folder was refused"

# The software page opens where the folder page stood: room for it on the screen.
pel_xvfb_start 1600x1000
program gtk
g=$work/gtk
(PEL_UI=gtk opened gtk) >"$g/out.txt" 2>&1 &
app=$!
pel_wiz_window "$g/out.txt"
# screen X Y SIZE PICTURE: the screen at X,Y shows the picture (GTK draws on
# its own clock, so it is looked at again until it does).
screen() { pel_xvfb_expect "$3+$1+$2" "$4" "the screen at $1,$2"; }
# software_page: `wid` becomes the wizard's window of the software page's size.
software_page() {
  local w
  for w in $(xdotool search --onlyvisible --class pelsetup 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 1024 ] && { wid=$w; return 0; }
  done
  return 1
}
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 634 ] && [ "$HEIGHT" = 475 ] || fail "the page window is ${WIDTH}x$HEIGHT"
x0=$X y0=$Y
# The tree is filled and the first folder chosen a second after the page shows.
screen "$x0" "$y0" 634x475 "$first"
for p in "${at[@]}"; do
  set -- $p
  pel_xvfb_click $((x0 + $1)) $((y0 + $2))
done
screen "$x0" "$y0" 634x475 "$picked"
set -- $apply
xdotool mousemove --sync $((x0 + $1)) $((y0 + $2)) click 1 || fail "Apply"
wid=""
pel_wait 60 "$app" "the software page" software_page || fail "Apply did not lead to the software page: $(cat "$g/out.txt")"
screen "$X" "$Y" 1024x600 "$software"
pel_xvfb_stop
pel_wiz_same_log "$h/log/pelsetupx.log" "$g/log/pelsetupx.log" || fail "the log differs: $(cat "$work/log.diff")"
echo "the destination-folder page under Xvfb equals the headless one"
