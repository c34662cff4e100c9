#!/usr/bin/env bash
# Installations through the dispatcher and the plug-in (pelinstall's third
# form) against the lab's fake printer, each ending with a pelprint job in
# the fake's job folder: a network printer found by the search (LPR port
# "192.0.2.61" to queue lp; the installer core reads the device options the
# fake's SNMP agent serves over SNMP v1 into the printer's device data), a
# typed port of type QPU, a device on a port that already exists (the port
# is used as it is), a device that vanishes while the installer core reads
# its options (the printer is complete and pelinstall says the options could
# not be read), a device that answers SNMPv3 alone (found by the search's
# SNMPv3 pass; its options read over SNMPv3); then the settings: set-ip
# over the network with "Send Settings" (the fake's PJL log shows the
# IWASETTCPIP commands and its REBOOT) and set-wireless (the medium's
# plug-in settings name no fax feature, so set-fax sends nothing), and a
# device that no search finds
# and that does not answer: nothing is made.
#
#   netlab.sh bash plugin_install_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "plugin_install_test: build the pelmedium target" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
pel_fake_printer_lab plugin_install_test plugininstall pelspool pelprint peldevmode pelplat
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
pelinstall=$build/medium/setup/pelinstall
jobs=$work/state/jobs/wide1
fail() {
  echo "plugin_install_test: $*" >&2
  exit 1
}

# print_to PRINTER N: the demo printed to the printer lands as the fake's job N through its LPD.
print_to() {
  local meta
  "$bin/peldevmode" "$1" "$work/devmode.bin"
  "$bin/pelspool" add-printer "$1" --driver "PEL Wide 7905" --port "$(port_of "$1")" --devmode "$work/devmode.bin"
  "$bin/pelprint" --printer "$1" "$top/examples/demo.pgs" > /dev/null
  meta=$jobs/$(printf %04d "$2").meta
  pel_wait 30 "$lab" "the fake's job $2" test -e "$meta" || fail "the job to \"$1\" did not land"
  /usr/bin/python3 - "$meta" << 'PY'
import json, os, sys
meta = json.loads(open(sys.argv[1]).readline())
data = os.path.join(os.path.dirname(sys.argv[1]), meta["data"])
if meta["via"] != "lpd" or meta.get("queue") != "lp" or meta["bytes"] != os.path.getsize(data) or "error" in meta:
    sys.exit("plugin_install_test: the job did not arrive whole through LPD: %r" % meta)
PY
  /usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" --pages 2 "$jobs/$(printf %04d "$2").data" > /dev/null ||
    fail "the job to \"$1\" is no two-page PJL job"
}
port_of() { "$bin/pelspool" list printers | awk -F'\t' -v p="$1" '$1 == p { print $3 }'; }
# options_of PRINTER: the printer's device data as sorted "ITEM=VALUE"
# lines, binary values as the text they hold.
options_of() {
  "$bin/pelplat" reg list "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\$1\\DeviceData" |
    /usr/bin/python3 -c '
import sys
for line in sys.stdin:
    name, kind, value = line.rstrip("\n").split("\t", 2)
    if kind == "REG_BINARY":
        value = bytes.fromhex(value.replace(",", "")).split(b"\0")[0].decode("latin-1")
    print("%s=%s" % (name, value))' | sort
}
# expect_options PRINTER SNMPMODE COMMUNITY: the items the fake's option
# data gives (FAXType 3 as 826, MinPasswordLength 12 as 811), the SNMP mode
# (0 v1, 2 SNMPv3), the address and the community given (none: the
# library's own).
expect_options() {
  local items
  items=$(options_of "$1")
  for want in 826=3 811=12 "1673=$2" 1427=192.0.2.61 "1556=$3"; do
    grep -qxF "$want" <<< "$items" || fail "the device data of \"$1\" lacks $want: $(tr '\n' ' ' <<< "$items")"
  done
}

echo "== a network printer found by the search"
out=$("$pelinstall" install --address 192.0.2.61 --name "Net Lab" --default) || fail "the network printer: $out"
echo "$out"
grep -qF 'Printer "Net Lab" made on port 192.0.2.61.' <<< "$out" || fail "no network printer"
"$bin/pelspool" list ports | grep -qP '^192\.0\.2\.61\t' || fail "no port 192.0.2.61"
"$bin/pelspool" list ports | grep -P '^192\.0\.2\.61\t' | grep -q 'lp' || fail "the port has not the model's queue"
print_to "Net Lab" 1

! grep -qF 'could not be read' <<< "$out" || fail "the options of \"Net Lab\" were not read"
expect_options "Net Lab" 0 ""

echo "== a typed port of type QPU"
out=$("$pelinstall" install --address 192.0.2.61 --model "PEL Wide 7905" --port LAB_QPU --port-type QPU --name "Qpu Lab") ||
  fail "the typed port: $out"
echo "$out"
grep -qF 'Printer "Qpu Lab" made on port LAB_QPU' <<< "$out" || fail "no printer on the typed port"
print_to "Qpu Lab" 2

echo "== a device on a port that exists"
"$bin/pelspool" add-port LAB_OLD 192.0.2.61 --lpr lp --timeout 20
ports_before=$("$bin/pelspool" list ports | wc -l)
out=$("$pelinstall" install --address 192.0.2.61 --model "PEL Wide 7905" --port LAB_OLD --port-type QPU --name "Old Lab") ||
  fail "the existing port: $out"
echo "$out"
grep -qF 'Printer "Old Lab" made on port LAB_OLD.' <<< "$out" || fail "no printer on the existing port"
[ "$("$bin/pelspool" list ports | wc -l)" = "$ports_before" ] || fail "a port was made for the existing one"
print_to "Old Lab" 3

echo "== a device that vanishes while its options are read"
# The fake drops its addresses at sysLocation, which only the management
# library's options read asks (the search asks sysObjectID and sysName).
mkdir -p "$work/state/control"
echo '{"vanish_at": "1.3.6.1.2.1.1.6"}' > "$work/state/control/wide1.json"
status=0
out=$("$pelinstall" install --address 192.0.2.61 --name "Vanish Lab") || status=$?
echo "$out"
rm "$work/state/control/wide1.json"
grep -qF 'Printer "Vanish Lab" made on port 192.0.2.61.' <<< "$out" || fail "the printer was not completed"
grep -qF 'The device options of "Vanish Lab" could not be read' <<< "$out" ||
  fail "the options of the vanished printer were not said to be missing"
[ "$status" = 0 ] || fail "the complete printer gave $status"
# Back once the control file no longer names the fault.
/usr/bin/python3 -c '
import socket, sys, time
for _ in range(200):
    try:
        socket.create_connection(("192.0.2.61", 9100), 0.5).close()
        sys.exit(0)
    except OSError:
        time.sleep(0.05)
sys.exit("plugin_install_test: the fake did not come back")'
print_to "Vanish Lab" 4

echo "== a device that answers SNMPv3 alone"
echo '{"v3_only": true}' > "$work/state/control/wide1.json"
out=$("$pelinstall" install --address 192.0.2.61 --name "V3 Lab") || fail "the SNMPv3 device: $out"
echo "$out"
rm "$work/state/control/wide1.json"
grep -qF 'Printer "V3 Lab" made on port 192.0.2.61.' <<< "$out" || fail "no printer found over SNMPv3"
! grep -qF 'could not be read' <<< "$out" || fail "the options of \"V3 Lab\" were not read"
expect_options "V3 Lab" 2 ""
print_to "V3 Lab" 5

echo "== settings sent over the network"
"$pelinstall" set-ip --address 192.0.2.61 --ip 192.0.2.61 --mask 255.255.255.0 --gateway 192.0.2.1
pjl=$work/state/pjl/wide1.log
pel_logged 'IWASETTCPIP' "$pjl" || fail "the fake got no TCP/IP settings"
pel_logged 'REBOOT' "$pjl" || fail "the fake was not restarted"
# Last: the wireless interface comes back by DHCP, which the lab lacks.
"$pelinstall" set-wireless --address 192.0.2.61 --ssid lab-aes --passphrase "not in any log"
pel_logged 'SETWLPARAMS' "$pjl" || fail "the fake got no wireless settings"
! grep -q 'not in any log' "$pjl" || fail "the pass phrase reached the fake's log"

echo "== a device that nothing finds"
printers_before=$("$bin/pelspool" list printers | wc -l)
status=0
"$pelinstall" install --address 192.0.2.99 --name "Gone Lab" || status=$?
[ "$status" = 3 ] || fail "a device that does not answer gave $status"
[ "$("$bin/pelspool" list printers | wc -l)" = "$printers_before" ] || fail "a printer was made for it"
[ ! -e "$jobs/0006.meta" ] || fail "more jobs landed than were sent"
echo "plugin_install_test: ok"
