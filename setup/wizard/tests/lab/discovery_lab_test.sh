#!/usr/bin/env bash
# The discovery page in a lab network with three fake printers: two of the
# medium's models and one of another maker. Through the real dispatcher and
# plug-in the page lists exactly the two of the medium's models, checked,
# with their lab addresses; `pelinstall discover` finds the same printers.
#
#   netlab.sh bash discovery_lab_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "discovery_lab_test: build the pelmedium target" >&2; exit 77; }
[ -x "$bin/pelsetup_probe" ] || { echo "discovery_lab_test: build pelsetup_probe" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
PEL_LAB_FIXTURE=$here/discovery.json pel_fake_printer_lab discovery_lab_test wizdisc pelhub.so
export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_FAKE_TIME=1700000000
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "discovery_lab_test: $*" >&2; exit 1; }

pel_copy_medium "$build/medium" "$work/medium"
setup=$work/medium/setup
cp "$bin/pelsetup_probe" "$setup/pelsetup"

out=$(LD_LIBRARY_PATH=$bin "$setup/pelinstall" discover) || fail "discover failed: $out"
echo "$out"
found=$(grep '^IPv4: ' <<< "$out" | sed 's/^IPv4: //' | sort | tr '\n' ' ')
[ "$found" = "192.0.2.71 192.0.2.72 " ] || fail "discover found \"$found\""

# The page in the network flow, left when its search has ended.
PEL_WIZ_FIRST=39,8 PEL_WIZ_ROWS=$work/rows.txt PEL_WIZ_SCRIPT="wait;wait;wait;wait" \
  timeout 120 "$setup/pelsetup" > "$work/wizard.out" 2>&1 || fail "the wizard failed: $(cat "$work/wizard.out")"
[ -f "$work/rows.txt" ] || fail "the page listed nothing: $(cat "$work/wizard.out")"
cat "$work/rows.txt"
rows=$(sort "$work/rows.txt")
expected=$'PEL Wide 2817|192.0.2.72|x\nPEL Wide 7905|192.0.2.71|x'
[ "$rows" = "$expected" ] || fail "the page's rows:
$rows"
echo "the page lists the lab's two printers of the medium's models"
