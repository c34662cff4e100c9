#!/bin/bash
# Every page of the wizard on a 1280 x 800 Xvfb screen through the GTK
# presenter, in English and Japanese, each opened as the first page against
# the scripted stand-in. For each page: it stands whole on the screen; its
# title and every text of a button, box, link or label fit their control in
# the control's own font (the probe's layout lines, measured by the graphics
# layer); the links, check boxes and radio buttons carry the font heights
# the pages give them and show their labels on the screen as high as their
# font draws them (ImageMagick's trim of the screenshot against the ink of
# the same text drawn alone).
# Usage: looks_xvfb.sh TOP PROBE STANDIN RES XML [SHOTS]: with SHOTS the
# screenshots stay there as LANGUAGE-CODE.png. Exit 77 (skipped) without
# Xvfb, xdotool or ImageMagick.
set -u
top=$1 probe=$2 standin=$3 res=$4 xml=$5 shots=${6:-}
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
# shellcheck source=wizard_xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/wizard_xvfb.sh"
pel_xvfb_tools Xvfb xdotool import convert
pel_xvfb_work pelsetup-looks-xvfb
unset PEL_UI
# The real clock: the probe writes the layout on a timer.
export LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
[ -n "$shots" ] && mkdir -p "$shots"

# Pages by code with the road (flow) they belong to: the configuration
# roads' pages open in theirs, the others in the installation's.
pages=${PEL_LOOKS_PAGES:-"3 4 5 6 7 8 9 10 11,12 12,10 13 14,10 15,10 16 17 18,10 19,10 20 21 22 23 24,12 25,12 26,12 27,12 28,10
29,10 30,10 31,10 32,11 33,10 34,10 35,11 36,10 37,10 38,12 39 40 41 42 43 44 45 46 47 48 49 50 52 53 54 55 56 57 58"}
# The heights the pages give their links, check boxes and radio buttons.
label_heights="19 23"

program() {
  local at=$work/$1
  pel_wiz_program "$1"
  printf '%s\n' "[General Setting]" "SUPPORT_MANUFACTURER=PEL" "SUPPORT_NUM=1" "SUPPORT_0=Wide 7905" \
    "SUPPORT_UTIL_LANG_NUM=2" "UTIL_LANG_0=1033" "UTIL_LANG_1=1041" "MUTEX_NAME=" "VERSION=2" \
    "[Logging]" "LogEnabled=ON" "LogFile=log\\pelsetupx.log" "[Wide 7905]" "PDL=TIFF" "SupportUSB=ON" >"$at/pelsetup.ini"
  {
    echo "Get|Model List|result=1"
    echo "EnumTarget|*|result=1"
    echo "GetFirstTarget|*|answer=<root><device><model>PEL Wide 7905</model><mac><string>aa</string></mac><ip><string>10.0.0.5</string></ip></device></root>"
  } >"$at/standin.script"
}

problems=$work/problems
: >"$problems"
problem() { echo "$*" >>"$problems"; }

# check_page LANGUAGE CODE SHOT: the page's layout against its screenshot.
check_page() {
  local lang=$1 code=$2 shot=$3 X="" Y WIDTH HEIGHT SCREEN WINDOW covered=""
  eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
  # Gone between its layout and its look: it ended by itself, as a page
  # that ends before its layout does.
  [ -n "$X" ] || { ended="$ended $lang-$code"; return 1; }
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 800 ] ||
    problem "$lang $code: the page (${WIDTH}x$HEIGHT at $X,$Y) runs off the screen"
  # A box over the page (a notice its start shows) hides what lies below.
  [ -n "$(pel_wiz_other "$wid")" ] && covered=yes
  local c id cls left top w h lf fit nw nh line ink text face
  while IFS=$'\t' read -r c id cls left top w h lf fit nw nh line ink text face; do
    if [ "$id" = page ]; then
      # The title's need (fields 5 and 6) against its band (7 and 8).
      if [ -n "$top" ] && ! { [ "$top" -le "$h" ] && [ "$w" -le "$lf" ]; }; then
        problem "$lang $code: the title needs ${top}x$w of ${h}x$lf"
      fi
      continue
    fi
    # The blank below the last line's letters (a fifth of a line) may go.
    [ "$nw" -le "$w" ] && [ "$nh" -le $((h + line / 5)) ] ||
      problem "$lang $code: $cls $id \"$text\" needs ${nw}x$nh of ${w}x$h in $face $lf"
    case $cls in SysLink | Button+mark) ;; *) continue ;; esac
    [[ " $label_heights " == *" $lf "* ]] || problem "$lang $code: $cls $id \"$text\" has a font of $lf, not one of $label_heights"
    # One line of label in sight: its ink on the screen as high as the font
    # draws it, within two rows (a link's underline adds some, the rows and
    # columns a focus rectangle takes are left out and may cut some); the
    # default font the labels fell back to drew a third less.
    [ -z "$covered" ] && [ "$nh" -le "$line" ] && [ "$nw" -le "$w" ] || continue
    local x=$((left + 1)) y=$((top + 1)) width=$((nw - 2))
    [ "$cls" = Button+mark ] && x=$((left + 17)) y=$((top + (h - line) / 2 + 1)) width=$((nw - 17))
    local seen
    seen=$(convert "$shot" -crop "${width}x$((line - 2))+$((X + x))+$((Y + y))" +repage -fuzz 20% -trim -format %h info: 2>/dev/null)
    [ -n "$seen" ] && [ "$seen" -ge $((ink - 2)) ] && [ "$seen" -le $((ink + 2)) ] ||
      problem "$lang $code: $cls $id \"$text\" shows ${seen:-no} rows of ink where its font draws $ink"
  done <"$work/layout"
  return 0
}

program run
at=$work/run
pel_xvfb_start 1280x800
shown=0 ended=""
for locale in en_US.UTF-8 ja_JP.UTF-8; do
  lang=${locale%%_*}
  for page in $pages; do
    code=${page%%,*}
    rm -rf "$at/root" "$at/tmp" "$at/log" "$work/layout"
    mkdir -p "$at/root" "$at/tmp"
    PEL_ROOT=$at/root TMPDIR=$at/tmp LC_ALL=$locale PEL_UI=gtk PEL_WIZ_FIRST=$page PEL_WIZ_LAYOUT=$work/layout \
      timeout 60 "$at/pelsetup" >"$work/out" 2>&1 &
    app=$!
    # A page that ends by itself (its road needs what a first page lacks)
    # is named, not looked at.
    if ! pel_wait 60 "$app" "the layout of page $code" test -s "$work/layout"; then
      ended="$ended $lang-$code"
      pel_xvfb_stop
      continue
    fi
    pel_wiz_window "$work/out" "$lang $code"
    pel_xvfb_taken "page $code"
    shot=$work/screen.png
    pel_xvfb_screen root "$shot" || fail "$lang $code: no screenshot"
    # The layout as the screenshot shows it.
    pel_xvfb_taken "page $code"
    check_page "$lang" "$code" "$shot" || { pel_xvfb_stop; continue; }
    [ -n "$shots" ] && cp "$shot" "$shots/$lang-$code.png"
    shown=$((shown + 1))
    pel_xvfb_stop
  done
done
[ -s "$problems" ] && fail "$(wc -l <"$problems") problems on $shown pages:"$'\n'"$(cat "$problems")"
echo "$shown pages in English and Japanese fit the screen and their texts their controls${ended:+; ended by themselves:$ended}"
