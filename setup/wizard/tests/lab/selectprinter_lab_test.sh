#!/usr/bin/env bash
# The printer selection page of the IP road in a lab network with the fake
# PEL Wide 7905, through the real dispatcher and plug-in: the page lists it;
# the address dialog finds it by its address with the community "walnut",
# and the IP mode lists read are the ones that printer offers. (The lab's
# printers of one network share its MAC address, so a lab of several would
# show one row.)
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
PEL_LAB_FIXTURE=$here/install.json pel_fake_printer_lab selectprinter_lab_test wizsel pelhub.so
export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_FAKE_TIME=1700000000
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "selectprinter_lab_test: $*" >&2; exit 1; }

pel_copy_medium "$build/medium" "$work/medium"
setup=$work/medium/setup
cp "$bin/pelsetup_probe" "$setup/pelsetup"
# The wizard's log tells which page the road reached.
sed -i 's/^LogEnabled=OFF/LogEnabled=ON/' "$setup/pelsetup.ini"

# The page's search, then the address link: the first printer's address,
# Tab, the community, Enter; the dialog's worker asks the plug-in.
PEL_WIZ_FIRST=19,10 PEL_WIZ_ROWS=$work/rows.txt PEL_WIZ_CODES=$work/codes.txt \
  PEL_WIZ_SCRIPT="wait;ready;wait;click 1091;wait;text 192.0.2.71;key 9;text walnut;key 13;until 1199" \
  timeout 120 "$setup/pelsetup" > "$work/wizard.out" 2>&1 || fail "the wizard failed: $(cat "$work/wizard.out")"
[ -f "$work/rows.txt" ] || fail "the page listed nothing: $(cat "$work/wizard.out")"
cat "$work/rows.txt"
# The lab gives its printer a MAC address of its own; the printer answers
# over both families, and the row shows the IPv4 address with the IPv6 one
# or, when the IPv6 hit came first, that one alone.
grep -Eq '^[0-9A-Fa-f:]{17}\|(192\.0\.2\.71( / fe80::.*)?|fe80::.*)\|-$' "$work/rows.txt" && [ "$(grep -c . "$work/rows.txt")" = 1 ] ||
  fail "the page's rows:
$(cat "$work/rows.txt")"
log=$setup/log/pelsetupx.log
grep -qx 28 "$work/codes.txt" || fail "not on to the default-IP page: $(grep -v '^ ' "$log" | tail -n 30)"
# The dialog's community search found the printer, the plug-in selected
# it, and the mode lists came from it.
grep -q 'ro_community_name"></snmp_opt_attr>' "$log" || fail "no community search: $(grep -v '^ ' "$log" | tail -n 30)"
grep -q 'pOutTargetInfo(out)=.*<string>192.0.2.71</string>' "$log" || fail "the printer was not selected"
grep -q 'pData(out)=.*<info_type>list</info_type>.*<string>Dual Stack</string>' "$log" || fail "no IP mode list read"
grep -q 'pData(out)=.*<info_type>list</info_type>.*<string>DHCP</string>' "$log" || fail "no IPv4 mode list read"
if grep -q 'walnut' "$log"; then fail "the community is in the log"; fi
echo "the page lists the lab's printer and the address dialog finds it"
