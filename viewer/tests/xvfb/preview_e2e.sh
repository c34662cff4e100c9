#!/usr/bin/env bash
# A job printed with the preview switch on, end to end under Xvfb: pelprint
# through the real driver starts pelview from the driver folder, xdotool
# answers its window, socat on a loopback port plays the printer. The job is
# a multi-page TIFF, or with "container" written as the two-plane MMR
# container (flag item 1326), which the viewer converts before showing it.
#   print: Ctrl+P prints; the printer gets the same bytes as without preview.
#   quit:  View / Exit preview drops the job; nothing is sent, nothing left
#          in the per-user temporary folder, and pelprint fails saying so.
# In both the viewer must have shown the job: no message box was needed.
# Exits 77 (skipped) when Xvfb, xdotool or socat is missing. INSTALLED is
# what preview_driver.sh made (ctest's fixture, once for all the entries);
# without it the driver is installed here first.
#
#   [LANG=ja_JP.UTF-8|C.UTF-8] preview_e2e.sh TOP BIN print|quit [tiff|container [INSTALLED]]
set -euo pipefail
top=$1 bin=$2 mode=$3 form=${4:-tiff} installed=${5:-}
# The viewer speaks the language LANG names, Japanese or else English, with
# or without that locale installed: its window is found by the title in
# that language, and the menu is answered by the mnemonics both share.
unset LC_ALL LC_MESSAGES
export LANG=${LANG:-C.UTF-8}
case $LANG in
  ja*) title="出力プレビュー" ;;
  *) title="Print Preview" ;;
esac
for tool in Xvfb xdotool socat ss /usr/bin/python3; do
  command -v "$tool" > /dev/null || { echo "$tool is missing: skipped"; exit 77; }
done

# The shared start of the server; this script keeps its own clean-up and fail.
# shellcheck source=../../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/pelview-e2e-XXXXXX")
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  [ -n "${PELVIEW_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "preview_e2e ($mode): $*" >&2
  [ -f "$work/pelprint.log" ] && cat "$work/pelprint.log" >&2
  exit 1
}

if [ -z "$installed" ]; then
  installed=$work/installed
  bash "$top/viewer/tests/xvfb/preview_driver.sh" "$top" "$bin" "$installed" > /dev/null
fi
[ -d "$installed/root/spool/drivers" ] || fail "no driver installed in $installed"
# A spooler root of this entry's own with the driver installed: the driver's
# files are linked (the spooler replaces a driver's folder, never writes into
# it), the machine's state is copied.
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/out"
cp -al "$installed/root/." "$PEL_ROOT/"
find "$PEL_ROOT" -type f ! -path "$PEL_ROOT/spool/drivers/*" -exec sh -c \
  'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +

pel_xvfb_start 1024x768
pids+=("$xvfb")
# The installed viewer finds the window layer and the platform in the build.
export PEL_UI=gtk LD_LIBRARY_PATH=$bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# listen NAME: a printer on a free loopback port writing to out/NAME.prn.
listen() {
  local port
  port=$(free_port)
  socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$work/out/$1.prn,creat,trunc" &
  pids+=($!)
  listener=$!
  pel_wait_port 60 "$listener" "$port" || fail "socat does not listen on $port"
  "$bin/pelspool" add-port "$1_PORT" "127.0.0.1:$port" --timeout 20
}

preview_window() {
  local w
  w=$(xdotool search --onlyvisible --name "^$title\$" 2> /dev/null | head -n 1) || true
  [ -n "$w" ] && echo "$w"
}
# answered: pelprint has ended, once more given the answer and a second.
answered() {
  kill -0 "$printer" 2> /dev/null || return 0
  if [ "$mode" = print ]; then
    xdotool key Escape Escape ctrl+p
  else
    xdotool key Escape Escape alt+v x
  fi
  timeout 1 tail --pid="$printer" -f /dev/null || true
  ! kill -0 "$printer" 2> /dev/null
}

# job FORM: one job of FORM (tiff or container) printed with preview.
job() {
  local form=$1 items=() wid printer left
  [ "$form" = container ] && items=(1326=1)
  # The same job without preview, for the bytes to compare with.
  if [ "$mode" = print ]; then
    listen "plain_$form"
    "$bin/pelspool" add-printer "Plain-$form" --driver "PEL Wide 7905" --port "plain_${form}_PORT"
    "$bin/peldevmode" "Plain-$form" "$work/devmode.bin" "${items[@]}"
    "$bin/pelspool" add-printer "Plain-$form" --driver "PEL Wide 7905" --port "plain_${form}_PORT" --devmode "$work/devmode.bin"
    "$bin/pelprint" --printer "Plain-$form" "$top/examples/demo.pgs"
    wait "$listener" || true
    [ -s "$work/out/plain_$form.prn" ] || fail "the printer without preview got nothing"
  fi

  listen "preview_$form"
  # The printer's default device mode with the preview switch, flag item 1307, on.
  "$bin/pelspool" add-printer "Preview-$form" --driver "PEL Wide 7905" --port "preview_${form}_PORT"
  "$bin/peldevmode" "Preview-$form" "$work/devmode.bin" 1307=1 "${items[@]}"
  "$bin/pelspool" add-printer "Preview-$form" --driver "PEL Wide 7905" --port "preview_${form}_PORT" --devmode "$work/devmode.bin"

  "$bin/pelprint" --printer "Preview-$form" "$top/examples/demo.pgs" > "$work/pelprint.log" 2>&1 &
  printer=$!
  pids+=("$printer")
  # The window is waited for while the job is running (the print waits for
  # the preview): under a loaded machine no fixed wait is long enough.
  pel_wait 300 "$printer" "the preview window" preview_window || fail "no preview window: $(cat "$work/pelprint.log")"
  wid=$(preview_window)
  # Keys go to the focused window: GTK ignores events sent to a window directly.
  xdotool windowactivate --sync "$wid" 2> /dev/null || xdotool windowfocus --sync "$wid"
  # Keys that come before the window's loop reads input are lost: the
  # answer is given again until pelprint ends (each try starts from a closed
  # menu). Exit is chosen by its mnemonic: 表示(&V), then 出力プレビューの終了(&X),
  # or &View, then E&xit Preview.
  pel_wait 60 - "pelprint to end after the answer" answered || fail "pelprint did not end"
  if [ "$mode" = print ]; then
    wait "$printer" || { cat "$work/pelprint.log" >&2; fail "pelprint failed"; }
  else
    # A job the user dropped was not printed, and pelprint says so.
    status=0
    wait "$printer" || status=$?
    [ "$status" = 1 ] || fail "pelprint ended with $status for the dropped job"
    grep -q "was dropped" "$work/pelprint.log" || fail "pelprint did not say the job was dropped"
  fi
  # A job the viewer could not show ends with a message box (and exit 0).
  left=$(find "$TMPDIR" -name msgbox.log -size +0 -exec cat {} +)
  [ -z "$left" ] || fail "the viewer did not show the $form job: $left"

  if [ "$mode" = print ]; then
    wait "$listener" || true
    cmp "$work/out/plain_$form.prn" "$work/out/preview_$form.prn" || fail "the previewed $form job differs from the plain one"
    if [ "$form" = container ]; then
      grep -aq "ENTER LANGUAGE = TZMMR" "$work/out/preview_$form.prn" || fail "the job is not a container job"
    fi
  else
    kill "$listener" 2> /dev/null || true
    wait "$listener" 2> /dev/null || true
    [ ! -s "$work/out/preview_$form.prn" ] || fail "the dropped $form job reached the printer"
    # The viewer's placement file stays, as does the platform's message-box log.
    left=$(find "$TMPDIR" -type f ! -name Vellgdi.ini ! -name msgbox.log | sed -n 1,5p)
    [ -z "$left" ] || fail "files left in the temporary folder: $left"
  fi
  echo "preview_e2e ($mode, $form, $LANG): ok"
}

job "$form"
