#!/usr/bin/env bash
# A USB printer installed through the dispatcher and the plug-in by plug and
# play: the lab's fake plays its USB printer (pty and sysfs tree), the
# fixture driver package is staged with the printer's hardware id, and
# `pelinstall install --usb` finds it by its IEEE 1284 model, waits for the
# plug-and-play step to make its printer on USB001, updates the drivers
# through the uninstall stand-in and has the installer core make the named
# printer; examples/demo.pgs printed to it reaches the fake over USB, and
# set-ip sends its settings and REBOOT over USB through "Send Settings";
# set-wireless over USB is followed by "Detect Device on the network". The
# medium is a copy whose plug-in settings and model file name the lab
# printer's 1284 model ("Lab PEL WIDE 3600").
#
#   netlab.sh bash plugin_usb_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "plugin_usb_test: build the pelmedium target" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
PEL_LAB_USB=1 pel_fake_printer_lab plugin_usb_test pluginusb pelpnp pelspool pelprint peldevmode pelrender.so
export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_SYSFS_ROOT=$work/usb/sys PEL_DEV_ROOT=$work/usb
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "plugin_usb_test: $*" >&2; exit 1; }

pel_driver_package "$top" "$bin" "$work"
pel_package_hardware_id "$work" 'USBPRINT\LabPEL_WIDE_3600' || fail "the hardware id did not reach the INF"
"$bin/pelpnp" add-driver "$work/pkg/package.inf" > /dev/null
pel_copy_medium "$build/medium" "$work/medium"
sed -i 's/^USB_ID_0=.*/USB_ID_0="Lab PEL WIDE 3600"/' "$work/medium/setup/ComDLL/pelprobe.ini"
/usr/bin/python3 - "$work/medium/pelmn.ini" << 'PY'
import sys
path = sys.argv[1]
text = open(path).read()
section = text[text.index("[PEL Wide 7905]"):text.index("[PEL Wide 2817]")]
text = text.replace("Printer=P1,P2", "Printer=P1,P2,P3").replace("P2=PEL Wide 2817", "P2=PEL Wide 2817\nP3=Lab PEL WIDE 3600")
open(path, "w").write(text + "\n" + section.replace("[PEL Wide 7905]", "[Lab PEL WIDE 3600]"))
PY

out=$(LD_LIBRARY_PATH=$bin "$work/medium/setup/pelinstall" install --usb --name "Usb Lab") || fail "the installation failed: $out"
echo "$out"
grep -qF 'Selected: Lab PEL WIDE 3600 USB001' <<< "$out" || fail "the USB printer was not chosen"
grep -qF 'Printer "Usb Lab" made on port USB001.' <<< "$out" || fail "no printer on USB001"
grep -q 'UpdatePrinterDriver \[Lab PEL WIDE 3600\] TIFF 0' "$PEL_ROOT/pelunsetup.log" ||
  fail "the drivers were not updated through the uninstall library"

"$bin/peldevmode" "Usb Lab" "$work/devmode.bin"
"$bin/pelspool" add-printer "Usb Lab" --driver "PEL Wide 7905" --port USB001 --devmode "$work/devmode.bin"
"$bin/pelprint" --printer "Usb Lab" "$top/examples/demo.pgs" > /dev/null
jobs=$work/state/jobs/wide1
pel_lab_job "$top" "$jobs" usb || fail "the demo job through the fake printer"

# Settings sent over USB through the plug-in: the fake's PJL log shows them and its REBOOT.
LD_LIBRARY_PATH=$bin "$work/medium/setup/pelinstall" set-ip --usb --ip 192.0.2.61 --mask 255.255.255.0 \
  --gateway 192.0.2.1
pel_logged 'IWASETTCPIP' "$work/state/pjl/wide1.log" || fail "the fake got no TCP/IP settings over USB"
pel_logged 'REBOOT' "$work/state/pjl/wide1.log" || fail "the fake was not restarted over USB"
# Off the bus while it restarts: back after its first restart.
pel_logged '"boots": 1,' "$work/state/state/wide1.json" || fail "the fake did not come back from its restart"

# Wireless settings with a fixed address over USB, found the Wi-Fi set-up
# way (its wireless MAC read), then "Detect Device on the network": the fake
# restarts on its wireless link at 192.0.2.64 and answers there with that MAC.
out=$(LD_LIBRARY_PATH=$bin "$work/medium/setup/pelinstall" set-wireless --usb --ssid lab-aes \
  --passphrase "not in any log" --ip 192.0.2.64 --mask 255.255.255.0 --gateway 192.0.2.1) ||
  fail "set-wireless over USB: the printer was not detected at its new address"
echo "$out"
grep -qF 'The printer answers on the network at its new address.' <<< "$out" || fail "no detection said"
pel_logged 'SETWLPARAMS SSID="lab-aes"' "$work/state/pjl/wide1.log" || fail "the fake got no wireless settings"
! grep -q 'not in any log' "$work/state/pjl/wide1.log" || fail "the pass phrase reached the fake's log"
/usr/bin/python3 - "$work/state/state/wide1.json" << 'PY' || fail "the fake is not on its wireless link at 192.0.2.64"
import json, sys
state = json.load(open(sys.argv[1]))
if state["addresses"] != ["192.0.2.64/24"] or not state["on_wireless"]:
    sys.exit("state: %r" % {k: state[k] for k in ("addresses", "on_wireless")})
PY
echo "plugin_usb_test: ok"
