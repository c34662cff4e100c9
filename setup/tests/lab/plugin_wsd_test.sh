#!/usr/bin/env bash
# A WSD printer installed through the dispatcher and the plug-in
# (`pelinstall install --wsd --address`): the lab's fake announces its
# display name "wide1", which the medium's model file names as the
# WSD_PRINTERNAME of "PEL Wide 7905"; the fixture driver package is staged
# for its WSD hardware id. The plug-in finds it by WS-Discovery, installs it
# through the WSD helper (its WSD port and the printer object plug and play
# makes) and has the installer core make the named printer of the model (not of
# "Lab wide1", the display name with the maker); examples/demo.pgs printed
# to it reaches the fake through its WSD port.
#
#   netlab.sh bash plugin_wsd_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "plugin_wsd_test: build the pelmedium target" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
pel_fake_printer_lab plugin_wsd_test pluginwsd pelpnp pelspool pelprint peldevmode pelrender.so
export PEL_ROOT=$work/root TMPDIR=$work/tmp
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "plugin_wsd_test: $*" >&2; exit 1; }

pel_driver_package "$top" "$bin" "$work"
pel_package_hardware_id "$work" 'WSDPRINT\LabPEL_WIDE_3600' || fail "the hardware id did not reach the INF"
"$bin/pelpnp" add-driver "$work/pkg/package.inf" > /dev/null
pel_copy_medium "$build/medium" "$work/medium"
# The installation tries the WSD helper once per 30 s of the first model's
# time-out (each WSD search lasts that long). The WSD search keeps the
# devices of the plug-in's maker, the fake's "Lab".
sed -i -e 's/^WSD_PRINTERNAME=.*/WSD_PRINTERNAME=wide1/' -e 's/^WSD_SEARCH_TIMEOUT=.*/WSD_SEARCH_TIMEOUT=30000/' \
  "$work/medium/pelmn.ini"
sed -i 's/^SUPPORT_MANUFACTURER=.*/SUPPORT_MANUFACTURER=Lab/' "$work/medium/setup/ComDLL/pelprobe.ini"

out=$(LD_LIBRARY_PATH=$bin "$work/medium/setup/pelinstall" install --wsd --address 192.0.2.61 --name "Wsd Lab") ||
  fail "the installation failed: $out"
echo "$out"
grep -qF 'Selected: PEL Wide 7905 192.0.2.61' <<< "$out" || fail "the WSD printer was not chosen as its model"
port=WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61
"$bin/pelspool" list printers > "$work/printers.txt"
cat "$work/printers.txt"
printer="Wsd Lab"
grep -q $'^Wsd Lab\tPEL Wide 7905\t'"$port"'$' "$work/printers.txt" || fail "no printer \"Wsd Lab\" on $port"
grep -qF "Printer \"$printer\" made on port $port." <<< "$out" || fail "pelinstall did not say which printer was made"
# Beside it only the object plug and play made for the device, as for USB.
[ "$(grep -cv $'^PEL Wide 7905\tPEL Wide 7905\t'"$port"'$' "$work/printers.txt")" = 1 ] ||
  fail "other printers were made: $(cat "$work/printers.txt")"

"$bin/peldevmode" "$printer" "$work/devmode.bin"
"$bin/pelspool" add-printer "$printer" --driver "PEL Wide 7905" --port "$port" --devmode "$work/devmode.bin"
"$bin/pelprint" --printer "$printer" "$top/examples/demo.pgs" > /dev/null
jobs=$work/state/jobs/wide1
pel_lab_job "$top" "$jobs" 9100 || fail "the demo job through the fake printer"
echo "plugin_wsd_test: ok"
