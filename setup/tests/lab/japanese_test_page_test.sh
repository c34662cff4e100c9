#!/usr/bin/env bash
# A printer with a Japanese name, from search to test page, with the
# platform's windows on an Xvfb display: the lab's lone printer (served by
# snmpd) is found by its IPv4 address, installed through the dispatcher and
# the plug-in under the name, and its test page asked as the
# wizard's finish page asks it (the plug-in's "Print Testpage"). The fake
# printer receives it through its LPD, whole; pjl_check.py reads it as the
# model's job of TIFF pages, and the spooler names the printer as given.
#
#   netlab.sh bash japanese_test_page_test.sh BUILD_FOLDER
#
# Exit 77 (skipped) outside the lab, without Xvfb or before the medium is
# built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
[ -x "$build/medium/setup/pelinstall" ] || { echo "japanese_test_page_test: build the pelmedium target" >&2; exit 77; }
. "$top/scripts/xvfb_setup.sh"
pel_xvfb_tools Xvfb
. "$top/scripts/driver_setup.sh"
PEL_LAB_FIXTURE=$top/setup/wizard/tests/lab/install.json \
  pel_fake_printer_lab japanese_test_page_test jatestpage pelspool pelprint pelprintui pelplat
xvfb=""
end() {
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null && wait "$xvfb" 2> /dev/null
  pel_fake_printer_lab_end
}
trap end EXIT
fail() {
  echo "japanese_test_page_test: $*" >&2
  exit 1
}
export PEL_ROOT=$work/root TMPDIR=$work/tmp LANG=ja_JP.UTF-8 LC_ALL=C.UTF-8 PEL_UI=gtk
export LD_LIBRARY_PATH="$bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/platform/user/tests/lsan.supp}
mkdir -p "$PEL_ROOT" "$TMPDIR"
pel_xvfb_start 1280x800
name="広幅プリンター 試験室「七九〇五」"
address=192.0.2.71

out=$("$build/medium/setup/pelinstall" install --address "$address" --community walnut --name "$name" --test-page 2>&1) ||
  fail "the installation failed: $out"
grep -qx "Test page sent." <<< "$out" || fail "no test page was asked for: $out"
line=$("$bin/pelspool" list printers | awk -F'\t' -v n="$name" '$1 == n')
[ -n "$line" ] || fail "no printer \"$name\": $("$bin/pelspool" list printers)"
port=$(cut -f3 <<< "$line")
"$bin/pelspool" list ports | awk -F'\t' -v p="$port" '$1 == p' | grep -qF "$address" ||
  fail "the port \"$port\" does not lead to $address: $("$bin/pelspool" list ports)"

jobs=$work/state/jobs/w7905
pel_wait 60 "$lab" "the test page at the fake printer" test -e "$jobs/0001.meta" || fail "the fake printer got no test page"
/usr/bin/python3 - "$jobs/0001.meta" << 'EOF' || fail "the test page did not arrive whole"
import json, os, sys
meta = json.loads(open(sys.argv[1]).readline())
data = os.path.join(os.path.dirname(sys.argv[1]), meta["data"])
if meta["via"] != "lpd" or meta["bytes"] != os.path.getsize(data) or "error" in meta or meta.get("aborted"):
    sys.exit("the job did not arrive whole by LPD: %r" % meta)
EOF
/usr/bin/python3 "$top/driver/tests/pjl/pjl_check.py" "$jobs/0001.data" --language TIFF > "$work/pjl.json" ||
  fail "the test page is not the model's PJL job: $(cat "$work/pjl.json")"
echo "the test page of \"$name\" reached the fake printer as a PJL job of TIFF pages"
