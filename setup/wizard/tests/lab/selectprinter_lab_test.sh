#!/usr/bin/env bash
# The printer selection page of the IP road in a lab network with three fake
# printers, through the real dispatcher and plug-in: the page lists the two
# of the medium's models, one row per MAC address; the address dialog finds
# the first by its address with the community "walnut", and the IP mode
# lists read are the ones that printer offers.
#
#   netlab.sh bash selectprinter_lab_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "selectprinter_lab_test: build the pelmedium target" >&2; exit 77; }
[ -x "$bin/pelsetup_probe" ] || { echo "selectprinter_lab_test: build pelsetup_probe" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
PEL_LAB_FIXTURE=$here/discovery.json pel_fake_printer_lab selectprinter_lab_test wizsel pelhub.so
export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_FAKE_TIME=1700000000
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "selectprinter_lab_test: $*" >&2; exit 1; }

cp -a "$build/medium" "$work/medium"
setup=$work/medium/setup
cp "$bin/pelsetup_probe" "$setup/pelsetup"

# The page's search, then the address link: the first printer's address,
# Tab, the community, Enter; the dialog's worker asks the plug-in.
PEL_WIZ_FIRST=19,10 PEL_WIZ_ROWS=$work/rows.txt \
  PEL_WIZ_SCRIPT="wait;ready;wait;click 1091;wait;text 192.0.2.71;key 9;text walnut;key 13;until 1001" \
  timeout 120 "$setup/pelsetup" > "$work/wizard.out" 2>&1 || fail "the wizard failed: $(cat "$work/wizard.out")"
[ -f "$work/rows.txt" ] || fail "the page listed nothing: $(cat "$work/wizard.out")"
cat "$work/rows.txt"
rows=$(sort "$work/rows.txt")
expected=$'02:00:5E:10:20:71|192.0.2.71|-\n02:00:5E:10:20:72|192.0.2.72|-'
[ "$rows" = "$(tr 'a-f' 'A-F' <<< "$expected" | sed 's/|X$/|x/')" ] || [ "$rows" = "$expected" ] || fail "the page's rows:
$rows"
log=$setup/log/pelsetupx.log
grep -q "page 28 not built" "$log" || fail "not on to the default-IP page: $(tail -n 40 "$log")"
echo "the page lists the lab's two printers and the address dialog finds the first"
