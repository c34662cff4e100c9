#!/usr/bin/env bash
# Runs every fenced sh block of the README's "Using it" sections, in order,
# as a user would on the build: in a folder where build/ is this build and
# the source tree's folders are beside it, on a fresh state root of its own.
# A block whose first line is "# opens a window" runs under Xvfb with
# DISPLAY set and PEL_UI unset; it passes when its window is shown, and is
# ended then (PEL_README_SHOTS=DIR keeps a screenshot of each such window).
#   readme_commands.sh SOURCE BUILD
set -uo pipefail
top=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
# shellcheck source=../../scripts/xvfb_setup.sh
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb xdotool import socat ss
pel_xvfb_work pel-readme
unset LD_LIBRARY_PATH PEL_UI DISPLAY
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR" "$work/here" "$work/blocks"
for entry in "$top"/*; do
  [ "$(basename "$entry")" = build ] || ln -s "$entry" "$work/here/$(basename "$entry")"
done
ln -s "$build" "$work/here/build"

# The blocks, one file each: between "## Using it" and the next "## ".
/usr/bin/python3 - "$top/README.md" "$work/blocks" << 'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
start = text.index("\n## Using it\n")
end = text.find("\n## ", start + 1)
section = text[start:end if end > 0 else len(text)]
blocks = re.findall(r"\n```sh\n(.*?)\n```", section, re.S)
if not blocks:
    sys.exit("no sh blocks in the Using it sections")
for n, block in enumerate(blocks, 1):
    open("%s/%02d.sh" % (sys.argv[2], n), "w").write(block + "\n")
PY
[ -e "$work/blocks/01.sh" ] || fail "the README's Using it sections have no commands"

failed=0
for block in "$work"/blocks/*.sh; do
  n=$(basename "$block" .sh)
  echo "== block $n: $(grep -v '^#' "$block" | head -n1)"
  if head -n1 "$block" | grep -q "^# opens a window"; then
    [ -n "$xvfb" ] || pel_xvfb_start 1280x1024
    (cd "$work/here" && exec setsid bash -e "$block" > "$work/$n.log" 2>&1) &
    app=$!
    shown=
    pel_wait 120 "$app" "a window of block $n" pel_xvfb_find --onlyvisible --class '.' > /dev/null && shown=1
    if [ -n "$shown" ] && [ -n "${PEL_README_SHOTS:-}" ]; then
      # The window after its first paint, alone.
      sleep 3
      id=$(xdotool search --onlyvisible --class '.' 2> /dev/null | tail -n1)
      import -window "${id:-root}" "$PEL_README_SHOTS/block-$n.png"
    fi
    kill -- "-$app" 2> /dev/null
    wait "$app" 2> /dev/null
    app=
    if [ -z "$shown" ]; then
      echo "FAIL block $n showed no window:"
      sed 's/^/  /' "$work/$n.log" | tail -20
      failed=1
    fi
  else
    status=0
    (cd "$work/here" && unset DISPLAY && timeout 600 bash -e "$block") > "$work/$n.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && grep -q "no network namespace can be made" "$work/$n.log"; then
      echo "  skipped: no network namespace can be made here"
    elif [ "$status" -ne 0 ]; then
      echo "FAIL block $n ended with $status:"
      sed 's/^/  /' "$work/$n.log" | tail -20
      failed=1
    else
      sed 's/^/  /' "$work/$n.log" | tail -4
    fi
  fi
done
exit "$failed"
