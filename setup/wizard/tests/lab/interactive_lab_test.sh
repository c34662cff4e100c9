#!/usr/bin/env bash
# A person's first installation in the lab, through the GTK window under an
# Xvfb started inside the lab's namespace: xdotool presses Driver on the main
# menu, ticks the licence box, chooses the network, waits for the discovery
# page to list the lab's fake printer, presses Install on it and on the
# printer settings page, watches the progress page and, on the finish page,
# presses Print Test Page and Finish. A headless run of the same presses in
# the same lab is the reference: each page on the screen equals that run's
# picture of it, in the same order. The wizard then ends with 0, the
# spooler stand-in holds the printer, the plug-in printed the test page and
# the fake printer got it.
#
#   netlab.sh bash interactive_lab_test.sh BUILD_FOLDER
#
# Exit 77 (skipped) outside the lab, without Xvfb, xdotool or ImageMagick,
# or before the medium is built.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
# shellcheck source=../../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import compare identify convert
[ -x "$build/medium/setup/pelsetup" ] || { echo "interactive_lab_test: build the pelmedium target" >&2; exit 77; }
[ -x "$bin/pelsetup_probe" ] || { echo "interactive_lab_test: build pelsetup_probe" >&2; exit 77; }
[ -e "$bin/pelpresent_gtk.so" ] || { echo "interactive_lab_test: no GTK presenter" >&2; exit 77; }
# The test page goes through the platform's print dialog program.
[ -x "$bin/pelprintui" ] && [ -x "$bin/pelprint" ] || { echo "interactive_lab_test: build pelprintui and pelprint" >&2; exit 77; }
# shellcheck source=../../../../scripts/driver_setup.sh
. "$top/scripts/driver_setup.sh"
PEL_LAB_FIXTURE=$here/install.json pel_fake_printer_lab interactive_lab_test wizgtk pelhub.so pelspool
xvfb="" app=""
end() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait "$app" "$xvfb" 2>/dev/null
  pel_fake_printer_lab_end
}
trap end EXIT
export PEL_FAKE_TIME=1700000000 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
export LD_LIBRARY_PATH="$bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
unset PEL_UI
jobs=$work/state/jobs/w7905

# program NAME WIZARD: a medium of its own, with WIZARD as its pelsetup, a
# spooler state and a temporary folder of its own.
program() {
  local at=$work/$1
  mkdir -p "$at/root" "$at/tmp" "$at/png"
  pel_copy_medium "$build/medium" "$at/medium"
  cp "$2" "$at/medium/setup/pelsetup"
  sed -i 's/^LogEnabled=OFF/LogEnabled=ON/' "$at/medium/setup/pelsetup.ini"
}
newjobs() { find "$jobs" -name '*.data' 2>/dev/null | sort; }

# The presses at window points, each with what the page then shows: "next"
# (a later page), "same" (a later picture of the same page), "search" (a
# later page, after the search's wait box, as it stays), "progress" (the
# page just after, which moves on by itself to a later one).
steps=(
  "next 630 370"    # Driver: the licence page
  "same 135 499"    # the licence box ticked
  "next 820 500"    # Next: the connection method page
  "same 130 337"    # the network chosen
  "search 820 500"  # Next: the discovery page lists the fake printer
  "next 820 500"    # Install: the printer settings page
  "progress 820 500" # Install: the progress page, then the finish page
  "same 460 210"    # Print Test Page
  "next 820 500"    # Finish: the main menu again
)
# Then Escape asks whether to leave; the second answer leaves.

# The headless run: the same presses; it waits out the search and the
# install thread as a person does.
program headless "$bin/pelsetup_probe"
h=$work/headless
script="wait"
for s in "${steps[@]}"; do
  read -r kind x y <<<"$s"
  script="$script;down $x $y;up $x $y;wait;wait"
  case $kind in
    search) script="$script;ready;wait" ;;
    progress) script="$script;until 1547;wait" ;;  # the finish page's test-page link
  esac
done
script="$script;key 27;wait;wait;key 39;wait;key 13;wait;wait"
PEL_ROOT=$h/root TMPDIR=$h/tmp PEL_UI=png:$h/png PEL_WIZ_SEEN=$h/seen PEL_WIZ_ROWS=$h/rows PEL_WIZ_SCRIPT="$script" \
  timeout 200 "$h/medium/setup/pelsetup" >"$h/out.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "headless: status $status: $(tail -n 20 "$h/out.txt")"
grep -q "Print Testpage" "$h/medium/setup/log/pelsetupx.log" || fail "headless: no test page asked for: $(cat "$h/seen")"
# The discovery page listed the lab's printer, checked (the GTK run's
# picture of it must equal this run's).
grep -q '^PEL Wide 7905|.*|x$' "$h/rows" || fail "headless: the discovery page did not list the fake printer: $(cat "$h/rows" 2>&1)"
headless_jobs=$(newjobs)

# The headless pictures of the whole page, each with a signature of its
# pixels and its page (the page's title band); the search's wait box is a
# window of its own.
frames=() sigs=() pages=() box=-1 page=-1 band=""
for f in "$h/png"/frame-*.png; do
  read -r size sig <<<"$(identify -format '%wx%h %#' "$f")"
  if [ "$size" != 1024x600 ]; then
    [ "$box" -ge 0 ] || box=${#frames[@]}
    continue
  fi
  b=$(convert "$f" -crop 600x50+0+150 +repage -format '%#' info:)
  [ "$b" = "$band" ] || { page=$((page + 1)); band=$b; }
  frames+=("$f") sigs+=("$sig") pages+=("$page")
done
[ "${#frames[@]}" -gt 0 ] && [ "$box" -ge 0 ] || fail "headless: no pages or no search drawn"

# The GTK run.
pel_xvfb_start 1280x800
program gtk "$build/medium/setup/pelsetup"
g=$work/gtk
PEL_ROOT=$g/root TMPDIR=$g/tmp PEL_UI=gtk "$g/medium/setup/pelsetup" >"$g/out.txt" 2>&1 &
app=$!
pel_xvfb_window --onlyvisible --class pelsetup || fail "no page window: $(cat "$g/out.txt")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the page"

# shown KIND: waits until the screen equals a headless picture after the
# last one matched, of a page KIND asks for; `at` becomes its index.
at=-1
# shown_now KIND WANT_PAGE: one look at the screen for shown; `previous` is
# the picture's signature the look before.
shown_now() {
  local kind=$1 want_page=$2 i sig
  pel_xvfb_screen "1024x600+128+100" "$work/screen.png" || fail "import"
  sig=$(identify -format '%#' "$work/screen.png")
  for ((i = at + 1; i < ${#frames[@]}; i++)); do
    [ "${sigs[$i]}" = "$sig" ] || continue
    case $kind in
      first) ;;
      same) [ "${pages[$i]}" = "$want_page" ] || continue ;;
      # A press may first show the pressed control, a page of its own here.
      next) [ "${pages[$i]}" -gt "$want_page" ] && [ "${pages[$i]}" -le $((want_page + 2)) ] || continue ;;
      progress) [ "${pages[$i]}" = $((want_page + 1)) ] || continue ;;
      search) [ "${pages[$i]}" -gt "$want_page" ] && [ "$i" -ge "$box" ] && [ "$sig" = "$previous" ] || continue ;;
    esac
    # An independent comparison of the two pictures.
    [ "$(compare -metric AE "${frames[$i]}" "$work/screen.png" null: 2>&1)" = 0 ] || continue
    at=$i
    return 0
  done
  previous=$sig
  return 1
}
shown() {
  local want_page=${pages[0]}
  [ "$at" -ge 0 ] && want_page=${pages[$at]}
  previous=""
  pel_wait 60 "$app" "a headless picture ($1)" shown_now "$1" "$want_page" && return 0
  [ -n "${PEL_XVFB_KEEP:-}" ] && cp -r "$work/screen.png" "$h/png" "$PEL_XVFB_KEEP/"
  fail "the screen equals no headless picture ($1) after $(basename "${frames[$at]:-none}"): $(tail -n 5 "$g/out.txt")"
}

shown first
echo "first: $(basename "${frames[$at]}")"
for s in "${steps[@]}"; do
  read -r kind x y <<<"$s"
  xdotool mousemove --sync $((128 + x)) $((100 + y)) click 1 || fail "press at $x,$y"
  shown "$kind"
  echo "$kind $x $y: $(basename "${frames[$at]}")"
  if [ "$kind" = progress ]; then
    shown next
    echo "finish: $(basename "${frames[$at]}")"
  fi
done
xdotool key Escape || fail "Escape"
asked() { [ "$(xdotool search --onlyvisible --class pelsetup 2>/dev/null | wc -l)" -ge 2 ]; }
pel_wait 60 "$app" "the question on Escape" asked || fail "no question on Escape"
xdotool key Right Return || fail "the answer"
ended() { ! kill -0 "$app" 2>/dev/null; }
pel_wait 120 - "the wizard to end" ended || fail "the wizard did not end after the answer"
wait "$app"
status=$?
app=""
[ "$status" = 0 ] || fail "the wizard's status is $status: $(tail -n 20 "$g/out.txt")"

log=$g/medium/setup/log/pelsetupx.log
grep -q "Value of theApp.m_flowInstall is:  INSTALL_ETHERNET" "$log" || fail "no installation ran"
line=$(PEL_ROOT=$g/root "$bin/pelspool" list printers | awk -F'\t' '$2 == "PEL Wide 7905"')
[ -n "$line" ] && [ "$(wc -l <<<"$line")" = 1 ] || fail "not one printer of the model: $(PEL_ROOT=$g/root "$bin/pelspool" list printers)"
echo "printer: $line"
# The plug-in was asked for the test page, and said it did it.
awk '/<title>Print Testpage<\/title>/ { asked = 1; next } asked && /Action end/ { print; exit }' "$log" |
  grep -q "return value is TRUE" || fail "the plug-in did not print the test page: $(grep -A3 'Print Testpage' "$log" | cut -c1-200)"
# The test page reached the fake printer: a job the headless run did not send.
got=""
test_page() { got=$(comm -13 <(echo "$headless_jobs") <(newjobs)); [ -n "$got" ]; }
pel_wait 30 "$lab" "the test page's job" test_page
[ -n "$got" ] || fail "the fake printer got no test page: $(tail -n 5 "$g/out.txt")"
echo "the interactive installation under Xvfb equals the headless one and printed the test page"
