#!/usr/bin/env bash
# The USB road of a silent run through the wizard's pages with the lab's
# fake printer on its pty and sysfs tree: the command line names USB001,
# the USB page finds the fake there through the real dispatcher and plug-in
# of the built medium, and the progress page's install thread sends the
# plug-in the device on that port.
#
#   netlab.sh bash usb_lab_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "usb_lab_test: build the pelmedium target" >&2; exit 77; }
[ -x "$bin/pelsetup_probe" ] || { echo "usb_lab_test: build pelsetup_probe" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
PEL_LAB_USB=1 PEL_LAB_FIXTURE=$top/setup/tests/lab/fixtures/lab.json pel_fake_printer_lab usb_lab_test wizusb pelhub.so pelspool
export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_FAKE_TIME=1700000000 PEL_SYSFS_ROOT=$work/usb/sys PEL_DEV_ROOT=$work/usb
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "usb_lab_test: $*" >&2; exit 1; }

pel_copy_medium "$build/medium" "$work/medium"
setup=$work/medium/setup
cp "$bin/pelsetup_probe" "$setup/pelsetup"
sed -i 's/^LogEnabled=OFF/LogEnabled=ON/' "$setup/pelsetup.ini"
# The plug-in knows the lab printer by its IEEE 1284 model.
sed -i 's/^USB_ID_0=.*/USB_ID_0="Lab PEL WIDE 3600"/' "$setup/ComDLL/pelprobe.ini"

PEL_WIZ_SEEN=$work/seen.txt timeout 200 "$setup/pelsetup" s pn USB001 > "$work/wizard.out" 2>&1 || true
log=$setup/log/pelsetupx.log
[ -s "$log" ] || fail "no log: $(cat "$work/wizard.out")"
[ ! -s "$work/seen.txt" ] || fail "a window was shown: $(cat "$work/seen.txt")"
grep -q "CUSBInstallDlg::OnMessageRunAsSilentMode end" "$log" || fail "the USB page did not run: $(tail -40 "$log")"
grep -q "Value of theApp.m_flowInstall is:  INSTALL_USB" "$log" || fail "no USB installation ran: $(tail -60 "$log")"
# The device the install thread hands the plug-in is the fake on the command line's port.
awk '/SetTarget start/{s=1} s && /pTargetInfo\(in\)=/{print; s=0}' "$log" | grep -qE '<model>Lab PEL WIDE 3600</model>.*<port_name> *<string>USB001</string>' ||
  fail "the installation's device is not on USB001: $(grep -A2 'SetTarget start' "$log")"
echo "the wizard's USB road reached the installation with the fake printer on USB001"
