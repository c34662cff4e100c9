#!/usr/bin/env bash
# The installation medium and a setup disk written from it, each copied to a
# folder of their own away from the build and run on a fresh root with a
# clean environment (env -i: no LD_LIBRARY_PATH, no PATH of the build):
# every program finds its libraries relative to itself. From the copied
# medium: uplift and diskwright answer as programs (no loader failure,
# 127), the preview in a driver package answers too. A disk written from that medium (by the headless writer)
# and copied again: its "setup" installs the driver and the printer on a
# fresh root, and the preview in the installed driver folder runs.
#   bash tools/diskmaker/tests/medium_relocated.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
bin=$build/bin
for f in pellu pelspool peldevmode diskwright_script; do
  [ -e "$bin/$f" ] || { echo "medium_relocated: $f is not built: skipped"; exit 77; }
done
[ -e "$build/medium/diskwright" ] && [ -e "$build/medium/uplift" ] ||
  { echo "medium_relocated: the installation medium is not built (pelmedium): skipped"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pel-relocated-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "medium_relocated: $*" >&2
  exit 1
}
mkdir -p "$work/tmp" "$work/a/root" "$work/b/root" "$work/c/root"
# clean ROOT PROGRAM ARGS...: the program alone, as a user's shell without
# the build would start it (the leak check is the sanitizer build's, not
# the program's answer).
clean() {
  local root=$1
  shift
  env -i PATH=/usr/bin:/bin HOME="$work" TMPDIR="$work/tmp" PEL_ROOT="$root" PEL_UI=none \
    ASAN_OPTIONS=detect_leaks=0 "$@"
}
# answers WHAT STATUS OUTPUT TEXT: the program ran (the loader did not end it)
# and said TEXT.
answers() {
  [ "$2" != 127 ] || fail "$1 did not start: $3"
  grep -qF -- "$4" <<< "$3" || fail "$1 ended with $2 without \"$4\": $3"
}

cp -a "$build/medium" "$work/medium"
for row in "uplift|No printer driver this program upgrades is installed" \
  "diskwright|No printer of a model this program supports is installed" \
  "drivers/PW7905/amd64/pelview|no display to show the preview on"; do
  command=${row%%|*} text=${row#*|}
  status=0
  # shellcheck disable=SC2086
  out=$(clean "$work/c/root" $work/medium/$command 2>&1) || status=$?
  answers "the medium's $command" "$status" "$out" "$text"
done

# Root A: the driver from the copied medium and a printer, the disk written.
(
  export PEL_ROOT=$work/a/root TMPDIR=$work/tmp LD_LIBRARY_PATH=$bin
  "$bin/pellu" install "$work/medium" "PEL Wide 7905" > /dev/null
  "$bin/pelspool" add-port IP_127.0.0.1 127.0.0.1:9100 > /dev/null
  "$bin/pelspool" add-printer "PEL A" --driver "PEL Wide 7905" --port IP_127.0.0.1
  "$bin/diskwright_script" "$work/medium" "PEL A" IP_127.0.0.1 "$work/written" > "$work/diskwright.log" 2>&1
) || fail "no disk was written: $(cat "$work/diskwright.log" 2> /dev/null)"
cp -a "$work/written" "$work/disk"
rm -rf "$work/written"

# Root B: the copied disk's setup, alone.
status=0
out=$(clean "$work/b/root" "$work/disk/setup" 2>&1) || status=$?
[ "$status" = 0 ] || fail "the disk's setup ended with $status: $out"
listing=$(PEL_ROOT=$work/b/root LD_LIBRARY_PATH=$bin "$bin/pelspool" list printers)
grep -q "^PEL A	PEL Wide 7905	IP_127.0.0.1" <<< "$listing" || fail "no printer PEL A on the fresh root: $listing"
viewer="$work/b/root/spool/drivers/x64/3/PEL Wide 7905/pelview"
[ -x "$viewer" ] || fail "the installed driver has no preview"
status=0
out=$(clean "$work/b/root" "$viewer" 2>&1) || status=$?
answers "the installed preview" "$status" "$out" "no display to show the preview on"
echo "PASS"
