#!/usr/bin/env bash
# A USB printer arriving: with the fixture driver package staged (its model
# line listing the lab printer's hardware id), a scan of the devices makes
# USB001 and a printer on the package's driver, a second scan makes
# nothing, and examples/demo.pgs printed to the new printer reaches the
# fake printer over its USB device file.
#
#   netlab.sh bash pnp_arrival_test.sh BIN_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
bin=$(cd "$1" && pwd)
. "$top/scripts/driver_setup.sh"
PEL_LAB_USB=1 pel_fake_printer_lab pnp_arrival_test fakepnp pelpnp pelprint pelspool peldevmode pelrender.so

export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_SYSFS_ROOT=$work/usb/sys PEL_DEV_ROOT=$work/usb
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "pnp_arrival_test: $*" >&2; exit 1; }

pel_driver_package "$top" "$bin" "$work"
# The lab printer's 1284 id says MFG "Lab", MDL "PEL WIDE 3600".
pel_package_hardware_id "$work" 'USBPRINT\LabPEL_WIDE_3600' || fail "the hardware id did not reach the INF"
"$bin/pelpnp" add-driver "$work/pkg/package.inf" > /dev/null

"$bin/pelpnp" enum-devices > "$work/devices.txt"
grep -q $'^USB\\\\VID_1D6B&PID_0104\\\\LAB0061\tPrinter\tPEL WIDE 3600$' "$work/devices.txt" ||
  fail "the lab printer is not listed: $(cat "$work/devices.txt")"

first=$("$bin/pelpnp" scan-devices)
[ "$first" = 'USB\VID_1D6B&PID_0104\LAB0061: installed on USB001' ] || fail "first scan: $first"
"$bin/pelspool" list printers > "$work/printers.txt"
grep -q $'^PEL Wide 7905\tPEL Wide 7905\tUSB001$' "$work/printers.txt" || fail "printers: $(cat "$work/printers.txt")"
second=$("$bin/pelpnp" scan-devices)
[ "$second" = 'USB\VID_1D6B&PID_0104\LAB0061: USB001 has a printer' ] || fail "second scan: $second"
[ "$("$bin/pelspool" list printers | wc -l)" = "$(wc -l < "$work/printers.txt")" ] || fail "the second scan added a printer"

# The job's device mode as the user interface leaves it (a PJL header on).
"$bin/peldevmode" "PEL Wide 7905" "$work/devmode.bin"
"$bin/pelspool" add-printer "PEL Wide 7905" --driver "PEL Wide 7905" --port USB001 --devmode "$work/devmode.bin"
"$bin/pelprint" --printer "PEL Wide 7905" "$top/examples/demo.pgs"
jobs=$work/state/jobs/wide1
pel_lab_job "$top" "$jobs" usb || fail "the demo job through the fake printer"
echo "pnp_arrival_test: ok"
