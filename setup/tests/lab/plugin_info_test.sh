#!/usr/bin/env bash
# What the wizard would show for the lab's fake printer, asked through the
# dispatcher and the plug-in (`pelinstall info`), by its address and over
# USB: the wireless LAN option from its IWAOPTIONS answer, the panel
# switches by model, the restart state, its PDL list, its own fax settings
# from its DINQUIRE answers, the fax countries of the settings, and the
# access points it lists over USB (WEP ones left out, as the settings say;
# by address it has no USB path, so the list is -1). The medium is a copy
# whose plug-in settings name the wireless and fax features and the lab
# printer's 1284 model.
#
#   netlab.sh bash plugin_info_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "plugin_info_test: build the pelmedium target" >&2; exit 77; }
. "$top/scripts/driver_setup.sh"
PEL_LAB_USB=1 pel_fake_printer_lab plugin_info_test plugininfo pelhub.so
export PEL_ROOT=$work/root TMPDIR=$work/tmp PEL_SYSFS_ROOT=$work/usb/sys PEL_DEV_ROOT=$work/usb
mkdir -p "$PEL_ROOT" "$TMPDIR"
fail() { echo "plugin_info_test: $*" >&2; exit 1; }

pel_copy_medium "$build/medium" "$work/medium"
ini=$work/medium/setup/ComDLL/pelprobe.ini
sed -i -e 's/^USB_ID_0=.*/USB_ID_0="Lab PEL WIDE 3600"/' -e 's/^SUPPORT_FEATURE=.*/SUPPORT_FEATURE=IP,Wireless,FAX/' "$ini"
cat >> "$ini" << 'INI'

[Wireless Setting]
CHECK_WPS_PBC=ON
CHECK_WLAN_ICON=ON
AP_USB_DISCOVERY=OFF
CHECK_WLSTICK=ON
CHECK_WIRELESS_SETTING=OFF
SUPPORT_PROTOCOL_WEP=OFF

[Fax Setting]
FAX_COUNTRY_NUM=2
COUNTRY_0=244
COUNTRY_1=122
FAX_LINE_TYPE=1,2
FAX_TONE_PULSE=1,2,3
FAX_RECIEVE_MODE=1,2,3,4,5
FAX_DRPD_PATTERN=1,2,3,4,5,6,7
INI
/usr/bin/python3 - "$work/medium/pelmn.ini" << 'PY'
import sys
path = sys.argv[1]
text = open(path).read()
section = text[text.index("[PEL Wide 7905]"):text.index("[PEL Wide 2817]")]
text = text.replace("Printer=P1,P2", "Printer=P1,P2,P3").replace("P2=PEL Wide 2817", "P2=PEL Wide 2817\nP3=Lab PEL WIDE 3600")
open(path, "w").write(text + "\n" + section.replace("[PEL Wide 7905]", "[Lab PEL WIDE 3600]"))
PY
pelinstall=$work/medium/setup/pelinstall

# expect OUTPUT LINE...: every line is in the output as it stands.
expect() {
  local out=$1 line
  shift
  for line in "$@"; do
    grep -qxF -- "$line" <<< "$out" || fail "no line \"$line\" in:
$out"
  done
}
common=('Is "WLAN option": yes' 'Is "WPS-PBC button": no' 'Is "WLAN icon on the panel": no' 'Is "Reboot the OS": no'
  'Get "PDL List": TIFF' 'Get "Current Fax Settings": the printer'"'"'s own' '  country: JAPAN (122)'
  '  line type: PSTN (1)' '  tone/pulse: PB (1)' '  receive mode: FAX (2)' '  DRPD pattern: PAT1 (1)'
  '  header name: Lab bench' '  fax number: 0123456789')
# The countries are the medium's (its plug-in settings list all 91 of the
# fax country table, in the table's order).
expect_countries() {
  local list
  list=$(grep -x 'Get "Fax Country List": .*' <<< "$1") || fail "no fax country list in:
$1"
  list=${list#*: }
  [ "$(tr ',' '\n' <<< "$list" | wc -l)" = 91 ] && [[ $list == "ALBANIA, ALGERIA, "* ]] &&
    [[ $list == *", JAPAN, "* ]] && [[ $list == *", UNITEDSTATES"* ]] || fail "the fax countries are not the medium's 91: $list"
}

echo "== by address"
out=$(LD_LIBRARY_PATH=$bin "$pelinstall" info --address 192.0.2.61) || fail "info by address failed: $out"
echo "$out"
expect_countries "$out"
expect "$out" 'Selected: Lab PEL WIDE 3600 192.0.2.61' "${common[@]}" \
  'Enum "Access Point List": -1 (the printer did not list access points over USB)'
pel_logged 'INFO IWAOPTIONS' "$work/state/pjl/wide1.log" || fail "the fake was not asked for its options"
pel_logged 'DINQUIRE FAX_SET_COUNTRY' "$work/state/pjl/wide1.log" || fail "the fake was not asked for its fax settings"

echo "== over USB"
out=$(LD_LIBRARY_PATH=$bin "$pelinstall" info --usb) || fail "info over USB failed: $out"
echo "$out"
expect_countries "$out"
expect "$out" 'Selected: Lab PEL WIDE 3600 USB001' "${common[@]}" 'Enum "Access Point List": 1' \
  '  1: SSID "lab-aes", channel 6, signal 2, security WPA-PSK-AES'
pel_logged 'IWAWLSERCHRESULTGET' "$work/state/pjl/wide1.log" || fail "the fake was not asked for its access points"
echo "plugin_info_test: ok"
